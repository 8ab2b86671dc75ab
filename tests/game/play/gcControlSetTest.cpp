/*
 * Tests gcControlSet, the HUD's set of five controls kept under the keys 0 to 4 (check_mode, hint,
 * pause, store, reset_selection). The HudTest fixture builds a set (makeSet), writes layout
 * documents and loads them (loadedSet, writeLayouts), then drives it with commands, presses,
 * frames and the level-started event, recording delegate codes and sounds. Every walk over the set
 * follows ascending key order whatever order the controls were entered in: presses, releases,
 * updates and loads stop at the first control that answers anything but 0, while moves, shows and
 * hides reach every control. The tests also check how delegates are added and removed while they
 * are being told, and that the set may be remade from inside a control's own callback without
 * breaking the walk that is running.
 */
#include "HudFixtures.h"

#include "engine/core/TextSplit.h"
#include "engine/base/KCMessageBox.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/play/gcBoardEvent.h"
#include "game/play/gcControl_ButtonHint.h"
#include "game/play/gcControl_ButtonPause.h"
#include "game/play/gcControl_ButtonResetSelection.h"
#include "game/play/gcControl_ButtonStore.h"
#include "game/play/gcControl_CheckMode.h"

namespace hudtest {
namespace {

using Set = gcControlSet;

// Answers each control's blocked flag in the set's key order, so entry i belongs to key i; the
// cases below compare against five-entry vectors on that basis.
std::vector<bool> blockedFlags(const gcControlSet& set)
{
    std::vector<bool> out;
    for (const auto& [key, control] : set.controls)
        out.push_back(control->blocked);
    return out;
}

// Same as blockedFlags for the visible flag, again one entry per key in ascending key order.
std::vector<bool> visibleFlags(const gcControlSet& set)
{
    std::vector<bool> out;
    for (const auto& [key, control] : set.controls)
        out.push_back(control->visible);
    return out;
}

TEST_F(HudTest, CreateMakesTheFiveControlsInKeyOrder)
{
    gcControlSet& s = makeSet();
    std::vector<std::string> names;
    for (const auto& [key, control] : s.controls)
        names.push_back(std::to_string(key) + " " + control->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"0 check_mode", "1 hint", "2 pause", "3 store",
                                               "4 reset_selection"}));
    EXPECT_NE(s.checkMode(), nullptr);
    EXPECT_NE(s.hintButton(), nullptr);
    EXPECT_NE(s.storeButton(), nullptr);
    EXPECT_NE(dynamic_cast<gcControl_ButtonPause*>(s.control(Set::PAUSE)), nullptr);
    EXPECT_NE(dynamic_cast<gcControl_ButtonResetSelection*>(s.control(Set::RESET_SELECTION)),
              nullptr);
    // A key past the last control answers nullptr rather than failing.
    EXPECT_EQ(s.control(5), nullptr);

    // The gameplay reaches it through its narrow side.
    gcIControlSet& face = s;
    // Called through the gcIControlSet base, this still reaches the concrete hint button.
    face.setHintCount(1);
    EXPECT_EQ(s.hintButton()->hintCount, 1);
}

TEST_F(HudTest, LoadingPlacesEachControlFromTheGameArea)
{
    gcControlSet& s = loadedSet();
    struct Case {
        int key;
        float x, y;
    };
    // The expected positions are the layouts' relative pairs scaled by the game area: hint 0.5 and
    // 0.25 give 512 and 192, so the area is 1024 by 768, and pause's 0.9 and 0.1 give 921.6 and
    // 76.8.
    const Case cases[] = {
        {Set::CHECK_MODE, 0.0f, 0.0f}, // its tree places itself: no layout
        {Set::HINT, 512.0f, 192.0f},
        {Set::PAUSE, 921.6f, 76.8f},
        {Set::STORE, 512.0f, 192.0f},
        {Set::RESET_SELECTION, 256.0f, 384.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const KEV::KS_TRANSFORM3_AUTO& layout = s.control(c.key)->layout;
        EXPECT_FLOAT_EQ(layout.position[0], c.x);
        EXPECT_FLOAT_EQ(layout.position[1], c.y);
        EXPECT_TRUE(s.control(c.key)->shown);
    }
    EXPECT_FLOAT_EQ(s.control(Set::HINT)->layout.relX, 0.5f);
    EXPECT_FLOAT_EQ(s.control(Set::HINT)->layout.relY, 0.25f);

    // The relative pair places the control again when asked.
    gcControl_Base* pause = s.control(Set::PAUSE);
    // Zeroing the position first shows that relayout recomputes it from the stored relative pair,
    // not from what the load left behind.
    pause->layout.position[0] = pause->layout.position[1] = 0.0f;
    pause->relayout();
    EXPECT_FLOAT_EQ(pause->layout.position[0], 921.6f);
    EXPECT_FLOAT_EQ(pause->layout.position[1], 76.8f);

    // The background hangs under the layout; the mode switch's labels are
    // localised and its widget 0 is the check box.
    ASSERT_NE(s.control(Set::HINT)->background, nullptr);
    EXPECT_EQ(s.control(Set::HINT)->background->transform->parent, &s.control(Set::HINT)->layout);
    EXPECT_EQ(s.control(Set::PAUSE)->background, nullptr);
    gcControl_CheckMode* mode = s.checkMode();
    ASSERT_NE(mode->checkBox, nullptr);
    auto* label = dynamic_cast<KEV::KC_GUI_WLABEL*>(mode->container.root->findChild(5));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), L"Mode");

    auto* hint = s.hintButton();
    EXPECT_FLOAT_EQ(hint->speed, 0.5f);
    EXPECT_FLOAT_EQ(hint->delay, 3.0f);
    auto* reset = dynamic_cast<gcControl_ButtonResetSelection*>(s.control(Set::RESET_SELECTION));
    EXPECT_EQ(reset->beginColor, 0x10203040u);
    EXPECT_EQ(reset->midColor, 0x80808080u);
    EXPECT_EQ(reset->endColor, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(reset->time, 0.5f);
}

// A pause layout holding only a TRANSFORM fails pause's load; since the walk stops there,
// check_mode and hint have loaded while store and reset_selection keep their untouched defaults.
TEST_F(HudTest, LoadStopsAtTheFirstControlThatFails)
{
    makeSet();
    Layouts layouts = defaultLayouts();
    layouts.pause = "<pause_button><TRANSFORM auto_x=\"0.9\" auto_y=\"0.1\"/></pause_button>";
    writeLayouts(layouts);
    EXPECT_FALSE(set->load(documents));
    EXPECT_TRUE(set->checkMode()->loaded);
    EXPECT_FLOAT_EQ(set->hintButton()->speed, 0.5f);
    // Neither the store nor the reset-selection button read their layouts.
    EXPECT_EQ(set->storeButton()->button, nullptr);
    EXPECT_FLOAT_EQ(set->control(Set::STORE)->layout.position[0], 0.0f);
    EXPECT_FLOAT_EQ(set->control(Set::RESET_SELECTION)->layout.position[0], 0.0f);

    // The mode switch loads only once, so a second load fails at once.
    writeLayouts(defaultLayouts());
    // Now even the good layouts fail at key 0, because the already-loaded mode switch refuses a
    // second load; the store button therefore still has no button.
    EXPECT_FALSE(set->load(documents));
    EXPECT_EQ(set->storeButton()->button, nullptr);
}

TEST_F(HudTest, AnUnreadableLayoutIsAFatalLoadErrorNamingItsEntry)
{
    makeSet();
    Layouts layouts = defaultLayouts();
    layouts.hint = "<hint_button><broken";
    writeLayouts(layouts);
    // Runs in a child process: the message box sink prints caption and message to stderr so the
    // death matcher can find the entry's name, escaped as a regular expression, after the exit
    // with code 255.
    EXPECT_EXIT(
        {
            setMessageBoxSink([](const std::string& caption, const std::string& message) {
                fprintf(stderr, "%s|%s\n", caption.c_str(), message.c_str());
            });
            set->load(documents);
        },
        ::testing::ExitedWithCode(255), "gameplay\\.hint_button");
}

TEST_F(HudTest, CommandsBlockAndHideByName)
{
    struct Case {
        const char* command;
        std::vector<bool> blocked;
        std::vector<bool> visible;
    };
    // Vectors are indexed by key: 0 check_mode, 1 hint, 2 pause, 3 store, 4 reset_selection. The
    // cases show that "true", "1" and "7" all block, and that unknown names, missing flags and
    // unknown verbs change nothing.
    const std::vector<bool> none(5, false), all(5, true);
    const Case cases[] = {
        {"is_block::true", all, all},
        {"is_block::1", all, all},
        {"is_block::false", none, all},
        {"is_block", none, all}, // no flag: no command
        {"check_mode::is_block::true", {true, false, false, false, false}, all},
        {"pause::is_block::7", {false, false, true, false, false}, all},
        {"hint::visible::false", none, {true, false, true, true, true}},
        {"reset_selection::visible::0", none, {true, true, true, true, false}},
        {"nobody::is_block::true", none, all},
        {"hint::is_block", none, all},
        {"hint::jump::true", none, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A fresh set for each case, so no flag carries over from the previous command.
        makeSet();
        // All controls are blocked first here; otherwise "is_block::false" could not be told apart
        // from a command that does nothing.
        if (std::string(c.command) == "is_block::false")
            set->onCommand({"is_block", "true"});
        set->onCommand(splitByString(c.command, "::"));
        EXPECT_EQ(blockedFlags(*set), c.blocked);
        EXPECT_EQ(visibleFlags(*set), c.visible);
    }

    // A control also takes a whole command text addressed to it.
    makeSet();
    set->control(Set::HINT)->onCommandText("hint::visible::false");
    // The store ignores a command text addressed to hint, so only key 1 becomes hidden.
    set->control(Set::STORE)->onCommandText("hint::visible::false");
    EXPECT_EQ(visibleFlags(*set), (std::vector<bool>{true, false, true, true, true}));
}

TEST_F(HudTest, EveryLevelStartUnblocksTheControlsInTheirResetState)
{
    gcControlSet& s = loadedSet();
    s.onCommand({"is_block", "true"});
    s.onCommand({"check_mode", "tool", "false"});
    EXPECT_FALSE(s.isCheckMode());
    // Without these frames the switch would still refuse the change that the level start makes.
    frames(5); // the switch refuses a change while its knob still slides
    // Cleared so that only the level start's notification is counted below.
    delegate.codes.clear();

    hub.dispatch(LEVEL_STARTED);
    EXPECT_EQ(blockedFlags(s), std::vector<bool>(5, false));
    EXPECT_TRUE(s.isCheckMode());
    // The level start both unblocks every control and switches check mode back on, telling the
    // delegate code 0 exactly once.
    EXPECT_EQ(delegate.codes, (std::vector<int32_t>{0}));
}

TEST_F(HudTest, APressTakenByTheModeSwitchNeverReachesTheHintButton)
{
    makeSet();
    Layouts layouts = defaultLayouts();
    // The hint counter right over the switch at (100, 700).
    layouts.hint = "<hint_button><button_sprite TEXTURE=\"counter.png\"><POS>100 700</POS>"
                   "</button_sprite></hint_button>";
    writeLayouts(layouts);
    ASSERT_TRUE(set->load(documents));
    set->show();
    set->setHintCount(1);
    delegate.codes.clear();

    // The mode switch, key 0, takes the press before the hint button under the same point: it
    // answers -109, tells the delegate 0, leaves check mode, and no hint sound plays.
    EXPECT_EQ(press(100, 700), -109);
    EXPECT_EQ(delegate.codes, (std::vector<int32_t>{0}));
    EXPECT_FALSE(set->isCheckMode());
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(set->hintButton()->blocked);

    // With the switch blocked the walk goes on to the hint button.
    set->onCommand({"check_mode", "is_block", "true"});
    frames(5);
    // Once the switch is blocked, the same press walks on to the hint button, which answers -109
    // as well and plays its sound.
    EXPECT_EQ(press(100, 700), -109);
    EXPECT_EQ(sounds, (std::vector<std::string>{"hint"}));
    EXPECT_FALSE(set->isCheckMode());

    // Nothing under the pointer: nobody takes it.
    EXPECT_EQ(press(600, 600), 0);
    EXPECT_EQ(release(600, 600), 0);
}

TEST_F(HudTest, DelegatesAreHeldOnceAndNullIsIgnored)
{
    gcControlSet& s = loadedSet();
    DelegateLog second;
    s.setDelegate(&delegate);
    s.setDelegate(nullptr);
    // Setting the fixture's delegate a second time adds no copy and nullptr is skipped, so each
    // control holds exactly the fixture's delegate and the second one.
    s.setDelegate(&second);
    for (const auto& [key, control] : s.controls)
        EXPECT_EQ(control->delegates.size(), 2u);

    s.onCommand({"check_mode", "tool", "true"});
    EXPECT_EQ(delegate.codes, (std::vector<int32_t>{0}));
    EXPECT_EQ(second.codes, (std::vector<int32_t>{0}));

    s.removeDelegate(&second);
    s.onCommand({"reset_selection", "reset"});
    // Here the codes equal the notifying control's key: the mode switch sends 0 and
    // reset_selection sends 4. The removed second delegate hears nothing more.
    EXPECT_EQ(delegate.codes, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(second.codes, (std::vector<int32_t>{0}));
}

TEST_F(HudTest, ADelegateAddedOrRemovedWhileTold)
{
    gcControlSet& s = loadedSet();
    DelegateLog second;
    // The first delegate adds a second and removes itself: the second is
    // heard from the next notification on, the first no longer.
    delegate.action = [&](int32_t) {
        s.setDelegate(&second);
        s.removeDelegate(&delegate);
    };
    s.onCommand({"check_mode", "tool", "true"});
    s.onCommand({"check_mode", "tool", "true"});
    EXPECT_EQ(delegate.codes, (std::vector<int32_t>{0}));
    // Each delegate was told exactly once: the second is not told during the notification that
    // added it, and the first is not told again after removing itself.
    EXPECT_EQ(second.codes, (std::vector<int32_t>{0}));
}

TEST_F(HudTest, TheSetMayBeReplacedFromInsideAControlsOwnCallback)
{
    gcControlSet& s = loadedSet();
    gcControl_Base* oldSwitch = s.control(Set::CHECK_MODE);
    // The mode switch's delegate remakes the set while the press walk runs.
    delegate.action = [&](int32_t) { s.create(this, &HudTest::onHint); };
    // The press walk still answers -109 after the set was remade under it; the new switch is a
    // fresh, unloaded control.
    EXPECT_EQ(press(100, 700), -109);
    EXPECT_NE(s.control(Set::CHECK_MODE), oldSwitch);
    EXPECT_FALSE(s.checkMode()->loaded);
    delegate.action = nullptr;

    // The hint function remakes it while the update walk runs the fly-out.
    writeLayouts(defaultLayouts());
    ASSERT_TRUE(s.load(documents));
    s.show();
    s.setHintCount(1);
    frames(10);
    hintAction = [&] { s.create(this, &HudTest::onHint); };
    // This press uses the hint; the onHint callback then remakes the set during a later update
    // walk, and the frames that follow must cope with the replaced controls.
    EXPECT_EQ(press(522, 212), -109);
    frames(10);
    // The hint was used exactly once, and the remade hint button starts unblocked.
    EXPECT_EQ(hintUses, 1);
    EXPECT_FALSE(s.hintButton()->blocked);
}

TEST_F(HudTest, IsCheckModeFollowsTheSwitchAndIsOnWithoutOne)
{
    makeSet();
    // With no check box, whether not loaded or loaded from a plain button, isCheckMode answers
    // true and the tool command cannot turn it off.
    EXPECT_TRUE(set->isCheckMode()); // not loaded: no check box
    Layouts layouts = defaultLayouts();
    layouts.checkMode = "<check_mode><BUTTON5 ID=\"0\" TEXTURE=\"pause.png\"/></check_mode>";
    writeLayouts(layouts);
    ASSERT_TRUE(set->load(documents));
    EXPECT_EQ(set->checkMode()->checkBox, nullptr);
    set->onCommand({"check_mode", "tool", "false"});
    EXPECT_TRUE(set->isCheckMode());

    gcControlSet& s = loadedSet();
    EXPECT_TRUE(s.isCheckMode());
    s.onCommand({"check_mode", "tool", "false"});
    EXPECT_FALSE(s.isCheckMode());
    // The knob must finish sliding before the switch accepts the next change.
    frames(5);
    s.onCommand({"check_mode", "tool", "true"});
    EXPECT_TRUE(s.isCheckMode());
}

TEST_F(HudTest, HintCountGoesToTheHintAndTheStoreButton)
{
    gcControlSet& s = loadedSet();
    s.setHintCount(3);
    EXPECT_EQ(s.hintButton()->hintCount, 3);
    EXPECT_EQ(s.storeButton()->hintCount, 3);
    // A count of 0 reaches both buttons as well.
    s.setHintCount(0);
    EXPECT_EQ(s.hintButton()->hintCount, 0);
    EXPECT_EQ(s.storeButton()->hintCount, 0);
}

// A control that answers what it is told and writes down each call.
class Probe : public gcControl_Base {
public:
    // Logs each call as its name followed by the key and returns the fixed answer; load reports
    // success only when that answer is 0.
    Probe(int key_, std::vector<std::string>& log_, int answer_)
        : gcControl_Base("probe" + std::to_string(key_), {}), key(key_), log(log_), answer(answer_)
    {
    }
    bool load(const KCPropertyMap&) override { return note("load") == 0; }
    int update() override { return note("update"); }
    int onMouseDown(int32_t) override { return note("down"); }
    int onMouseUp(int32_t) override { return note("up"); }
    int onMouseMove() override { return note("move"); }
    void show() override { note("show"); }
    void hide() override { note("hide"); }

    int note(const char* what)
    {
        log.push_back(std::string(what) + std::to_string(key));
        return answer;
    }
    int key;
    std::vector<std::string>& log;
    int answer;
};

TEST_F(HudTest, WalksGoInKeyOrderAndStopAtTheFirstAnswer)
{
    struct Case {
        std::vector<int> answers; // per key 0..4
        int result;
        std::vector<std::string> reached; // keys reached by down
    };
    // The walk's result is the first nonzero answer in key order, or 0, and the reached keys run
    // up to and including the one that answered. For {0, -109, 0, -109, 0} the walk stops at key
    // 1.
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 0, {"0", "1", "2", "3", "4"}},
        {{0, -109, 0, -109, 0}, -109, {"0", "1"}},
        {{-109, 0, 0, 0, 0}, -109, {"0"}},
        {{0, 0, 0, 0, 5}, 5, {"0", "1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        // Built without create, so the set holds only the probes and has no mode switch or hint
        // button.
        gcControlSet s(links());
        // Entered out of order: the walk follows the keys.
        for (int key : {4, 2, 0, 3, 1})
            s.controls[key] = std::make_unique<Probe>(key, log, c.answers[size_t(key)]);
        // Keeps the log entries that start with the given call name, strips the name to leave the
        // key, and clears the log so each walk is checked on its own.
        auto reached = [&](const char* what) {
            std::vector<std::string> keys;
            for (const std::string& entry : log)
                if (entry.rfind(what, 0) == 0)
                    keys.push_back(entry.substr(std::string(what).size()));
            log.clear();
            return keys;
        };
        EXPECT_EQ(s.onKeyDown(1), c.result);
        EXPECT_EQ(reached("down"), c.reached);
        EXPECT_EQ(s.onInput(1), c.result);
        EXPECT_EQ(reached("up"), c.reached);
        EXPECT_EQ(s.update(), c.result);
        EXPECT_EQ(reached("update"), c.reached);
        // Load stops at the first control that fails (any answer but 0).
        EXPECT_EQ(s.load(documents), c.result == 0);
        EXPECT_EQ(reached("load"), c.reached);
        // Moves, shows and hides reach every control whatever they answer.
        s.onMouseMove();
        EXPECT_EQ(reached("move").size(), 5u);
        s.show();
        EXPECT_EQ(reached("show"), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
        s.hide();
        EXPECT_EQ(reached("hide").size(), 5u);
        // Without a mode switch and a hint button, their questions have safe answers.
        EXPECT_TRUE(s.isCheckMode());
        s.setHintCount(2);
    }
}

TEST_F(HudTest, ShowAndHideReachEveryControl)
{
    // Hiding and then showing leaves every control shown, so both walks reach all five controls.
    gcControlSet& s = loadedSet();
    s.hide();
    for (const auto& [key, control] : s.controls)
        EXPECT_FALSE(control->shown);
    s.show();
    for (const auto& [key, control] : s.controls)
        EXPECT_TRUE(control->shown);
}

} // namespace
} // namespace hudtest
