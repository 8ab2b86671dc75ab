#pragma once
// The game's trophies: the tests of a won level and of a change of player,
// the award (bonus money, announcement, the trophy for all trophies) and the
// scores.
#include <cstdint>
#include <functional>
#include <string>

class gcGameState;
class gcPlayer;
namespace KEV {
class G_TROPHY;
struct KS_TROPHY_CONDITION;
}

// The trophy announcement window ("Trophy_Get") as the game fills it.
class gcITrophyAnnouncer {
public:
    virtual ~gcITrophyAnnouncer() = default;
    // Appends a trophy to the announcements still to show.
    virtual void addTrophy(KEV::G_TROPHY* trophy) = 0;
};

class gcTrophies {
public:
    explicit gcTrophies(gcGameState& state) : m_state(state) {}

    // Tests a trophy's condition with a named value: true when this test
    // earns it.
    bool checkTrophy(const std::string& trophy, const std::string& valueName, int32_t value);
    // The trophy's bonus to the current player, its announcement, then the
    // trophy for all trophies when that is now earned too.
    void awardTrophy(const std::string& trophy);
    // Every trophy but the one for all trophies is earned.
    bool checkAllTrophies() const;
    // Awards what a won level earned.
    void checkLevelTrophies();
    // Marks anew what the player has earned (a change of player).
    void checkAchievements(gcPlayer* player);
    void reportScores();

private:
    using TrophyTest =
        std::function<void(const std::string& trophy, const KEV::KS_TROPHY_CONDITION& value)>;
    // The trophy tests a won level and a change of player share, in order.
    void forEachTest(gcPlayer* profile, const TrophyTest& test);

    gcGameState& m_state;
};
