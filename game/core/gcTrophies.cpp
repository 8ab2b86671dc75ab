/*
 * Decides which trophies the current player has earned and hands them out. forEachTest feeds one
 * shared set of conditions to a callback: tutorial completion, per-pack progress, three
 * statistics, the three-star count and the highest money. checkLevelTrophies uses that callback to
 * award newly met trophies. checkAchievements uses it to rebuild every trophy's earned flag from
 * scratch for a player. Awarding pays the trophy's bonus as money, queues the Trophy_Get window
 * and may lead on to the all-trophies award.
 */
#include "game/core/gcTrophies.h"

#include "engine/kit/KCPacks.h"
#include "engine/kit/KCTrophyList.h"
#include "engine/ui/KCWindowManager.h"
#include "game/core/gcGameState.h"
#include "game/core/gcPlayer.h"

namespace {

const char* const kAllTrophies = "achievements_txt_alltrophies_name";

// The statistic tests shared by a won level and a change of player.
struct StatisticTest {
    const char* trophy;
    const char* statistic;
};
const StatisticTest kStatisticTests[] = {
    {"achievements_txt_hints01_no_name", "without_hint_in_row_max"},
    {"achievements_txt_noerrors01_name", "without_error_in_row_max"},
    {"achievements_txt_intime01_name", "level_time_min"},
};
const char* const kStarTrophies[] = {"achievements_txt_stars01_name",
                                     "achievements_txt_stars02_name",
                                     "achievements_txt_stars03_name"};
const char* const kMoneyTrophies[] = {"achievements_txt_currency01_name",
                                      "achievements_txt_currency02_name",
                                      "achievements_txt_currency03_name"};

// A tutorial group with no packs counts as done.
bool tutorialDone(KCPacks& packs)
{
    for (KCPack& pack : packs.findGroup(KCPack::KIND_TUTORIAL))
        if (pack.progress() < 1.0f)
            return false;
    return true;
}

} // namespace

bool gcTrophies::checkTrophy(const std::string& trophy, const std::string& valueName, int32_t value)
{
    return m_state.trophies.check(trophy, KEV::KS_TROPHY_CONDITION::value(valueName, value));
}

void gcTrophies::awardTrophy(const std::string& name)
{
    KEV::G_TROPHY* trophy = m_state.trophies.find(name);
    if (!trophy)
        return;
    if (gcPlayer* profile = gcCurrentPlayer(m_state.playerManager))
        profile->statistics.add("money", trophy->bonus);
    reportScores();
    KCWindowManager& windows = m_state.windowManager;
    if (KCWindow* window = windows.find("Trophy_Get")) {
        // The window gets the trophy only when it implements gcITrophyAnnouncer, but it is queued
        // either way.
        if (auto* announcer = dynamic_cast<gcITrophyAnnouncer*>(window))
            announcer->addTrophy(trophy);
        windows.enqueue("Trophy_Get");
    }
    KEV::G_TROPHY* all = m_state.trophies.find(kAllTrophies);
    // checkAllTrophies ignores the all-trophies entry itself, so it can report 1 while that entry
    // is still unearned and about to be awarded here.
    if (all && !all->earned &&
        m_state.trophies.check(kAllTrophies,
                               KEV::KS_TROPHY_CONDITION::value("all_trophies", checkAllTrophies() ? 1 : 0)))
        awardTrophy(kAllTrophies);
}

bool gcTrophies::checkAllTrophies() const
{
    // An empty trophy list counts as all earned.
    for (const auto& trophy : m_state.trophies.trophies())
        if (trophy->name != kAllTrophies && !trophy->earned)
            return false;
    return true;
}

void gcTrophies::forEachTest(gcPlayer* profile, const TrophyTest& test)
{
    using Value = KEV::KS_TROPHY_CONDITION;
    KCPacks& packSet = m_state.packs;
    if (tutorialDone(packSet))
        test("achievements_txt_training01_name", Value::value("passed_tutorial", 1));
    // A main pack's trophy name is built from its "name" property: a pack named "forest" tests
    // "achievements_txt_forest_name".
    for (KCPack& pack : packSet.findGroup(KCPack::KIND_MAIN))
        test("achievements_txt_" + pack.properties.getString("name") + "_name",
             Value::value("progress", pack.progress()));
    const gcStatistics* stats = profile ? &profile->statistics : nullptr;
    // Statistic tests run only with a player who has that entry, while the star trophies are
    // tested without a player too.
    for (const StatisticTest& each : kStatisticTests)
        if (stats && stats->find(each.statistic))
            test(each.trophy, Value::value(each.statistic, stats->getFloat(each.statistic)));
    const int32_t threeStars = packSet.countThreeStarLevels();
    for (const char* trophy : kStarTrophies)
        test(trophy, Value::value("three_star_levels", threeStars));
    if (stats)
        for (const char* trophy : kMoneyTrophies)
            test(trophy, Value::value("money_max", stats->getInt("money_max")));
}

void gcTrophies::checkLevelTrophies()
{
    gcPlayer* profile = gcCurrentPlayer(m_state.playerManager);
    KCTrophyList& trophies = m_state.trophies;
    const bool tutorialFinished = tutorialDone(m_state.packs);
    forEachTest(profile, [&](const std::string& name, const KEV::KS_TROPHY_CONDITION& value) {
        if (trophies.check(name, value))
            awardTrophy(name);
    });
    // The tutorial state is read before any awards, and passedTutorial is set only after the tests
    // have run.
    if (tutorialFinished && profile)
        profile->passedTutorial = true;
    reportScores();
}

void gcTrophies::checkAchievements(gcPlayer* profile)
{
    // Every earned flag is cleared first, so checkConditions rebuilds them from this player's
    // numbers alone.
    for (const auto& trophy : m_state.trophies.trophies())
        trophy->earned = false;
    auto test = [this](const std::string& name, const KEV::KS_TROPHY_CONDITION& value) {
        if (KEV::G_TROPHY* trophy = m_state.trophies.find(name))
            trophy->checkConditions(value);
    };
    forEachTest(profile, test);
    using Value = KEV::KS_TROPHY_CONDITION;
    // The hint-use and bought-lives trophies are tested only here, not after a won level.
    if (profile) {
        test("achievements_txt_hints01_name",
             Value::value("hint_use", profile->statistics.getInt("hint_use")));
        test("achievements_txt_lives01_buy_name",
             Value::value("life", profile->getItemCount("life")));
    }
    // Tested last so that it sees the earned flags just rebuilt above.
    test(kAllTrophies, Value::value("all_trophies", checkAllTrophies() ? 1 : 0));
}

void gcTrophies::reportScores()
{
    // No leaderboard service exists to receive the scores.
}
