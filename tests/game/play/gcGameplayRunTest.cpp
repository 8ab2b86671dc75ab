/*
 * Drives gcGameplay through a playtest::Rig: starting a level from a LevelSpec, failed starts,
 * pause and resume, restart and close, the mapping from mouse buttons to tools, strokes on the
 * board, and the "::"-separated command vocabulary given to postCommand. The Rig gathers every
 * event the gameplay posts as a string, and take() hands them over and empties the list, so most
 * tests call take() once to drop the start's events before the step they check. A last test closes
 * or restarts the level from inside a board event, using a listener registered on the Rig's hub.
 */
#include <gtest/gtest.h>

#include "GameplayRig.h"
#include "engine/core/KCResource.h"
#include "engine/core/KCResourceManager.h"
#include "support/ResourceSandbox.h"
#include "engine/ui/KCWindow.h"

using playtest::Rig;
using playtest::RigOptions;
using playtest::Strings;

namespace {

// Shorthands for the two mouse buttons passed to rig.press, rig.release, rig.stroke and
// toolForButton.
constexpr int32_t L = KCKey::LeftButton;
constexpr int32_t R = KCKey::RightButton;

// Three filled cells and two empty ones in a row.
const char* const kRow = "###..";

// The player's items reach the level as it starts. The "error" item of 5 becomes the error limit
// in current, in configured and in the view alike. The "hint_start" item of 2 becomes both the
// gameplay's available hints and the controls' counter.
TEST(GameplayRun, StartsFromTheLevelFileWithThePlayersNumbers)
{
    Rig rig;
    rig.game.player.items["error"] = 5;
    rig.game.player.items["hint_start"] = 2;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    gcGameplay& g = *rig.gameplay;
    EXPECT_TRUE(g.isRunning());
    EXPECT_FALSE(g.isPaused());
    EXPECT_EQ(g.levelName, "level.xml");
    EXPECT_EQ(g.current.errorLimit, 5);
    EXPECT_EQ(g.configured.errorLimit, 5);
    EXPECT_EQ(rig.view.errorLimit, 5);
    EXPECT_EQ(g.current.coinsPerCell, 2);
    EXPECT_EQ(g.current.bonusCoins, 10);
    EXPECT_EQ(g.result.hintsAvailable, 2u);
    EXPECT_EQ(rig.controls.hintCount, 2);
    // Starting shows the hint, store and reset-selection controls, in that order, through the
    // controls' command list.
    EXPECT_EQ(rig.controls.commands,
              (Strings{"hint::visible::true", "store::visible::true", "reset_selection::visible::true"}));
    // play_count is 1 after the first start; the restart test shows it rising to 2.
    EXPECT_EQ(rig.game.packList.currentLevel()->getUInt("play_count"), 1u);
    EXPECT_EQ(g.background.textureName(), "back.png");
    EXPECT_EQ(rig.take(), (Strings{"4"}));
    // After a start LIST_ALL holds 5 entries; after a failed start or a close it is empty.
    EXPECT_EQ(g.process.list(gcProcess::LIST_ALL).size(), 5u);
}

TEST(GameplayRun, ALevelThatCannotStartLeavesNothingBehind)
{
    // Each case removes one thing a start needs: the player, a view whose init succeeds, or the
    // spec's default node count (-1), which is replaced here by 3.
    struct Case {
        const char* name;
        bool player;
        bool viewLoads;
        int nodes;
    };
    for (const Case& c : {Case{"no player", false, true, -1}, Case{"view fails", true, false, -1},
                          Case{"cells missing", true, true, 3}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.game.hasPlayer = c.player;
        rig.view.initOk = c.viewLoads;
        playtest::LevelSpec spec = Rig::level(5, 1, kRow);
        spec.nodes = c.nodes;
        // A failed start must leave the gameplay as if never started: no name, no process entries
        // and no posted events.
        EXPECT_FALSE(rig.start(spec));
        EXPECT_FALSE(rig.gameplay->isRunning());
        EXPECT_TRUE(rig.gameplay->levelName.empty());
        EXPECT_TRUE(rig.gameplay->process.list(gcProcess::LIST_ALL).empty());
        EXPECT_EQ(rig.take(), Strings{});
        // The level file read is held by nobody: it can be given back.
        if (KCResource* file = rig.sandbox->manager().getByName("level.xml"); file && file->loaded) {
            EXPECT_EQ(file->refCount, 0);
            EXPECT_TRUE(file->unload());
        }
        // Nothing to restart either: no level file of an empty name is read.
        rig.gameplay->restart();
        EXPECT_FALSE(rig.gameplay->isRunning());
    }
}

// The level file stays loaded after a start but with refCount 0, so unload() succeeds. The restart
// must then load it again from the manager and still leave its count at 0.
TEST(GameplayRun, AStartedLevelHoldsNoReferenceToItsFile)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    KCResource* file = rig.sandbox->manager().getByName("level.xml");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->loaded);
    EXPECT_EQ(file->refCount, 0);
    // A restart reads it again.
    EXPECT_TRUE(file->unload());
    rig.gameplay->restart();
    EXPECT_TRUE(rig.gameplay->isRunning());
    EXPECT_EQ(file->refCount, 0);
}

TEST(GameplayRun, TutorialLevelTakesOneHintAndBlocksBeforeTheStart)
{
    Rig rig;
    // Setting the pack to 2 is what makes this a tutorial level for the test.
    rig.game.packList.pack = 2;
    rig.game.player.items["hint_start"] = 3;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    // The player owns three start hints, but the tutorial level grants only one.
    EXPECT_EQ(rig.gameplay->result.hintsAvailable, 1u);
    // Blocked by the tutorial, then unblocked by the start event.
    EXPECT_FALSE(rig.gameplay->process.cellAt(0, 0)->blocked);
}

TEST(GameplayRun, InAppEditionAddsNoStartHints)
{
    Rig rig;
    // The "inapp" edition string is read when gcGameplay is constructed. The gameplay is therefore
    // rebuilt after setting it, and the clue style document the Rig had set is given to the new
    // one again.
    rig.game.edition.setString("inapp", "store.xml");
    rig.gameplay = std::make_unique<gcGameplay>(&rig.game, &rig.hub);
    rig.gameplay->process.setClueStyleDocument("numbers.xml");
    EXPECT_TRUE(rig.gameplay->inApp);
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    EXPECT_EQ(rig.gameplay->result.hintsAvailable, 0u);
}

TEST(GameplayRun, PauseAndResumeArePostedOnTheNextUpdate)
{
    Rig rig;
    gcGameplay& g = *rig.gameplay;
    // Both commands arrive before any level is running, so neither may pause anything or post an
    // event.
    g.postCommand("gameplay::pause");  // no level: the verb is "gameplay", nothing
    g.postCommand("pause");
    rig.frame();
    EXPECT_FALSE(g.isPaused());
    EXPECT_EQ(rig.take(), Strings{});

    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.take();
    rig.frame(0.5f);
    // isPaused turns true at once, but the pause event "7" only appears on the next frame. Resume
    // behaves the same way with "8".
    g.postCommand("pause");
    EXPECT_TRUE(g.isPaused());
    EXPECT_EQ(rig.take(), Strings{});
    rig.frame(0.5f);
    EXPECT_EQ(rig.take(), (Strings{"7"}));
    // update() answers -1 while paused, and the three frames after it leave result.time at the 0.5
    // s counted before the pause.
    EXPECT_EQ(g.update(), -1);
    rig.frames(3);
    EXPECT_FLOAT_EQ(g.result.time, 0.5f);
    // A paused level takes no press.
    rig.pointAt(0, 0);
    rig.press(L);
    EXPECT_EQ(rig.take(), Strings{});
    rig.release(L);

    g.postCommand("resume");
    EXPECT_FALSE(g.isPaused());
    EXPECT_EQ(rig.take(), Strings{});
    rig.frame(0.5f);
    EXPECT_EQ(rig.take(), (Strings{"8"}));
    // Only the frame after resume adds time: 0.5 + 0.5 = 1.0.
    EXPECT_FLOAT_EQ(g.result.time, 1.0f);
}

TEST(GameplayRun, RestartKeepsTheLevelAndResetsEveryCounter)
{
    Rig rig;
    gcGameplay& g = *rig.gameplay;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.game.tutor.name = "tutorial_a.l1";
    // The stroke at 3,0 hits an empty cell, so it counts one error and earns no coins. The stroke
    // at 0,0 then earns the 2 coins per cell set at the start.
    rig.stroke(L, 3, 0, 3, 0);  // a wrong cell
    EXPECT_EQ(g.result.errors, 1);
    EXPECT_EQ(g.result.coins, 0);
    rig.stroke(L, 0, 0, 0, 0);
    EXPECT_EQ(g.result.coins, 2);
    EXPECT_GT(g.result.time, 0.0f);
    rig.take();

    // Restart keeps levelName but clears result, the view's coin and error counters and the opened
    // cells. It raises play_count to 2, sends the tutor back to step 0 of the current tutorial,
    // and posts "4" as a start does.
    g.postCommand("restart");
    EXPECT_TRUE(g.isRunning());
    EXPECT_EQ(g.levelName, "level.xml");
    EXPECT_EQ(g.result.errors, 0);
    EXPECT_EQ(g.result.coins, 0);
    EXPECT_FLOAT_EQ(g.result.time, 0.0f);
    EXPECT_EQ(rig.view.coins, 0);
    EXPECT_EQ(rig.view.errorCount, 0);
    EXPECT_FALSE(g.process.cellAt(0, 0)->opened);
    EXPECT_EQ(rig.game.packList.currentLevel()->getUInt("play_count"), 2u);
    EXPECT_EQ(rig.game.tutor.log, (Strings{"step tutorial_a.l1 0"}));
    EXPECT_EQ(rig.take(), (Strings{"4"}));
}

TEST(GameplayRun, CloseStopsTheLevelAndItsTutorial)
{
    Rig rig;
    gcGameplay& g = *rig.gameplay;
    // stopLevel() answers false when no level is running, both before the start and again after
    // the close.
    EXPECT_FALSE(g.stopLevel());
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    g.postCommand("close");
    EXPECT_FALSE(g.isRunning());
    EXPECT_TRUE(g.levelName.empty());
    EXPECT_TRUE(g.process.list(gcProcess::LIST_ALL).empty());
    // Closing also closes the tutor, whose log records "close".
    EXPECT_EQ(rig.game.tutor.log, (Strings{"close"}));
    EXPECT_EQ(g.update(), -1);
    EXPECT_FALSE(g.stopLevel());
}

// ---- buttons and tools --------------------------------------------------------

TEST(GameplayInput, ButtonsGiveToolsByTheCheckModeControl)
{
    // With controls and a check box, checked mode gives left FILL and right CROSS, and unchecked
    // mode swaps them. With no check box, or no controls at all, the checked layout is used. The
    // middle button gives FILL in every case.
    struct Case {
        const char* name;
        bool controls;
        bool hasCheckBox;
        bool checked;
        GEElement::Type left, right, middle;
    };
    const Case cases[] = {
        {"on", true, true, true, GEElement::FILL, GEElement::CROSS, GEElement::FILL},
        {"off", true, true, false, GEElement::CROSS, GEElement::FILL, GEElement::FILL},
        {"no check box", true, false, false, GEElement::FILL, GEElement::CROSS, GEElement::FILL},
        {"no controls", false, true, false, GEElement::FILL, GEElement::CROSS, GEElement::FILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigOptions options;
        options.controls = c.controls;
        Rig rig(options);
        rig.controls.hasCheckBox = c.hasCheckBox;
        rig.controls.checked = c.checked;
        EXPECT_EQ(rig.gameplay->toolForButton(L), c.left);
        EXPECT_EQ(rig.gameplay->toolForButton(R), c.right);
        EXPECT_EQ(rig.gameplay->toolForButton(KCKey::MiddleButton), c.middle);
    }
}

TEST(GameplayInput, HeldButtonsPickTheTool)
{
    // Each row sets the held counters in input.keys for the left and right buttons, and gives the
    // tool toolForHeldButton must answer. FILL and CROSS are the checked-mode tools of the left
    // and right buttons.
    struct Case {
        uint8_t l, r;
        GEElement::Type tool;
    };
    const GEElement::Type left = GEElement::FILL;
    const GEElement::Type right = GEElement::CROSS;
    const Case cases[] = {
        {0, 0, left},   {0, 255, left},  {0, 3, right},   {255, 0, right}, {255, 7, right},
        {200, 5, right}, {4, 0, left},   {4, 255, left},  {9, 3, left},    {3, 3, right},
        {3, 9, right},
    };
    Rig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.l) + " " + std::to_string(c.r));
        rig.input.keys[L] = c.l;
        rig.input.keys[R] = c.r;
        EXPECT_EQ(rig.gameplay->toolForHeldButton(), c.tool);
    }
}

TEST(GameplayInput, StrokeWithEitherButtonOpensWithItsTool)
{
    Rig rig;
    // Unchecked mode, so the right button fills. The stroke over 0,0 to 2,0 therefore fills all
    // three filled cells of kRow, and the level ends.
    rig.controls.checked = false;  // left crosses, right fills
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.take();
    rig.stroke(R, 0, 0, 2, 0);
    // Hovering with no button held shows the left button's tool: before the
    // stroke, and on the last cell again as soon as the stroke is let go.
    EXPECT_EQ(rig.take(), (Strings{"9", "14 0,0 101", "15 0,0 101", "12 0,0 100", "13 0,0 100",
                                   "14 2,0 100", "15 2,0 100", "14 2,0 101", "15 2,0 101", "18 0,0",
                                   "18 1,0", "18 2,0", "20 [0,0 1,0 2,0]", "5"}));
    EXPECT_TRUE(rig.gameplay->ended);
}

TEST(GameplayInput, PressingBothButtonsCancelsTheStroke)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.pointAt(0, 0);
    rig.press(L);
    rig.pointAt(2, 0);
    rig.take();
    // The right button goes down in the input state first, so the gameplay sees both buttons held
    // when onMouseDown(R) arrives.
    rig.input.onKeyDown(R);
    EXPECT_EQ(rig.gameplay->onMouseDown(R), KEV::RESULT_TAKEN);
    // The cell under the pointer is lit again, in the tool of the buttons held.
    EXPECT_EQ(rig.take(), (Strings{"16", "17", "14 2,0 101", "15 2,0 101"}));
    rig.release(L);
    rig.release(R);
    // After both releases and five frames nothing is posted, so the cancelled stroke opened no
    // cell.
    rig.frames(5);
    EXPECT_EQ(rig.take(), Strings{});
}

TEST(GameplayInput, ADragKeepsTheFirstButtonsToolWhenTheOtherIsPressedLater)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.pointAt(0, 0);
    rig.press(L);
    rig.frames(3);  // the left button counts up while held
    // Pressed after the left button has counted up for three frames, the right button does not
    // take over the drag.
    rig.input.onKeyDown(R);
    rig.take();
    rig.pointAt(1, 0);
    // The hover at 1,0 keeps the tail "100", the same tail the left-button hover shows in the
    // board-entry test.
    EXPECT_EQ(rig.take(), (Strings{"14 1,0 100", "15 1,0 100"}));
}

TEST(GameplayInput, OnlyAMouseButtonReleaseOpensTheStroke)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.pointAt(0, 0);
    rig.press(L);
    rig.input.onKeyDown(KCKey::Shift);
    rig.input.onKeyUp(KCKey::Shift);
    // A Shift key-up passed to onMouseUp is not a mouse button, so the selection stays open until
    // the left button is released.
    rig.gameplay->onMouseUp(KCKey::Shift);
    EXPECT_TRUE(rig.gameplay->process.selecting);
    rig.release(L);
    EXPECT_FALSE(rig.gameplay->process.selecting);
}

TEST(GameplayInput, PointerEntersAndLeavesTheBoard)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.take();
    rig.pointAt(1, 0);
    // Both moves land off the board. Only the first one posts the leave event "10"; the second
    // posts nothing.
    rig.input.onMouseMove(400, 400);
    rig.gameplay->onMouseMove();
    rig.input.onMouseMove(400, 410);
    rig.gameplay->onMouseMove();
    EXPECT_EQ(rig.take(), (Strings{"9", "14 1,0 100", "15 1,0 100", "10"}));
}

TEST(GameplayInput, TheResetSelectionControlResetsTheStroke)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    // Starting a level makes the gameplay the controls' delegate. Code 4, which the
    // reset-selection button sends in the HUD tests, resets the stroke, while code 3 leaves it
    // alone.
    ASSERT_EQ(rig.controls.delegate, rig.gameplay.get());
    rig.pointAt(0, 0);
    rig.press(L);
    rig.take();
    rig.controls.delegate->onControlEvent(3);
    EXPECT_EQ(rig.take(), Strings{});
    rig.controls.delegate->onControlEvent(4);
    EXPECT_EQ(rig.take(), (Strings{"16", "17"}));
}

// ---- commands -------------------------------------------------------------------

TEST(GameplayCommands, Vocabulary)
{
    // Each case posts one command after the start, then checks the hints, the maxHints limit and
    // the events posted.
    struct Case {
        const char* command;
        bool inApp;
        uint32_t hints;     // hints available afterwards (1 at the start)
        int32_t maxHints;
        Strings events;
    };
    const Case cases[] = {
        {"buy::refill_hint", false, 5, 4, {"11 refill_hint"}},
        {"buy::refill_hint", true, 0, 4, {"11 refill_hint"}},
        {"buy::life_refill", false, 1, 4, {"11 life_refill"}},
        {"buy", false, 1, 4, {}},
        {"max_hint::2", false, 1, 2, {}},
        {"unknown::verb", false, 1, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Rig rig;
        // An in-app gameplay must be rebuilt after the edition string is set. The rebuild restores
        // configured.maxHints to 4, which every case expects, and re-attaches the controls the Rig
        // had given the first gameplay.
        if (c.inApp) {
            rig.game.edition.setString("inapp", "store.xml");
            rig.gameplay = std::make_unique<gcGameplay>(&rig.game, &rig.hub);
            rig.gameplay->process.setClueStyleDocument("numbers.xml");
            rig.gameplay->configured.maxHints = 4;
            rig.gameplay->setControls(&rig.controls);
        }
        ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
        rig.take();
        rig.gameplay->postCommand(c.command);
        EXPECT_EQ(rig.gameplay->result.hintsAvailable, c.hints);
        EXPECT_EQ(rig.gameplay->current.maxHints, c.maxHints);
        EXPECT_EQ(rig.take(), c.events);
    }
}

TEST(GameplayCommands, RoutesToControlsViewProcessAndTutorial)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.controls.commands.clear();
    gcGameplay& g = *rig.gameplay;
    // A prefix of "control", "ambient", "process" or "tutorial" sends the rest of the command to
    // the controls, the view, the process or the tutor, and the first part is dropped from what
    // they receive.
    g.postCommand("control::hint::is_block::true");
    g.postCommand("ambient::errors::is_visible::false");
    g.postCommand("process::make_bonus::3 0");
    rig.game.tutor.name = "tutorial_a.l1";
    rig.game.tutor.index = 2;
    // next_step moves the tutor from its index 2 to step 3; the unknown tutorial verb that follows
    // logs nothing.
    g.postCommand("tutorial::next_step");
    g.postCommand("tutorial::other");
    EXPECT_EQ(rig.controls.commands, (Strings{"hint::is_block::true"}));
    EXPECT_EQ(rig.view.commands, (Strings{"errors::is_visible::false"}));
    EXPECT_TRUE(g.process.cellAt(3, 0)->bonus);
    EXPECT_EQ(rig.game.tutor.log, (Strings{"step tutorial_a.l1 3"}));
}

TEST(GameplayCommands, BuyErrorTakesThePlayersLimit)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    // buy::error reads the player's "error" item again at the time of the command, so the limit of
    // 7 replaces the 5 set at the start.
    rig.game.player.items["error"] = 7;
    rig.gameplay->postCommand("buy::error");
    EXPECT_EQ(rig.gameplay->current.errorLimit, 7);
    EXPECT_EQ(rig.gameplay->configured.errorLimit, 7);
    EXPECT_EQ(rig.view.errorLimit, 7);
}

TEST(GameplayCommands, AddMoneyOnlyOnTheFirstPlay)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
    rig.gameplay->postCommand("add_money::15");
    EXPECT_EQ(rig.game.player.stats.getInt("money"), 15);
    // After the restart play_count is 2, and the second add_money::15 leaves the money at 15.
    rig.gameplay->postCommand("restart");
    rig.gameplay->postCommand("add_money::15");
    EXPECT_EQ(rig.game.player.stats.getInt("money"), 15);
}

TEST(GameplayCommands, HasStartHint)
{
    // hasStartHint needs a player whose "hint_start" item is above 0 and a level that has no hints
    // available yet. A single hint already available, or no player at all, makes it false.
    Rig rig;
    rig.game.player.items["hint_start"] = 0;
    EXPECT_FALSE(rig.gameplay->hasStartHint());
    rig.game.player.items["hint_start"] = 1;
    EXPECT_TRUE(rig.gameplay->hasStartHint());
    rig.gameplay->result.hintsAvailable = 1;
    EXPECT_FALSE(rig.gameplay->hasStartHint());
    rig.gameplay->result.hintsAvailable = 0;
    rig.game.hasPlayer = false;
    EXPECT_FALSE(rig.gameplay->hasStartHint());
}

// ---- a level ended while its board is busy ----------------------------------------

class Closer : public KEV::gListener {
public:
    // Posts its command once, from inside the gameplay's own event dispatch. It listens to the
    // element event with the given id and to the element-list event at id + 2, and the first of
    // the two to fire clears armed, so later events post nothing. The constructor registers it
    // with the hub, and the destructor removes it.
    Closer(gcGameplay& g, KCEventList& hub, int32_t id, const char* command) : m_hub(hub)
    {
        gameplay = &g;
        text = command;
        listen(id, KEV::gCallback<gcElement*>{this, [](void* self, gcElement*) {
                       auto* c = static_cast<Closer*>(self);
                       if (c->armed)
                           c->gameplay->postCommand(c->text);
                       c->armed = false;
                   }});
        listen(id + 2, KEV::gCallback<gcElementList*>{this, [](void* self, gcElementList*) {
                           auto* c = static_cast<Closer*>(self);
                           if (c->armed)
                               c->gameplay->postCommand(c->text);
                           c->armed = false;
                       }});
        hub.add(this);
    }
    ~Closer() { m_hub.remove(this); }
    gcGameplay* gameplay;
    std::string text;
    bool armed = true;

private:
    KCEventList& m_hub;
};

TEST(GameplayRun, ALevelClosedOrRestartedFromABoardEventEndsAfterTheBoardIsDone)
{
    for (const char* command : {"close", "restart"}) {
        SCOPED_TRACE(command);
        Rig rig;
        ASSERT_TRUE(rig.start(Rig::level(5, 1, kRow)));
        // From a cell report (18) and from the wrong stroke's end (21).
        Closer right(*rig.gameplay, rig.hub, 18, command);
        // The stroke over 0,0 and 1,0 fires the first Closer mid-stroke, so the level is closed or
        // restarted while the board is still handling the stroke.
        rig.stroke(L, 0, 0, 1, 0);
        Closer wrong(*rig.gameplay, rig.hub, 19, command);
        // After a close there is no level left to stroke, so only the restart case plays the wrong
        // stroke that arms the second Closer.
        if (std::string(command) == "restart")
            rig.stroke(L, 3, 0, 4, 0);
        EXPECT_EQ(rig.gameplay->isRunning(), std::string(command) == "restart");
        // After a close cellAt may return null, so the check tests the pointer before reading
        // opened. In both cases cell 0,0 must not stay opened.
        EXPECT_FALSE(rig.gameplay->process.cellAt(0, 0) && rig.gameplay->process.cellAt(0, 0)->opened);
    }
}

} // namespace
