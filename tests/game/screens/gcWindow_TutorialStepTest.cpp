#include "game/screens/gcWindow_TutorialStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TutorialRig.h"
#include "engine/core/NumberText.h"
#include "engine/core/VertexColors.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "game/play/gcBoardEvent.h"

using tutorialtest::finish;
using tutorialtest::param;
using tutorialtest::StepSpec;
using tutorialtest::Strings;
using tutorialtest::TutorialRig;

namespace {

const std::string kButton =
    R"(<BUTTON5 ID="5" TEXTURE="button.png"><POSITION>0 0</POSITION></BUTTON5>)";

bool undone(const Strings& events)
{
    return std::any_of(events.begin(), events.end(),
                       [](const std::string& e) { return e.rfind("22", 0) == 0; });
}

std::string messages(const std::string& element, const std::vector<std::pair<std::string, float>>& list)
{
    std::string xml = "<" + element + ">";
    for (const auto& [text, delay] : list)
        xml += "<m value=\"" + text + "\"" +
               (delay == 0.0f ? std::string() : " delay=\"" + toString(delay) + "\"") + "/>";
    return xml + "</" + element + ">";
}

} // namespace

// What each kind of step waits for, and what it does with everything else:
// the step under test is S0, S1 follows it.
TEST(TutorialStep, AdvancesOnWhatItWaitsForAndUndoesWrongStrokes)
{
    using Act = std::function<void(TutorialRig&)>;
    const Act rightStroke = [](TutorialRig& t) { t.fill(0, 1); };
    const Act wrongStroke = [](TutorialRig& t) { t.fill(3, 3); };
    const auto post = [](int id, bool queued = false) {
        return Act([id, queued](TutorialRig& t) {
            t.rig.hub.dispatch(id, queued);
            t.frames(2);
        });
    };
    const auto command = [](const std::string& text) {
        return Act([text](TutorialRig& t) {
            t.rig.gameplay->postCommand(text);
            t.frames(2);
        });
    };
    const Act openShop = [](TutorialRig& t) {
        t.rig.game.windows.open("Shop");
        t.frames(2);
    };
    const Act closeShop = [](TutorialRig& t) {
        t.rig.game.windows.open("Shop");
        t.frames(2);
        t.rig.game.windows.find("Shop")->hide(true);
        t.frames(3);
    };
    const Act click = [](TutorialRig& t) {
        t.click(10, 10);
        t.frames(2);
    };
    struct Case {
        const char* what;
        std::string finish;
        std::string settings;
        Act act;
        bool advanced;
        bool undone;
    };
    const Case cases[] = {
        {"no goal, right stroke", "", "", rightStroke, false, false},
        {"no goal, wrong stroke", "", "", wrongStroke, false, false},
        {"cells, all opened", finish("0 0|1 0"), "", rightStroke, true, false},
        {"cells, some opened", finish("0 0|1 0|2 0"), "", rightStroke, false, false},
        {"cells, others opened", finish("2 0"), "", rightStroke, false, false},
        {"cells, wrong stroke", finish("0 0"), "", wrongStroke, false, true},
        {"action, right stroke", finish("", {"use_hint"}), "", rightStroke, false, true},
        {"action, wrong stroke", finish("", {"use_hint"}), "", wrongStroke, false, true},
        {"win awaited, right stroke", finish("", {"level_did_complete"}), "", rightStroke, false, false},
        {"win awaited, wrong stroke", finish("", {"level_did_complete"}), "", wrongStroke, false, true},
        {"use_reset", finish("", {"use_reset"}), "", post(SELECTION_RESET), true, false},
        {"use_hint", finish("", {"use_hint"}), "", post(HINT_LANDED, true), true, false},
        {"use_store", finish("", {"use_store"}), "", post(25), true, false},
        {"close_store", finish("", {"close_store"}), "", post(27), true, false},
        {"level_did_complete", finish("", {"level_did_complete"}), "", post(FINISH_DELAY_OVER), true, false},
        {"another action's event", finish("", {"use_store"}), "", post(27), false, false},
        {"buy the product", finish("", {"buy::hints5"}), "", command("buy::hints5"), true, false},
        {"buy another product", finish("", {"buy::hints5"}), "", command("buy::hearts"), false, false},
        {"window opened", finish("", {"open.Shop"}), "", openShop, true, false},
        {"window closed", finish("", {"close.Shop"}), "", closeShop, true, false},
        {"other window text", finish("", {"close.Shop"}), "", openShop, false, false},
        {"button clicked", finish("", {"click.S0.5"}), "", click, true, false},
        {"next button", "", param("button_next", "5"), click, true, false},
        {"another button", "", param("button_next", "4"), click, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TutorialRig t;
        ASSERT_TRUE(t.load({{"S0", c.finish, c.settings, "", kButton}, {"S1", "", "", "", ""}}));
        t.show(0);
        c.act(t);
        t.frames(3);
        EXPECT_EQ(t.tutorial.currentIndex(), c.advanced ? 1u : 0u);
        EXPECT_EQ(t.shown("S1"), c.advanced);
        EXPECT_EQ(t.shown("S0"), !c.advanced);
        EXPECT_EQ(undone(t.rig.take()), c.undone);
    }
}

TEST(TutorialStep, CellsCountOverManyStrokesAndOnlyTheLastOneAdvances)
{
    TutorialRig t;
    ASSERT_TRUE(t.load({{"S0", finish("0 0|1 0|2 0"), "", "", ""}, {"S1", "", "", "", ""}}));
    t.show(0);
    t.fill(0, 0);
    t.fill(0, 0);  // opened twice: refused, nothing changes
    t.fill(1, 1);
    EXPECT_EQ(t.tutorial.currentIndex(), 0u);
    EXPECT_EQ(t.step("S0")->remainingCells, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}}));
    t.fill(2, 2);
    EXPECT_EQ(t.tutorial.currentIndex(), 1u);
}

// The hint's cell opens after its landing has been reported: whichever step
// is current by then (the one after "use_hint", or one waiting for something
// else) must not take that opening for a wrong move.
TEST(TutorialStep, AHintsOwnOpeningIsNeverUndone)
{
    const std::vector<StepSpec> chains[] = {
        {{"S0", finish("", {"use_hint"}), "", "", ""}, {"S1", finish("", {"use_store"}), "", "", ""}},
        {{"S0", finish("", {"use_store"}), "", "", ""}, {"S1", "", "", "", ""}},
    };
    for (const std::vector<StepSpec>& chain : chains) {
        SCOPED_TRACE(chain[0].finish);
        TutorialRig t;
        ASSERT_TRUE(t.load(chain));
        t.show(0);
        const uint32_t index = t.tutorial.currentIndex();
        ASSERT_GT(t.rig.gameplay->result.hintsAvailable, 0u);
        t.rig.controls.pressHint();
        t.frames(20);
        const Strings events = t.rig.take();
        ASSERT_NE(std::find(events.begin(), events.end(), "24"), events.end());
        EXPECT_FALSE(undone(events));
        int opened = 0;
        for (int c = 0; c < 4; ++c)
            opened += t.opened(c) ? 1 : 0;
        EXPECT_EQ(opened, 1);
        const bool advanced = chain[0].finish == finish("", {"use_hint"});
        EXPECT_EQ(t.tutorial.currentIndex(), index + (advanced ? 1u : 0u));

        // The player's own stroke after it is still a wrong move there.
        if (advanced) {
            int open = 0;
            while (open < 3 && t.opened(open))
                ++open;
            t.fill(open, open);
            t.frames(3);
            EXPECT_FALSE(t.opened(open));
            EXPECT_TRUE(undone(t.rig.take()));
        }
    }
}

TEST(TutorialStep, WrongStrokeStandsOnABlockedBoardWhileTheHintBlinksThenIsUndone)
{
    TutorialRig t;
    const std::string hint = R"(<IMAGE ID="9"><POSITION>50 50</POSITION></IMAGE>)";
    const std::string blink = param("error_time", "0.5") + param("error_id", "9") +
                              param("error_color_start", "FFFF0000") +
                              param("error_color_end", "800000FF");
    ASSERT_TRUE(t.load({{"S0", finish("", {"use_hint"}), blink, "", hint}}));
    gcWindow_TutorialStep* step = t.step("S0");
    auto* image = dynamic_cast<KEV::KC_GUI_IMAGE*>(step->hintElement);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->visible);
    t.show(0);
    const auto blocked = [&](int c) { return t.rig.gameplay->process.cellAt(c, 0)->blocked; };

    // A listener after the step still hears of a stroke that stands.
    struct Late : KEV::gListener {
        TutorialRig* t = nullptr;
        std::vector<bool> openDuringReport;
        static void onOpen(void* self, gcElementList*)
        {
            auto* late = static_cast<Late*>(self);
            late->openDuringReport.push_back(late->t->opened(0));
        }
    } late;
    late.t = &t;
    late.listen(OPEN_ALL_RIGHT, gcListClosure{&late, &Late::onOpen});
    t.rig.hub.add(&late);

    t.rig.pointAt(0, 0);
    t.rig.press(KCKey::LeftButton);
    t.rig.release(KCKey::LeftButton);
    for (int i = 0; i < 12 && late.openDuringReport.empty(); ++i)
        t.frames(1, 0.0f);
    EXPECT_EQ(late.openDuringReport, std::vector<bool>{true});
    t.rig.hub.remove(&late);
    t.frames(1, 0.0f);

    // The stroke stands for the player to see, on a board that takes no
    // other stroke meanwhile.
    EXPECT_TRUE(t.opened(0));
    EXPECT_FALSE(undone(t.rig.take()));
    EXPECT_TRUE(blocked(0) && blocked(1));
    t.rig.pointAt(1, 0);
    t.rig.press(KCKey::LeftButton);
    t.rig.release(KCKey::LeftButton);
    t.frames(2, 0.0f);
    EXPECT_FALSE(t.opened(1));

    // The hint shows in the start colour, goes to the end colour and back.
    const auto color = [&] { return image->animation.vertices[0].color; };
    EXPECT_TRUE(image->visible);
    EXPECT_EQ(color(), 0xFFFF0000u);
    t.frames(1, 0.25f);
    EXPECT_EQ(color(), packColorFloat({0.5f, 0.0f, 0.5f, (1.0f + 128.0f / 255.0f) / 2.0f}));
    t.frames(1, 0.25f);
    EXPECT_EQ(color(), 0x800000FFu);
    EXPECT_TRUE(t.opened(0));
    // Back at the start colour the stroke is taken back and the board freed;
    // the sign goes with it and stays away.
    t.frames(3, 0.25f);
    EXPECT_EQ(color(), 0xFFFF0000u);
    EXPECT_FALSE(image->visible);
    t.frames(4, 0.25f);
    EXPECT_FALSE(image->visible);
    EXPECT_FALSE(t.opened(0));
    EXPECT_TRUE(undone(t.rig.take()));
    EXPECT_FALSE(blocked(0) || blocked(1));
    // Shown again, the hint starts hidden.
    t.tutorial.showStep(TutorialRig::kLevel, 0);
    EXPECT_FALSE(image->visible);
}

TEST(TutorialStep, AHeldMistakeGoesWithItsStepAndAStrokeOfTheStepsOwnLeavesTheBlocking)
{
    const std::string hint = R"(<IMAGE ID="9"><POSITION>50 50</POSITION></IMAGE>)";
    const std::string blink = param("error_time", "0.5") + param("error_id", "9") +
                              param("error_color_start", "FFFF0000") +
                              param("error_color_end", "800000FF");
    struct Case {
        const char* name;
        bool again;  // shown again rather than followed by the next step
    };
    for (const Case& c : {Case{"next step", false}, Case{"shown again", true}}) {
        SCOPED_TRACE(c.name);
        TutorialRig t;
        ASSERT_TRUE(t.load({{"S0", finish("", {"use_hint"}), blink, "", hint}, {"S1", "", "", "", ""}}));
        t.show(0);
        t.fill(0, 0);
        t.frames(3, 0.0f);
        ASSERT_TRUE(t.opened(0));
        auto* image = dynamic_cast<KEV::KC_GUI_IMAGE*>(t.step("S0")->hintElement);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->visible);
        t.rig.take();
        t.tutorial.showStep(TutorialRig::kLevel, c.again ? 0 : 1);
        // Taken back at once with its sign, the board free for what comes
        // next.
        EXPECT_FALSE(t.opened(0));
        EXPECT_FALSE(image->visible);
        EXPECT_TRUE(undone(t.rig.take()));
        EXPECT_FALSE(t.rig.gameplay->process.cellAt(0, 0)->blocked);
        // The blink's end later takes nothing more back.
        t.fill(1, 1);
        t.frames(3, 0.0f);
        t.frames(6, 0.25f);
        EXPECT_TRUE(t.opened(1) || c.again);
    }

    // A wrong stroke the step draws itself (as its scripted strokes do,
    // forced over the board it blocked): the board stays blocked until the
    // step's own message frees it.
    TutorialRig t;
    const std::string blocking = messages("messages_start", {{"gameplay::process::is_block::true", 0.0f}});
    ASSERT_TRUE(t.load({{"S0", finish("", {"use_hint"}), blink, blocking, hint}}));
    t.show(0);
    gcProcess& process = t.rig.gameplay->process;
    ASSERT_TRUE(process.cellAt(0, 0)->blocked);
    ASSERT_TRUE(process.beginSelection(GEElement::FILL, 0, 0, true));
    ASSERT_TRUE(process.openSelection(GEElement::FILL, true));
    t.frames(3, 0.0f);
    EXPECT_TRUE(t.opened(0));
    t.frames(6, 0.25f);
    EXPECT_FALSE(t.opened(0));
    EXPECT_TRUE(undone(t.rig.take()));
    EXPECT_TRUE(process.cellAt(1, 0)->blocked);
}

TEST(TutorialStep, MessagesAtOnceInOrderThenDelayedWhileNotPaused)
{
    TutorialRig t;
    const std::string text = messages("messages_start", {{"a", 0.0f}, {"b", 0.5f}, {"c", 0.0f}}) +
                             messages("messages_end", {{"x", 2.0f}, {"y", 0.0f}});
    ASSERT_TRUE(t.load({{"S0", "", "", text, ""}, {"S1", "", "", "", ""}}));
    t.tutorial.showStep(TutorialRig::kLevel, 0);
    EXPECT_EQ(t.takeCommands(), (Strings{"a", "c"}));

    // Paused, the delayed message waits; resumed, it goes.
    t.rig.gameplay->postCommand("pause");
    t.frames(10);
    EXPECT_EQ(t.takeCommands(), Strings{});
    t.rig.gameplay->postCommand("resume");
    t.frames(7);
    EXPECT_EQ(t.takeCommands(), Strings{"b"});

    // Shown again: the end messages at once, then a fresh start.
    t.tutorial.showStep(TutorialRig::kLevel, 0);
    EXPECT_EQ(t.takeCommands(), (Strings{"x", "y", "a", "c"}));

    // Hidden before its delayed message: the end messages go, and the
    // stale message does not follow the step into its next show.
    t.tutorial.nextStep();
    EXPECT_EQ(t.takeCommands(), (Strings{"x", "y"}));
    t.frames(3);
    t.show(0);
    EXPECT_EQ(t.takeCommands(), (Strings{"a", "c"}));
    t.frames(2);
    EXPECT_EQ(t.takeCommands(), Strings{});
    t.frames(3);
    EXPECT_EQ(t.takeCommands(), Strings{"b"});
}

// A tutorial level from its first step to its end: a button, cells over
// strokes with a wrong one undone, the win awaited; the win is recorded.
TEST(TutorialStep, WholeTutorialLevelPlaysToItsEnd)
{
    TutorialRig t;
    ASSERT_TRUE(t.load({{"Intro", "", param("button_next", "5"), "", kButton},
                        {"Cells", finish("0 0|1 0|2 0"), "", "", ""},
                        {"Win", finish("", {"level_did_complete"}), "", "", ""}}));
    t.show(0);
    EXPECT_TRUE(t.shown("Intro"));
    t.click(10, 10);
    t.frames(3);
    EXPECT_TRUE(t.shown("Cells"));

    t.fill(0, 1);
    t.fill(3, 3);
    EXPECT_FALSE(t.opened(3));
    EXPECT_TRUE(t.opened(0));
    EXPECT_EQ(t.tutorial.currentIndex(), 1u);
    // The last cell wins the level and moves on to the last step.
    t.fill(2, 2);
    EXPECT_EQ(t.tutorial.currentIndex(), 2u);
    EXPECT_TRUE(t.shown("Win"));
    EXPECT_EQ(t.rig.game.packList.currentLevel()->getUInt("stars"), 3u);
    EXPECT_NE(std::find(t.rig.game.log.begin(), t.rig.game.log.end(), "save"), t.rig.game.log.end());

    // The finish delay ends the tutorial: no step remains.
    t.frames(60);
    EXPECT_FALSE(t.shown("Win"));
    EXPECT_EQ(t.tutorial.currentStep(), nullptr);
    EXPECT_EQ(t.tutorial.tutorialName(), TutorialRig::kLevel);
    EXPECT_TRUE(t.shown("Tutorial_Finish"));
}
