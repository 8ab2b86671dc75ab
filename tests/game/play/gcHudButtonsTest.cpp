/*
 * Tests the gameplay HUD controls of a gcControlSet: mode switch, hint counter, pause, store and
 * reset-selection button. The HudTest fixture loads the set from default layouts written into a
 * resource sandbox. Its move, press and release helpers return what the set's input handlers
 * answer, and 0 means the input was not taken. Side effects are read back from the fixture: codes
 * sent to the delegate, sounds played, hints used, windows shown and quads drawn. Animated slides
 * are driven by frames(n), so positions and colours are checked only after enough frames.
 */
#include "HudFixtures.h"

#include "game/play/gcBoardEvent.h"
#include "game/play/gcControl_ButtonHint.h"
#include "game/play/gcControl_ButtonPause.h"
#include "game/play/gcControl_ButtonResetSelection.h"
#include "game/play/gcControl_ButtonStore.h"
#include "game/play/gcControl_CheckMode.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "support/FrameCapture.h"
#include "support/LookSteps.h"
#include "support/ResourceSandbox.h"

namespace hudtest {
namespace {

using Set = gcControlSet;
using Strings = std::vector<std::string>;
using Codes = std::vector<int32_t>;

// Where the default layouts put things (see defaultLayouts).
constexpr int kSwitchX = 100, kSwitchY = 700;
constexpr int kCounterX = 522, kCounterY = 212;
constexpr int kPauseX = 930, kPauseY = 85;
constexpr int kStoreX = 537, kStoreY = 227;
constexpr int kResetX = 270, kResetY = 400;
// A point over no control, used for presses that must not be taken and for moving the pointer off
// a control.
constexpr int kNowhereX = 700, kNowhereY = 500;

// Formats one drawn quad as its texture size and its screen rectangle, with floats truncated to
// int. For example, "100x20 at 921,76 20x20" is a 20x20 quad taken from a 100x20 texture.
std::string quadText(const DrawnQuad& q)
{
    return std::to_string(q.textureWidth) + "x" + std::to_string(q.textureHeight) + " at " +
           std::to_string(int(q.left())) + "," + std::to_string(int(q.top())) + " " +
           std::to_string(int(q.width())) + "x" + std::to_string(int(q.height()));
}

class HudButtonTest : public HudTest {
protected:
    gcControl_ButtonHint& hint() { return *set->hintButton(); }
    gcControl_ButtonStore& store() { return *set->storeButton(); }
    gcControl_ButtonResetSelection& reset()
    {
        // control() hands back the base control type, and the cast gets the reset-selection
        // button's own members.
        return *dynamic_cast<gcControl_ButtonResetSelection*>(set->control(Set::RESET_SELECTION));
    }
    // What one control draws, as "texture size at left,top size".
    Strings drawOf(int key)
    {
        // Earlier draws are forgotten first, so only the quads of this one key are listed.
        forgetDraws();
        set->draw(key);
        Strings out;
        for (const DrawnQuad& q : drawn())
            out.push_back(quadText(q));
        return out;
    }
    void strokeBegins()
    {
        // Posts the first-cell event that gameplay posts when a stroke begins, with a null cell
        // and the FILL tool. That is enough to make the reset button active.
        hub.post<gcElement*, GEElement::Type>(STROKE_FIRST_CELL, nullptr, GEElement::FILL);
    }
    // The first vertex's colour tracks the sprite's tint in the states the tests compare: idle,
    // active, and highlighted.
    uint32_t resetColor() { return reset().sprite.vertexStorage[0].color; }
    // The set loaded and shown with a check box (200 x 40 strip) as the mode
    // switch at (100, 700), the level started; the box's middle, wherever
    // its anchor puts it.
    void loadWithCheckBox(int& x, int& y)
    {
        makeSet();
        Layouts layouts = defaultLayouts();
        layouts.checkMode = "<check_mode><CHECKBOX ID=\"0\" TEXTURE=\"check.png\">"
                            "<POSITION>100 700</POSITION></CHECKBOX></check_mode>";
        // An all-white 200x40 RGBA image is encoded to PNG and written as check.png, so the check
        // box has a real texture to load.
        const std::vector<uint8_t> rgba(200u * 40u * 4u, 0xFF);
        const std::vector<uint8_t> bytes = kevtest::encodePng(200, 40, rgba);
        sandbox->write("check.png", std::string(bytes.begin(), bytes.end()));
        writeLayouts(layouts);
        ASSERT_TRUE(set->load(documents));
        set->show();
        // LEVEL_STARTED puts the switch back in checked mode, which the next assert relies on.
        hub.dispatch(LEVEL_STARTED);
        ASSERT_TRUE(set->isCheckMode());
        const auto* box = dynamic_cast<const KEV::KC_GUI_OBJECT*>(set->checkMode()->checkBox);
        ASSERT_NE(box, nullptr);
        const KEV::KS_TRANSFORM3_AUTO at = box->transform->getAbsolute();
        // The box's top-left is its position minus its hotspot, and 20 px are added on each axis.
        // The point lands 20 px in from its left and top edges, inside the 200x40 strip.
        x = int(at.position[0] - at.hotspot[0] + 20.0f);
        y = int(at.position[1] - at.hotspot[1] + 20.0f);
    }
    // A click: the pointer moves there (the button notices it), then a press
    // and a release; the two answers.
    std::pair<int, int> click(int x, int y)
    {
        // The move comes first because the buttons track hover from pointer moves, and a press
        // they have not seen the pointer over is not theirs.
        move(x, y);
        const int down = press(x, y);
        return {down, release(x, y)};
    }
};

// ---- mode switch --------------------------------------------------------------------

TEST_F(HudButtonTest, ModeSwitchTogglesOnAPressAndTellsTheDelegates)
{
    loadedSet();
    delegate.codes.clear();
    // A press on the switch changes the mode at once and sends code 0 to the delegates; the
    // release that follows is not taken.
    EXPECT_EQ(press(kSwitchX, kSwitchY), -109);
    EXPECT_FALSE(set->isCheckMode());
    EXPECT_EQ(delegate.codes, Codes{0});
    EXPECT_EQ(release(kSwitchX, kSwitchY), 0);
    frames(5);
    EXPECT_EQ(press(kSwitchX, kSwitchY), -109);
    EXPECT_TRUE(set->isCheckMode());
    EXPECT_EQ(delegate.codes, (Codes{0, 0}));

    // Off the switch, or blocked: not taken, no change.
    frames(5);
    EXPECT_EQ(press(kNowhereX, kNowhereY), 0);
    // The "is_block" command addressed to check_mode makes a press on the switch go untaken, and
    // the mode and codes stay as they were.
    set->onCommand({"check_mode", "is_block", "true"});
    EXPECT_EQ(press(kSwitchX, kSwitchY), 0);
    EXPECT_TRUE(set->isCheckMode());
    EXPECT_EQ(delegate.codes, (Codes{0, 0}));
}

// The check box of the shipped layout: a press only arms it, the release
// over it changes the mode, and its picture follows (checked: the box and
// the tick over it; unchecked: the box alone).
TEST_F(HudButtonTest, ModeSwitchWithACheckBoxChangesOnTheClickAndShowsIt)
{
    int x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(loadWithCheckBox(x, y));
    delegate.codes.clear();
    // Checked at the start, the box draws two quads.
    EXPECT_EQ(drawOf(Set::CHECK_MODE).size(), 2u);

    struct Step {
        const char* what;
        bool checkedAfter;
        size_t quadsAfter;
    };
    const Step steps[] = {{"to cross", false, 1u}, {"back to fill", true, 2u}};
    Codes heard;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        move(x, y);
        // Unlike the plain switch, the check box answers the press without changing the mode or
        // telling the delegate. Both happen on the release over it.
        EXPECT_EQ(press(x, y), -109);
        EXPECT_EQ(set->isCheckMode(), !step.checkedAfter);
        EXPECT_EQ(delegate.codes, heard);
        EXPECT_EQ(release(x, y), -109);
        // Each completed click adds one code 0 to what the delegates have heard.
        heard.push_back(0);
        EXPECT_EQ(set->isCheckMode(), step.checkedAfter);
        EXPECT_EQ(delegate.codes, heard);
        EXPECT_EQ(drawOf(Set::CHECK_MODE).size(), step.quadsAfter);
        frames(2);
    }

    // Off the box: neither the press nor the release is taken.
    move(kNowhereX, kNowhereY);
    EXPECT_EQ(press(kNowhereX, kNowhereY), 0);
    EXPECT_EQ(release(kNowhereX, kNowhereY), 0);
    EXPECT_TRUE(set->isCheckMode());
    EXPECT_EQ(delegate.codes, heard);
}

TEST_F(HudButtonTest, ToolCommandHoldsUntilTheNextLevelStart)
{
    loadedSet();
    delegate.codes.clear();
    // The "tool false" command unchecks the mode and sends code 0. The mode stays unchecked
    // through later frames until LEVEL_STARTED checks it again with a second code 0.
    set->onCommand({"check_mode", "tool", "false"});
    EXPECT_FALSE(set->isCheckMode());
    EXPECT_EQ(delegate.codes, Codes{0});
    frames(5);
    EXPECT_FALSE(set->isCheckMode());
    hub.dispatch(LEVEL_STARTED);
    EXPECT_TRUE(set->isCheckMode());
    EXPECT_EQ(delegate.codes, (Codes{0, 0}));
}

TEST_F(HudButtonTest, ModeSwitchDrawsItsTreeAndLoadsOnce)
{
    loadedSet();
    frames(1);
    // The panel centred on the switch's place, the knob at its left (checked) end.
    EXPECT_EQ(drawOf(Set::CHECK_MODE), (Strings{"60x30 at 70,685 60x30", "30x30 at 70,685 30x30"}));
    // A second load() of an already loaded switch answers false.
    EXPECT_FALSE(set->checkMode()->load(documents));
    set->hide();
    EXPECT_FALSE(set->checkMode()->shown);
}

// ---- hint button ----------------------------------------------------------------------

TEST_F(HudButtonTest, HintCountSelectsItsCounterCell)
{
    loadedSet();
    struct Case {
        int count;
        float u, v;
    };
    // The counter strip has five cells across, each 0.2 wide in u and 1.0 tall in v. A count picks
    // column count mod 5 and row count / 5; for 7 that is column 2, so u = 0.4, and row 1, so v =
    // 1.0.
    const Case cases[] = {{0, 0.0f, 0.0f}, {1, 0.2f, 0.0f}, {4, 0.8f, 0.0f},
                          {5, 0.0f, 1.0f}, {7, 0.4f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        set->setHintCount(uint32_t(c.count));
        const KCVertex* v = hint().buttonSprite.vertexStorage;
        EXPECT_FLOAT_EQ(v[0].u, c.u);
        EXPECT_FLOAT_EQ(v[0].v, c.v);
        EXPECT_FLOAT_EQ(v[2].u, c.u + 0.2f);
        EXPECT_FLOAT_EQ(v[2].v, c.v + 1.0f);
        EXPECT_FLOAT_EQ(v[1].u, c.u + 0.2f);
        EXPECT_FLOAT_EQ(v[3].v, c.v + 1.0f);
    }
}

TEST_F(HudButtonTest, HintButtonSlidesInWithHintsAndOutWithout)
{
    // loadedSet shows the set with 0 hints, so the button slides out to y 40, and its animation
    // sprite's alpha is 0.
    loadedSet(); // shown with 0 hints: it slides out
    frames(10);
    const float* at = hint().buttonSprite.transform->position;
    EXPECT_FLOAT_EQ(hint().buttonSprite.width, 20.0f);
    EXPECT_FLOAT_EQ(hint().buttonSprite.height, 20.0f);
    EXPECT_FLOAT_EQ(at[0], 10.0f);
    EXPECT_FLOAT_EQ(at[1], 40.0f);
    EXPECT_EQ(hint().hintAnimation.vertexStorage[0].color, 0x00FFFFFFu);

    set->setHintCount(2);
    frames(2);
    // Two frames in, the slide toward y 20 is not over yet; by five frames more it has arrived,
    // and the animation is fully opaque.
    EXPECT_GT(at[1], 20.0f); // still on its way, over 0.5 s
    frames(5);
    EXPECT_FLOAT_EQ(at[1], 20.0f);
    EXPECT_EQ(hint().hintAnimation.vertexStorage[3].color, 0xFFFFFFFFu);
}

TEST_F(HudButtonTest, HintPressFliesOutThenUsesTheHint)
{
    loadedSet();
    set->setHintCount(2);
    frames(10);

    // The press plays "hint" and blocks the button, but the hint is only used once the fly-out
    // ends. That happens between 3 and 8 frames later, and the button is left at its hidden y of
    // 40.
    EXPECT_EQ(press(kCounterX, kCounterY), -109);
    EXPECT_EQ(sounds, Strings{"hint"});
    EXPECT_TRUE(hint().blocked);
    EXPECT_EQ(hintUses, 0);
    // Blocked during the fly-out: a second press does nothing.
    EXPECT_EQ(press(kCounterX, kCounterY), 0);
    frames(3);
    EXPECT_EQ(hintUses, 0);
    frames(5);
    EXPECT_EQ(hintUses, 1);
    EXPECT_FALSE(hint().blocked);
    EXPECT_FLOAT_EQ(hint().buttonSprite.transform->position[1], 40.0f);

    // The gameplay tells it the new count; the button comes back and works.
    set->setHintCount(1);
    frames(10);
    EXPECT_EQ(press(kCounterX, kCounterY), -109);
    frames(10);
    EXPECT_EQ(hintUses, 2);
    EXPECT_EQ(sounds, (Strings{"hint", "hint"}));
}

TEST_F(HudButtonTest, HintPressesThatDoNothing)
{
    struct Case {
        const char* what;
        int count;
        int x, y, button;
        bool blocked;
    };
    // Each case breaks one condition of a working press: a hint left, a point on the counter (11
    // px to the side is off it), the left button, and no block.
    const Case cases[] = {
        {"no hint left", 0, kCounterX, kCounterY, KCKey::LeftButton, false},
        {"beside the counter", 2, kCounterX + 11, kCounterY, KCKey::LeftButton, false},
        {"right button", 2, kCounterX, kCounterY, KCKey::RightButton, false},
        {"blocked", 2, kCounterX, kCounterY, KCKey::LeftButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadedSet();
        set->setHintCount(uint32_t(c.count));
        frames(10);
        if (c.blocked)
            set->onCommand({"hint", "is_block", "true"});
        EXPECT_EQ(press(c.x, c.y, c.button), 0);
        frames(10);
        EXPECT_EQ(hintUses, 0);
        EXPECT_TRUE(sounds.empty());
    }
}

TEST_F(HudButtonTest, AHintAwardedDuringALevelThatStartedWithoutOneCanBeUsed)
{
    loadedSet();
    hub.dispatch(LEVEL_STARTED);
    set->show();
    set->setHintCount(0);
    frames(10);
    // A count rising from 0 after the level has started must still bring the button back in and
    // make it usable.
    set->setHintCount(1); // earned by progress
    frames(10);
    EXPECT_EQ(press(kCounterX, kCounterY), -109);
    frames(10);
    EXPECT_EQ(hintUses, 1);
}

TEST_F(HudButtonTest, HintButtonDrawsOnlyWhileVisibleWithHintsLeft)
{
    loadedSet();
    EXPECT_TRUE(drawOf(Set::HINT).empty());
    set->setHintCount(3);
    frames(10);
    // With hints left, the button draws three quads; with none, or made invisible, it draws
    // nothing.
    EXPECT_EQ(drawOf(Set::HINT),
              (Strings{"40x40 at 512,192 40x40", "16x16 at 512,192 16x16", "100x20 at 512,202 20x20"}));
    set->onCommand({"hint", "visible", "false"});
    EXPECT_TRUE(drawOf(Set::HINT).empty());
}

// ---- pause button ---------------------------------------------------------------------

TEST_F(HudButtonTest, PauseOpensTheMenuEvenWhileBlocked)
{
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        loadedSet();
        sounds.clear();
        // "is_block" with no control name blocks the set. The pause button must still answer both
        // halves of the click, play its sound and show GP_Menu on the next frame.
        set->onCommand({"is_block", blocked ? "true" : "false"});
        EXPECT_EQ(click(kPauseX, kPauseY), std::make_pair(-109, -109));
        EXPECT_EQ(sounds, Strings{"btnclick"});
        frame();
        EXPECT_EQ(shownWindows(), Strings{"GP_Menu"});
        windows.find("GP_Menu")->hide(true);
        frame();
        EXPECT_TRUE(shownWindows().empty());
    }
}

TEST_F(HudButtonTest, PauseTakesOnlyWhatItsButtonReports)
{
    loadedSet();
    // A release with no press before it, and a press away from the button.
    move(kPauseX, kPauseY);
    // A release with no press of its own before it is not taken.
    EXPECT_EQ(release(kPauseX, kPauseY), 0);
    EXPECT_EQ(click(kNowhereX, kNowhereY), std::make_pair(0, 0));
    // Pressed on it, released after leaving it: no click.
    move(kPauseX, kPauseY);
    // The press on the button is taken, but leaving it before the release cancels the click: no
    // sound and no window.
    EXPECT_EQ(press(kPauseX, kPauseY), -109);
    move(kNowhereX, kNowhereY);
    EXPECT_EQ(release(kNowhereX, kNowhereY), 0);
    EXPECT_TRUE(sounds.empty());
    frame();
    EXPECT_TRUE(shownWindows().empty());
}

TEST_F(HudButtonTest, PauseDrawsItsButtonWhileVisible)
{
    loadedSet();
    EXPECT_EQ(drawOf(Set::PAUSE), Strings{"100x20 at 921,76 20x20"});
    set->onCommand({"pause", "visible", "false"});
    EXPECT_TRUE(drawOf(Set::PAUSE).empty());
}

TEST_F(HudButtonTest, PauseNeedsItsButton)
{
    makeSet();
    Layouts layouts = defaultLayouts();
    // The BUTTON5 element lacks an ID, so load() fails, and the control then neither takes input
    // nor draws.
    layouts.pause = "<pause_button><BUTTON5 TEXTURE=\"pause.png\"/></pause_button>"; // no ID
    writeLayouts(layouts);
    EXPECT_FALSE(set->control(Set::PAUSE)->load(documents));
    // Nothing to answer with: no input is taken, nothing is drawn.
    set->show();
    EXPECT_EQ(click(kPauseX, kPauseY), std::make_pair(0, 0));
    EXPECT_TRUE(drawOf(Set::PAUSE).empty());
}

// ---- store button -----------------------------------------------------------------------

TEST_F(HudButtonTest, StoreTakesTheHintButtonsTurnWhenNoHintIsLeft)
{
    loadedSet();
    frames(10);
    // With no hint left, the store button slides in where the hint button was and draws its 30x30
    // cell.
    EXPECT_EQ(drawOf(Set::STORE), Strings{"150x30 at 522,212 30x30"});
    // The store answers the press with -109 and the release with 0, unlike pause, which answers
    // both. The Shop window appears on the next frame.
    EXPECT_EQ(click(kStoreX, kStoreY), std::make_pair(-109, 0));
    EXPECT_EQ(sounds, Strings{"btnclick"});
    frame();
    EXPECT_EQ(shownWindows(), Strings{"Shop"});
}

TEST_F(HudButtonTest, StorePressesThatDoNothing)
{
    struct Case {
        const char* what;
        int count;
        bool blocked;
        int x, y;
    };
    // Each case breaks one condition: no hint left, no block, and a press on the button (20 px to
    // the side is off it).
    const Case cases[] = {
        {"hints left", 2, false, kStoreX, kStoreY},
        {"blocked", 0, true, kStoreX, kStoreY},
        {"beside it", 0, false, kStoreX + 20, kStoreY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadedSet();
        set->setHintCount(uint32_t(c.count));
        set->onCommand({"store", "is_block", c.blocked ? "true" : "false"});
        frames(10);
        EXPECT_EQ(click(c.x, c.y), std::make_pair(0, 0));
        EXPECT_TRUE(sounds.empty());
        frame();
        EXPECT_TRUE(shownWindows().empty());
    }
}

TEST_F(HudButtonTest, StoreWithoutItsWindowTakesNothing)
{
    writeLayouts(defaultLayouts());
    gcControlLinks bare = links();
    // With no windows link, the lone store button still plays its click sound but does not take
    // the press.
    bare.windows = nullptr;
    gcControl_ButtonStore lone(bare);
    ASSERT_TRUE(lone.load(documents));
    lone.show();
    moveTo(kStoreX, kStoreY);
    lone.onMouseMove();
    input.onKeyDown(KCKey::LeftButton);
    EXPECT_EQ(lone.onMouseDown(KCKey::LeftButton), 0);
    EXPECT_EQ(sounds, Strings{"btnclick"});
}

TEST_F(HudButtonTest, StoreSlidesBelowItsPlaceByItsOwnHeight)
{
    loadedSet();
    set->setHintCount(2);
    frames(10);
    const float* at = store().button->transform->position;
    // Its hidden place is its shown y of 20 plus its 30 px height: 50. While hints are left it
    // sits there and draws nothing.
    EXPECT_FLOAT_EQ(store().hiddenPosition[1], 50.0f);
    EXPECT_FLOAT_EQ(at[0], 10.0f);
    EXPECT_FLOAT_EQ(at[1], 50.0f);
    EXPECT_TRUE(drawOf(Set::STORE).empty());
    set->setHintCount(0);
    frames(10);
    EXPECT_FLOAT_EQ(at[1], 20.0f);
    set->onCommand({"store", "visible", "false"});
    EXPECT_TRUE(drawOf(Set::STORE).empty());
}

// ---- reset-selection button --------------------------------------------------------------

TEST_F(HudButtonTest, ReleaseWithoutAStrokeOpensTheExplanation)
{
    loadedSet();
    // 0x10203040 is the idle tint, before any stroke.
    EXPECT_EQ(resetColor(), 0x10203040u);
    EXPECT_EQ(release(kNowhereX, kNowhereY), 0);
    frame();
    EXPECT_TRUE(shownWindows().empty());
    // With no stroke running, a release over the button is not taken and sends no code to the
    // delegate. It opens the GP_FeedBack_Reset window on the next frame instead.
    EXPECT_EQ(release(kResetX, kResetY), 0);
    frame();
    EXPECT_EQ(shownWindows(), Strings{"GP_FeedBack_Reset"});
    EXPECT_TRUE(delegate.codes.empty());

    // Its answer hides it and forgets the button.
    KCWindow* window = windows.find("GP_FeedBack_Reset");
    ASSERT_TRUE(window->buttonCallback);
    // The window's answer clears its own callback, so a later answer cannot reach the button
    // again.
    window->buttonCallback(1);
    EXPECT_FALSE(window->buttonCallback);
    frame();
    EXPECT_TRUE(shownWindows().empty());
}

TEST_F(HudButtonTest, TheExplanationMayAnswerAfterTheButtonIsGone)
{
    loadedSet();
    release(kResetX, kResetY);
    frame();
    // The set is destroyed while the window is still shown. Its callback must still be callable,
    // and it then leaves the window shown.
    set.reset();
    KCWindow* window = windows.find("GP_FeedBack_Reset");
    window->buttonCallback(1);
    frame();
    EXPECT_EQ(shownWindows(), Strings{"GP_FeedBack_Reset"});
}

TEST_F(HudButtonTest, AReleaseOverItDuringAStrokeResetsTheSelection)
{
    loadedSet();
    strokeBegins();
    EXPECT_TRUE(reset().active);
    frames(10);
    // Active after a stroke begins, the button tints to 0x80808080, and it brightens to 0xFFFFFFFF
    // only while the pointer is over it.
    EXPECT_EQ(resetColor(), 0x80808080u);

    move(kResetX, kResetY);
    EXPECT_TRUE(reset().highlighted);
    frames(10);
    EXPECT_EQ(resetColor(), 0xFFFFFFFFu);
    move(kNowhereX, kNowhereY);
    EXPECT_FALSE(reset().highlighted);
    frames(10);
    EXPECT_EQ(resetColor(), 0x80808080u);

    move(kResetX, kResetY);
    // A release over the active button is taken and sends code 4, the code the gameplay test shows
    // resetting the stroke. The button then goes back to its idle tint without opening the
    // explanation.
    EXPECT_EQ(release(kResetX, kResetY), -109);
    EXPECT_EQ(delegate.codes, Codes{4});
    EXPECT_FALSE(reset().active);
    EXPECT_FALSE(reset().highlighted);
    frames(10);
    EXPECT_EQ(resetColor(), 0x10203040u);
    frame();
    EXPECT_TRUE(shownWindows().empty());
}

TEST_F(HudButtonTest, AStrokeReleasedElsewhereLeavesTheButtonIdle)
{
    loadedSet();
    strokeBegins();
    // A key let go during the stroke does not end it; the mouse button does.
    EXPECT_EQ(release(kNowhereX, kNowhereY, KCKey::Space), 0);
    EXPECT_TRUE(reset().active);
    EXPECT_EQ(release(kNowhereX, kNowhereY), 0);
    EXPECT_FALSE(reset().active);
    EXPECT_TRUE(delegate.codes.empty());
    frames(10);
    EXPECT_EQ(resetColor(), 0x10203040u);
    // The next release over it, with no stroke, explains it again.
    EXPECT_EQ(release(kResetX, kResetY), 0);
    frame();
    EXPECT_EQ(shownWindows(), Strings{"GP_FeedBack_Reset"});
}

TEST_F(HudButtonTest, ResetSelectionBlockedIgnoresThePointer)
{
    loadedSet();
    // While blocked, the button ignores hover and release, stays active, and opens no window.
    set->onCommand({"reset_selection", "is_block", "true"});
    strokeBegins();
    move(kResetX, kResetY);
    EXPECT_FALSE(reset().highlighted);
    EXPECT_EQ(release(kResetX, kResetY), 0);
    EXPECT_TRUE(reset().active);
    EXPECT_TRUE(delegate.codes.empty());
    frame();
    EXPECT_TRUE(shownWindows().empty());
}

TEST_F(HudButtonTest, ResetSelectionCommands)
{
    loadedSet();
    set->onCommand({"reset_selection", "focus", "true"});
    EXPECT_TRUE(reset().highlighted);
    frames(10);
    EXPECT_EQ(resetColor(), 0xFFFFFFFFu);
    // "0" counts as a false focus flag, and a focus command with no flag changes nothing.
    set->onCommand({"reset_selection", "focus", "0"});
    EXPECT_FALSE(reset().highlighted);
    frames(10);
    EXPECT_EQ(resetColor(), 0x80808080u);
    set->onCommand({"reset_selection", "focus"}); // no flag: nothing
    // The "reset" command does what a release over it does during a stroke: it sends code 4 and
    // returns the button to idle.
    set->onCommand({"reset_selection", "reset"});
    EXPECT_EQ(delegate.codes, Codes{4});
    frames(10);
    EXPECT_EQ(resetColor(), 0x10203040u);
}

TEST_F(HudButtonTest, ResetSelectionWithoutASpriteStaysIdle)
{
    makeSet();
    Layouts layouts = defaultLayouts();
    // The layout has a background but no sprite. Without a sprite, the button never becomes
    // active, opens no explanation and draws nothing, even though the background is given.
    layouts.reset = "<reset_selection time=\"0.5\"><TRANSFORM auto_x=\"0.25\" auto_y=\"0.5\"/>"
                    "<background TEXTURE=\"bg.png\"/></reset_selection>";
    writeLayouts(layouts);
    ASSERT_TRUE(set->load(documents));
    set->show();
    EXPECT_FALSE(reset().hasSprite);
    strokeBegins();
    EXPECT_FALSE(reset().active);
    move(kResetX, kResetY);
    EXPECT_EQ(release(kResetX, kResetY), 0);
    frame();
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_TRUE(drawOf(Set::RESET_SELECTION).empty());
}

TEST_F(HudButtonTest, ResetSelectionDrawsItsBackgroundAndSpriteWhileVisible)
{
    loadedSet();
    // The default layout draws one 30x30 quad at 256,384, which holds the kResetX, kResetY point
    // at 270,400.
    EXPECT_EQ(drawOf(Set::RESET_SELECTION), Strings{"30x30 at 256,384 30x30"});
    set->onCommand({"reset_selection", "visible", "false"});
    EXPECT_TRUE(drawOf(Set::RESET_SELECTION).empty());
}

// ---- frames asked for ------------------------------------------------------------------

// Each control asks for a frame exactly when what it draws changes: the
// fill/cross box's hover frame as the pointer comes and goes, and after the
// clicks that switch the tool; the pause and store buttons' hover; nothing
// for a move that changes nothing.
TEST_F(HudButtonTest, EveryControlAsksForAFrameExactlyWhenItsLookChanges)
{
    using looktest::Look;
    using looktest::move;
    using looktest::Step;
    int x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(loadWithCheckBox(x, y));
    set->setHintCount(0);
    frames(20); // the store button has slid in

    looktest::Subject subject;
    // input applies the step's key or pointer state and its frame time. dispatch calls the
    // matching set handler, then zeroes the frame time, so only the step that carries a dt
    // advances animations. draw collects every control's quads and flushes them, and play compares
    // the looks before and after each step with what the step declares.
    subject.input = [&](const Step& s) {
        looktest::applyInput(input, s);
        g_frameDt = s.dt;
    };
    subject.dispatch = [&](const Step& s) {
        switch (s.what) {
        case Step::Move: set->onMouseMove(); break;
        case Step::Press: set->onKeyDown(s.key); break;
        case Step::Release: set->onInput(s.key); break;
        case Step::Update: set->update(); break;
        }
        g_frameDt = 0.0f;
    };
    subject.draw = [&] {
        forgetDraws();
        for (int32_t key : {Set::CHECK_MODE, Set::HINT, Set::PAUSE, Set::STORE, Set::RESET_SELECTION})
            set->draw(key);
        renderer->flush();
        return looktest::lookOf(backend->draws);
    };
    // Leaving a control the pointer was over changes its hover look, so this step is used to close
    // each row.
    const Step away = move(kNowhereX, kNowhereY, Look::Changes);
    struct Row {
        const char* control;
        std::vector<Step> steps;
    };
    // Each row moves onto a control, nudges within it, ticks time and leaves. For the check box,
    // each press and each release is expected to change the look. The reset button has no stroke
    // to show, so hovering it changes nothing.
    const Row rows[] = {
        {"fill/cross box",
         {move(kNowhereX, kNowhereY, Look::Stays), move(x, y, Look::Changes), move(x + 2, y + 1, Look::Stays),
          looktest::tick(0.2f, Look::Stays), away, move(x, y, Look::Changes), looktest::press(Look::Changes),
          looktest::release(Look::Changes), move(x + 1, y, Look::Stays), away, move(x, y, Look::Changes),
          looktest::press(Look::Changes), looktest::release(Look::Changes), move(x + 1, y, Look::Stays), away,
          move(kNowhereX + 1, kNowhereY, Look::Stays)}},
        {"pause", {move(kPauseX, kPauseY, Look::Changes), move(kPauseX + 1, kPauseY, Look::Stays),
                   looktest::tick(0.2f, Look::Stays), away}},
        {"store", {move(kStoreX, kStoreY, Look::Changes), move(kStoreX + 1, kStoreY, Look::Stays),
                   looktest::tick(0.2f, Look::Stays), away}},
        {"reset selection", {move(kResetX, kResetY, Look::Stays), move(kNowhereX, kNowhereY, Look::Stays)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        looktest::play(subject, row.steps);
    }
}

} // namespace
} // namespace hudtest
