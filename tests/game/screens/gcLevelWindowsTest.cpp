/*
 * Tests the three windows a level shows: the finish window with its result labels, pictures and
 * star animation; the in-level menu with its restart, leave, options and shop buttons and their
 * confirmations; and the start banner with its level number and tip. The fixture builds each
 * window from XML written in the test, plus the confirmation and plain windows those buttons open.
 * Each case picks a level with playing, drives buttons directly and lets frames pass with settle.
 * It then reads the game calls through calls(), which also drops them, so a bare calls() clears
 * earlier ones before the step under test.
 */
#include "GameScreensRig.h"

#include <set>

#include "engine/core/KCFrameTimer.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "game/screens/gcWindow_GameFinish.h"
#include "game/screens/gcWindow_GameMenu.h"
#include "game/screens/gcWindow_GameStart.h"

using namespace scrtest;

namespace {

// Widget ids shared with the finish settings: stars are 11 to 13 (star_one to star_three) and
// result pictures 14 to 16 (star_image_1 to star_image_3).
enum { STAR = 11, PICTURE = 14 };

class LevelWindowsTest : public GameScreensTest {
protected:
    LevelWindowsTest()
    {
        // The confirmations the finish and menu buttons ask through must exist, or there is no
        // window for answer to find.
        for (const char* name : {"Confirm_Restart_In_Finish", "Confirm_Restart_Level",
                                 "Confirm_Restart_Level_Tutor", "Confirm_Close_Lvl",
                                 "Confirm_Close_Lvl_Tutor"})
            confirm(name);
        // Menu buttons 4 and 5 open these two windows.
        for (const char* name : {"Options", "Shop"})
            plain(name);
        // Finish layout: buttons 1 to 3 stacked 30 px apart, labels 4 to 10 with only label 9
        // carrying the "level %d" format, then star and picture images interleaved.
        std::string gui = button(1) + button(2, 0, 30) + button(3, 0, 60);
        for (int id = 4; id <= 10; ++id)
            gui += label(id, id == 9 ? "level %d" : "");
        for (int i = 0; i < 3; ++i)
            gui += image(STAR + i) + image(PICTURE + i);
        finish = load<gcWindow_GameFinish>(
            "GP_Finish",
            windowFile("TWindow_GameFinish", "GP_Finish", gui,
                       "<settings>" + param("star_one", "11") + param("star_two", "12") +
                           param("star_three", "13") + param("star_image_1", "14") +
                           param("star_image_2", "15") + param("star_image_3", "16") +
                           param("star_time", "0.5") + param("star_frequency", "2") +
                           param("star_decay", "1") + param("star_amplitude", "0.2") +
                           "</settings>"));
        // The menu has five buttons, 1 to 5, stacked 30 px apart; ids outside that range match no
        // widget.
        menu = load<gcWindow_GameMenu>(
            "GP_Menu", windowFile("TWindow_GameMenu", "GP_Menu",
                                  button(1) + button(2, 0, 30) + button(3, 0, 60) +
                                      button(4, 0, 90) + button(5, 0, 120)));
    }

    gcWindow_GameStart* banner(const std::string& tips)
    {
        // Loaded on demand so each test chooses the tips; label 2 holds the number format and
        // label 3 the tip.
        return load<gcWindow_GameStart>(
            "GP_Start", windowFile("TWindow_GameStart", "GP_Start",
                                   button(1) + label(2, "level %d") + label(3),
                                   "<settings>" + tips + "</settings>"));
    }
    // Shows the finish window for a result, as the gameplay does.
    void win(const gcLevelResult& r)
    {
        // The result is kept in the fixture, so the pointer given to setResult stays valid after
        // win returns.
        result = r;
        finish->setResult(&result);
        windows().open("GP_Finish");
        settle(1);
    }
    // Answers the confirmation of that name (3 yes, 4 no).
    void answer(const std::string& name, int id)
    {
        auto* c = dynamic_cast<KCWindow_Confirm*>(windows().find(name));
        // An ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(c && c->shown) << name;
        c->onButton(id);
        settle();
    }

    gcLevelResult result;
    gcWindow_GameFinish* finish = nullptr;
    gcWindow_GameMenu* menu = nullptr;
};

} // namespace

TEST_F(LevelWindowsTest, FinishShowsTheResult)
{
    addPlayer(120);
    playing("pack_01.level2");
    // 3725 s is 1 h 2 min 5 s, the "01:02:05" label 8 shows.
    state().packs.currentPack->currentLevel->properties.setFloat("time", 3725.0f);
    ASSERT_EQ(finish->stars.size(), 3u);
    struct Case {
        int errors;
        int picture;  // the result picture shown
    };
    // Fewer errors show a later picture: 0 errors show picture 16, 1 shows 15 and 5 show 14.
    for (const Case& c : {Case{0, PICTURE + 2}, Case{1, PICTURE + 1}, Case{5, PICTURE}}) {
        SCOPED_TRACE(c.errors);
        gcLevelResult r;
        r.time = 75.4f;
        r.errors = c.errors;
        r.hintsUsed = 2;
        r.coins = 15;
        // Assigning into the member first keeps the pointer valid, as in win.
        finish->setResult(&(result = r));
        // 75.4 s shows as 1 min 15 s; the fraction is dropped.
        EXPECT_EQ(text(finish, 4), L"01:15");
        EXPECT_EQ(text(finish, 5), L"2");
        EXPECT_EQ(text(finish, 6), std::to_wstring(c.errors));
        EXPECT_EQ(text(finish, 7), L"15");
        EXPECT_EQ(text(finish, 8), L"01:02:05");
        EXPECT_EQ(text(finish, 9), L"level 2");
        EXPECT_EQ(text(finish, 10), L"120");
        for (int p = PICTURE; p < PICTURE + 3; ++p)
            EXPECT_EQ(visible(finish->gui.get(), p), p == c.picture) << p;
        // Only setResult ran, not an open, so no star is shown yet.
        for (int s = STAR; s < STAR + 3; ++s)
            EXPECT_FALSE(visible(finish->gui.get(), s));
    }
    // The number's format is the label's first text, not the last shown.
    playing("pack_01.level3");
    finish->setResult(&result);
    EXPECT_EQ(text(finish, 9), L"level 3");
    // Money is filled again at every show.
    gcScreens::currentPlayer()->statistics.setInt("money", 7);
    windows().open("GP_Finish");
    EXPECT_EQ(text(finish, 10), L"7");
    // Only the open above produced calls; the setResult calls before it added none.
    EXPECT_EQ(calls(), (Calls{"showAd finish_window", "command gameplay::pause"}));
}

TEST_F(LevelWindowsTest, FinishStarsPopOneAfterAnother)
{
    playing("pack_01.level1");
    for (int errors : {0, 1, 5}) {
        SCOPED_TRACE(errors);
        gcLevelResult r;
        r.errors = errors;
        win(r);  // the open ends in this frame: the stars are set off
        frame(0.01f);
        // With star_time 0.5, star s shows from s times 0.5 s after the open, and only for the
        // stars starCount grants for this many errors.
        const int earned = gcWindow_GameFinish::starCount(errors);
        // Star i shows from i x 0.5 s on, with its right (earned) half.
        for (int step = 0; step < 3; ++step) {
            for (int s = 0; s < 3; ++s) {
                const bool on = s < earned && s <= step;
                EXPECT_EQ(visible(finish->gui.get(), STAR + s), on) << "star " << s << " step " << step;
                auto* image = gcScreens::widgetAs<KEV::KC_GUI_IMAGE>(finish->gui.get(), STAR + s);
                if (on) {
                    EXPECT_FLOAT_EQ(image->animation.vertices[0].u, 0.5f);
                }
            }
            frame(0.5f);
        }
        // Hiding and settling between rounds lets the next win start its stars from nothing.
        finish->hide(true);
        settle();
    }
}

TEST_F(LevelWindowsTest, FinishWithoutEveryStarAnimatesNone)
{
    // Only two of the three star ids are given, so no star is animated, yet star_image_3 still
    // names picture 14.
    auto* w = load<gcWindow_GameFinish>(
        "Tutorial_Finish",
        windowFile("TWindow_GameFinish", "Tutorial_Finish", image(11) + image(14),
                   "<settings>" + param("star_one", "11") + param("star_two", "12") +
                       param("star_image_3", "14") + "</settings>"));
    EXPECT_TRUE(w->stars.empty());
    gcLevelResult r;
    w->setResult(&r);
    EXPECT_TRUE(visible(w->gui.get(), 14));  // the picture still shows
    windows().open("Tutorial_Finish");
    settle();
    EXPECT_TRUE(w->stars.empty());
}

TEST_F(LevelWindowsTest, FinishButtons)
{
    struct Case {
        const char* name;
        const char* level;
        int id;
        bool startWorks;
        Calls calls;
        bool stays;
    };
    const std::vector<Case> cases = {
        {"next level", "pack_01.level1", 1, true, {"startLevel pack_01.level2"}, false},
        {"next after the pack's last", "pack_01.level3", 1, true, {"showPacks"}, false},
        {"next after a tutorial's last", "tutorial_01.level2", 1, true, {"showTutorial"}, false},
        {"a next level that does not start", "pack_01.level2", 1, false, {"startLevel pack_01.level3"}, true},
        {"level list", "pack_01.level1", 3, true, {"showLevels 1"}, false},
        {"no such button", "pack_01.level1", 7, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playing(c.level);
        // calls() right after drops what opening the finish window reported, so only the button's
        // calls are compared.
        win(gcLevelResult());
        calls();
        // With startResult false the next level fails to start, and the finish window stays shown.
        game.startResult = c.startWorks;
        finish->onButton(c.id);
        settle();
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(shown("GP_Finish"), c.stays);
        EXPECT_FALSE(shown("Fade_Transition"));
        finish->hide(true);
        settle();
    }
}

TEST_F(LevelWindowsTest, FinishAsksBeforePlayingAgain)
{
    playing("pack_01.level1");
    // Button 2 always asks first; 3 (yes) restarts and closes the window, while 4 (no) and 5 leave
    // it shown with no call.
    for (int id : {4, 5, 3}) {
        SCOPED_TRACE(id);
        win(gcLevelResult());
        calls();
        finish->onButton(2);
        settle();
        answer("Confirm_Restart_In_Finish", id);
        EXPECT_EQ(calls(), id == 3 ? Calls{"command gameplay::restart"} : Calls{});
        EXPECT_EQ(shown("GP_Finish"), id != 3);
    }
}

TEST_F(LevelWindowsTest, MenuPausesAndOffersRestartOnlyWithAHeart)
{
    gcPlayer* player = addPlayer(0, 0);
    struct Case {
        const char* level;
        int hearts;
        bool enabled;
    };
    // Restart needs at least one heart outside a tutorial; in a tutorial it stays enabled with
    // none.
    for (const Case& c : {Case{"pack_01.level1", 0, false}, Case{"pack_01.level1", 1, true},
                          Case{"tutorial_01.level1", 0, true}}) {
        SCOPED_TRACE(c.level + std::to_string(c.hearts));
        playing(c.level);
        player->health.count = c.hearts;
        windows().open("GP_Menu");
        settle();
        EXPECT_EQ(calls(), Calls{"command gameplay::pause"});
        auto* restart = gcScreens::widgetAs<KEV::KC_GUI_BUTTON5>(menu->gui.get(), 2);
        EXPECT_EQ(restart->enabled, c.enabled);
        EXPECT_EQ(restart->state, c.enabled ? KEV::KC_GUI_BUTTON5::NORMAL : KEV::KC_GUI_BUTTON5::DISABLED);
        // Button 1 closes the menu, and closing resumes what opening paused.
        menu->onButton(1);
        settle();
        EXPECT_FALSE(shown("GP_Menu"));
        EXPECT_EQ(calls(), Calls{"command gameplay::resume"});
    }
}

TEST_F(LevelWindowsTest, MenuButtonsAndTheirConfirmations)
{
    addPlayer(0, 3);
    struct Case {
        const char* name;
        const char* level;
        int id;
        const char* confirmation;  // answered yes (3) when set
        bool free;
        Calls calls;
        const char* opened;
        bool menuStays;
    };
    const std::vector<Case> cases = {
        {"restart", "pack_01.level1", 2, "Confirm_Restart_Level", false,
         {"loseHeart", "command gameplay::restart"}, nullptr, false},
        {"restart in a tutorial", "tutorial_01.level1", 2, "Confirm_Restart_Level_Tutor", false,
         {"loseHeart", "command gameplay::restart"}, nullptr, false},
        {"leave", "pack_01.level1", 3, "Confirm_Close_Lvl", false, {"loseHeart", "showLevels 1"}, nullptr, false},
        {"leave, free edition", "pack_01.level1", 3, "Confirm_Close_Lvl", true,
         {"loseHeart", "showAd from_game_to_menu", "showLevels 1"}, nullptr, false},
        {"leave a tutorial", "tutorial_01.level1", 3, "Confirm_Close_Lvl_Tutor", false,
         {"loseHeart", "showLevels 1"}, nullptr, false},
        {"options", "pack_01.level1", 4, nullptr, false, {}, "Options", true},
        {"shop", "pack_01.level1", 5, nullptr, false, {}, "Shop", true},
        // The menu has these five buttons and answers no other id, whatever
        // window of the game a sixth could name.
        {"any other id", "pack_01.level1", 6, nullptr, false, {}, nullptr, true},
        {"any other id, negative", "pack_01.level1", -1, nullptr, false, {}, nullptr, true},
    };
    for (const char* other : {"GP_Help", "Help"})
        plain(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playing(c.level);
        // The free edition adds an ad between losing the heart and leaving for the level list.
        gcGameData::instance().editionSettings.setInt("free", c.free ? 1 : 0);
        windows().open("GP_Menu");
        settle();
        calls();
        menu->onButton(c.id);
        settle();
        if (c.confirmation) {
            // Declining changes nothing and takes no heart.
            answer(c.confirmation, 4);
            EXPECT_EQ(calls(), Calls{});
            EXPECT_TRUE(shown("GP_Menu"));
            // After a no, the same button asks again, so yes is tested on a fresh confirmation.
            menu->onButton(c.id);
            settle();
            answer(c.confirmation, 3);
        }
        EXPECT_EQ(calls(), c.calls);
        if (c.opened) {
            EXPECT_TRUE(shown(c.opened));
            gcScreens::hideIfShown(c.opened, true);
        }
        EXPECT_EQ(shown("GP_Menu"), c.menuStays);
        if (!c.opened && !c.confirmation) {
            // Only the menu itself is shown: the id opened nothing.
            EXPECT_EQ(windows().shownWindows().size(), 1u);
        }
        EXPECT_FALSE(shown("Fade_Transition"));
        gcScreens::hideIfShown("GP_Menu", true);
        settle();
    }
}

TEST_F(LevelWindowsTest, BannerShowsTheNumberAndATipThenResumesIntoTheTutorial)
{
    gcWindow_GameStart* w = banner(param("0", "tip_a") + param("1", "tip_b") + param("2", "tip_c"));
    playing("tutorial_01.level2");
    KCFrameTimer timer;
    KCFrameTimer* const previous = g_frameTimer;
    // The open reads the time from g_frameTimer, so the test's timer is installed just for it and
    // the previous one put back before settle.
    g_frameTimer = &timer;
    // With three tips, 1025555898 is divisible by 3, so tip 0, "tip_a", is chosen.
    timer.currentTime = 7;  // 7 x 1664525 + 1013904223 = 1025555898: even
    windows().open("GP_Start");
    g_frameTimer = previous;
    settle();
    EXPECT_EQ(text(w, 2), L"level 2");
    EXPECT_EQ(text(w, 3), L"tip_a");
    EXPECT_EQ(calls(), Calls{"command gameplay::pause"});
    EXPECT_TRUE(tutorial.steps.empty());
    // Button 2 adds no call of its own: after both buttons there is a single resume and a single
    // tutorial step.
    w->onButton(2);
    w->onButton(1);
    settle();
    EXPECT_FALSE(shown("GP_Start"));
    EXPECT_EQ(calls(), Calls{"command gameplay::resume"});
    EXPECT_EQ(tutorial.steps, (std::vector<std::string>{"tutorial_01.level2 0"}));
    // The format stays the label's first text.
    playing("pack_01.level3");
    windows().open("GP_Start");
    EXPECT_EQ(text(w, 2), L"level 3");
}

TEST_F(LevelWindowsTest, BannerTipChoice)
{
    struct Case {
        size_t tips;
        uint32_t time;
        int32_t index;
    };
    // The last tip is one of the choices too (index 3 of 4, index 1 of 2).
    for (const Case& c : {Case{0, 5, 0}, Case{1, 12345, 0}, Case{2, 99, 0}, Case{2, 0, 1},
                          Case{3, 7, 0}, Case{3, 0, 1}, Case{4, 0xFFFFFFFFu, 2}, Case{4, 0, 3},
                          Case{4, 4, 3}}) {
        // next is only printed on failure. Each expected index equals next modulo the tip count,
        // e.g. 4 tips at time 0 give 1013904223, remainder 3.
        const uint32_t next = c.time * 1664525u + 1013904223u;
        EXPECT_EQ(gcWindow_GameStart::tipIndex(c.tips, c.time), c.index) << c.tips << " " << next;
    }
    // Over many starts every tip shows.
    std::set<int32_t> seen;
    // Times 0 to 99 cover every index of three tips.
    for (uint32_t time = 0; time < 100; ++time)
        seen.insert(gcWindow_GameStart::tipIndex(3, time));
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
    // One tip: always "0"; none: no tip at all.
    gcWindow_GameStart* w = banner(param("0", "only"));
    windows().open("GP_Start");
    EXPECT_EQ(text(w, 3), L"only");
    w->hide(true);
    settle();
    // Empty settings leave no tip, and label 3 is emptied rather than kept from the last show.
    w->settings = KCPropertyMap();
    windows().open("GP_Start");
    EXPECT_EQ(text(w, 3), L"");
}
