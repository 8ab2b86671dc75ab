#include "game/screens/gcTutorialController.h"

#include <gtest/gtest.h>

#include "game/core/gcGame.h"

#include "TutorialRig.h"

using tutorialtest::finish;
using tutorialtest::param;
using tutorialtest::StepSpec;
using tutorialtest::Strings;
using tutorialtest::TutorialRig;

namespace {

const char* const kLevel = TutorialRig::kLevel;

} // namespace

TEST(TutorialController, FilterKeepsFilesWithoutPostfixAndThoseOfThisPlatform)
{
    struct Case {
        std::string name;
        bool kept;
    };
    const Case cases[] = {
        {"step1.xml", true},
        {"step1_w.xml", true},
        {"step1_i.xml", false},
        {"step1_wx.xml", false},
        {"step1_w", true},
        {"step1_w.v2.xml", true},
        // Only the file of a resource name counts: the folder may have '_'.
        {"tutorial_basics/tutorial/level_01 step1.xml", true},
        {"tutorial_basics/tutorial/level_01 step1_w.xml", true},
        {"tutorial_basics/tutorial/level_01 step1_i.xml", false},
    };
    Strings names, expected;
    for (const Case& c : cases) {
        names.push_back(c.name);
        if (c.kept)
            expected.push_back(c.name);
    }
    EXPECT_EQ(gcTutorialController::filterStepFiles(names, "_w"), expected);
}

TEST(TutorialController, GameStartUpLoadsTheOneController)
{
    TutorialRig t;
    ASSERT_TRUE(t.load({{"S0", "", "", "", ""}}));
    gcTutorialController& one = gcTutorialController::instance();
    EXPECT_EQ(gcLoadTutorial(t.packs, t.rig.game.windows, "_w", &t.rig.hub, &t), &one);
    EXPECT_EQ(one.windowManager(), &t.rig.game.windows);
    EXPECT_EQ(one.stepsOf(kLevel), std::deque<std::string>{"S0"});
    // Forgets this test's windows before they go.
    KCPacks none;
    EXPECT_FALSE(one.load(none, nullptr, "_w"));
    EXPECT_TRUE(one.stepsOf(kLevel).empty());
}

TEST(TutorialController, LoadsTheStepsOfTutorialLevelsInFileOrder)
{
    TutorialRig t;
    // File order, not document order; another platform's file and a file
    // that is no step window are left out, and the load says so.
    StepSpec plain{"NotAStep", "", "", "", ""};
    plain.type = "TEST_PLAIN";
    EXPECT_FALSE(t.load({{"B", "", "", "", ""}, {"A", "", "", "", ""}, {"Iphone", "", "", "", ""},
                         plain, {"Win", "", "", "", ""}},
                        {"a.xml", "b.xml", "c_i.xml", "d.xml", "e_w.xml"}));
    EXPECT_EQ(t.tutorial.stepsOf(kLevel), (std::deque<std::string>{"B", "A", "Win"}));
    EXPECT_TRUE(t.tutorial.stepsOf("tutorial01.level02").empty());
    // A main pack's tutorial folder is no tutorial.
    EXPECT_TRUE(t.tutorial.stepsOf("pack01.first").empty());
    EXPECT_EQ(t.rig.game.windows.find("Iphone"), nullptr);
    EXPECT_EQ(t.rig.game.windows.find("MainStep"), nullptr);
    for (const char* name : {"A", "B", "Win"})
        EXPECT_EQ(t.step(name)->controller, &t.tutorial) << name;
}

TEST(TutorialController, StepsReplaceEachOtherAndThePastTheLastClosesTheWindow)
{
    TutorialRig t;
    ASSERT_TRUE(t.load({{"S0", "", "", "", ""}, {"S1", "", "", "", ""}}));
    t.show(0);
    EXPECT_TRUE(t.shown("S0"));
    EXPECT_EQ(t.tutorial.currentStep(), t.step("S0"));

    t.tutorial.nextStep();
    t.frames(3);
    EXPECT_FALSE(t.shown("S0"));
    EXPECT_TRUE(t.shown("S1"));
    EXPECT_EQ(t.tutorial.currentIndex(), 1u);

    // Past the last step: the window goes, the level's name stays.
    t.tutorial.nextStep();
    t.frames(3);
    EXPECT_FALSE(t.shown("S1"));
    EXPECT_EQ(t.tutorial.currentStep(), nullptr);
    EXPECT_EQ(t.tutorial.tutorialName(), kLevel);

    // An unknown level shows nothing.
    t.tutorial.showStep("tutorial01.level02", 0);
    t.frames(2);
    EXPECT_TRUE(t.rig.game.windows.shownWindows().empty());

    // Closing the level hides the step at once and forgets the level.
    t.show(1);
    EXPECT_TRUE(t.shown("S1"));
    t.rig.gameplay->stopLevel();
    t.frames(3);
    EXPECT_FALSE(t.shown("S1"));
    EXPECT_EQ(t.tutorial.currentStep(), nullptr);
    EXPECT_EQ(t.tutorial.tutorialName(), "");
}

TEST(TutorialController, AStepInTheStackWaitsForTheWindowQueue)
{
    TutorialRig t;
    ASSERT_TRUE(t.load({{"S0", "", param("is_in_stack", "true"), "", ""}}));
    t.rig.game.windows.enqueue("Shop");
    t.show(0);
    EXPECT_FALSE(t.shown("S0"));
    EXPECT_EQ(t.tutorial.currentStep(), t.step("S0"));
    // Shown again while it waits: it is not queued twice.
    t.show(0);
    EXPECT_EQ(t.rig.game.windows.windowQueue().size(), 2u);

    t.rig.game.windows.find("Shop")->hide(true);
    t.frames(4);
    EXPECT_TRUE(t.shown("S0"));
}

TEST(TutorialController, RestartingTheLevelShowsTheFirstStepAgain)
{
    TutorialRig t;
    ASSERT_TRUE(t.load({{"S0", finish("0 0|1 0"), "", "", ""}, {"S1", "", "", "", ""}}));
    t.show(0);
    t.fill(0, 0);
    EXPECT_EQ(t.tutorial.currentIndex(), 0u);

    // The same step restarts with all its cells expected again: the board
    // is new, so the cell opened before the restart no longer counts.
    t.rig.gameplay->restart();
    t.frames(2);
    EXPECT_TRUE(t.shown("S0"));
    t.fill(1, 1);
    EXPECT_EQ(t.tutorial.currentIndex(), 0u);
    t.fill(0, 0);
    EXPECT_EQ(t.tutorial.currentIndex(), 1u);
    t.frames(3);
    EXPECT_TRUE(t.shown("S1"));

    // From a later step, the restart brings the first one back.
    t.rig.gameplay->restart();
    t.frames(3);
    EXPECT_TRUE(t.shown("S0"));
    EXPECT_FALSE(t.shown("S1"));
    EXPECT_EQ(t.tutorial.currentIndex(), 0u);
}

TEST(TutorialController, StartGameButtonLeavesForTheFirstMainLevelBehindTheFade)
{
    // Whether the level starts or not, the tutorial is left; a level that
    // does not start sends the player to the tutorial list.
    for (const bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "the level starts" : "the level does not start");
        TutorialRig t;
        t.startSucceeds = starts;
        const std::string button =
            R"(<BUTTON5 ID="6" TEXTURE="button.png"><POSITION>0 0</POSITION></BUTTON5>)";
        ASSERT_TRUE(t.load({{"S0", "", param("button_start_game", "6"), "", button}}));
        t.show(0);
        t.click(10, 10);
        EXPECT_TRUE(t.gameCalls.empty());
        EXPECT_TRUE(t.rig.game.windows.find("Fade_Transition")->shown);

        // The fade's shown callback does the rest.
        t.frames(3);
        // Marked before the level starts, so that it does not offer the
        // tutorial just left.
        if (starts)
            EXPECT_EQ(t.gameCalls, (Strings{"passed", "pack01.first"}));
        else
            EXPECT_EQ(t.gameCalls, (Strings{"passed", "pack01.first", "tutorial list"}));
        EXPECT_FALSE(t.shown("S0"));
        EXPECT_EQ(t.tutorial.currentStep(), nullptr);
        EXPECT_EQ(t.tutorial.tutorialName(), "");
        EXPECT_FALSE(t.shown("Fade_Transition"));
        EXPECT_FALSE(t.rig.game.windows.find("Fade_Transition")->shownCallback);
    }
}
