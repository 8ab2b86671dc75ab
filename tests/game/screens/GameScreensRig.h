#pragma once
// The screen tests of the level windows and the title: the screens' rig with
// the game's own window types and fallback creator, two small packs and the
// windows the screens open by name.
#include "ScreensRig.h"

#include "engine/kit/KCPacks.h"
#include "game/play/gcGameplayLinks.h"
#include "game/screens/gcWindowFactory.h"

namespace scrtest {

// Writes down the steps it is asked to show.
class RecordingTutorial : public gcITutorialController {
public:
    void showStep(const std::string& levelName, uint32_t index) override
    {
        steps.push_back(levelName + " " + std::to_string(index));
    }
    void closeLevel() override {}
    const std::string& tutorialName() const override { return m_name; }
    uint32_t currentIndex() const override { return 0; }

    std::vector<std::string> steps;

private:
    std::string m_name;
};

class GameScreensTest : public ScreensTest {
protected:
    GameScreensTest()
    {
        gcRegisterWindowTypes(windows());
        // The screens act on a game that records what they ask of it.
        gcScreens::setGame(&game);
        game.tutorialController = &tutorial;
        writePack("pack_01", 3);
        writePack("tutorial_01", 2);
        rig.mount();
        EXPECT_TRUE(state().packs.load(nullptr, "pack.xml"));
        plain("Fade_Transition");
    }

    void writePack(const std::string& folder, int levels)
    {
        std::string grid = R"(<pages cols="3" rows="1">)";
        for (int i = 0; i < levels; ++i) {
            rig.file(folder + "/level" + std::to_string(i + 1) + ".xml", "level");
            grid += R"(<level size="80 80"/>)";
        }
        rig.file(folder + "/main/pack.xml", R"(<pack size="200 100"/>)");
        rig.file(folder + "/main/pages.xml", grid + "</pages>");
    }
    // Makes "pack.levelN" the current level.
    void playing(const std::string& level) { state().packs.selectLevel(level); }

    // Lets the open and close effects (instant ones) run; the manager ends
    // one close a frame.
    void settle(int frames = 6)
    {
        for (int i = 0; i < frames; ++i)
            frame();
    }
    // The game's calls since the last look, then forgotten.
    std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        out.swap(game.calls);
        return out;
    }

    RecordingTutorial tutorial;
};

using Calls = std::vector<std::string>;

} // namespace scrtest
