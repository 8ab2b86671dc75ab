#pragma once
// The way through the game's scenes: the menu scenes (packs, levels,
// trophies, tutorial list), leaving a level for them, and the start of a
// chosen level with the tutorial question before the first main level.
#include <cstdint>
#include <functional>
#include <string>

#include "game/play/gcGameplayLinks.h"

class gcAdvertising;
class gcGameData;
class gcGameState;
class gcGameplay;
class gcITutorialController;
class gcPacksLink;

// It is the tutorial's way to the game: the levels it leaves for, the
// player's leaving it, the tutorial list.
class gcLevelFlow : public gcITutorialGame {
public:
    // `command` routes a text command as the game does ("gameplay::pause").
    gcLevelFlow(gcGameData& data, gcGameplay& gameplay, gcAdvertising& advertising,
                gcPacksLink& packs, std::function<void(const std::string&)> command);

    // "pack.level": selects it in the pack list and hands it to the level
    // play; false when the level could not start.
    bool startLevel(const std::string& levelName) override;
    static void onTutorialAnswer(void* context, int32_t answer);
    // The current player left the tutorial for the game: the first main
    // level no longer offers it.
    void markTutorialPassed() override;
    void showTutorialList() override { showTutorial(); }

    void showPacks();
    void showLevels(int32_t argument);
    void showTrophies();
    void showTutorial();
    void leaveGameplay();
    void closeScenesExcept(const std::string& scene);
    void hideGameWindows();
    void hideLevelWindows();

    // Null when the game has no tutorial.
    gcITutorialController* tutorial() const { return m_tutorial; }
    void setTutorial(gcITutorialController* tutorial) { m_tutorial = tutorial; }

private:
    gcGameData& m_data;
    // The data block's state, which outlives the game.
    gcGameState& m_state;
    gcGameplay& m_gameplay;
    gcAdvertising& m_advertising;
    gcPacksLink& m_packs;
    std::function<void(const std::string&)> m_command;
    gcITutorialController* m_tutorial = nullptr;
};
