/*
 * Plays whole levels through the playtest Rig to check how gcGameplay ends them: stars, records
 * and unlocks on a win, error counting and the loss windows, second chances, hints and bonus coin
 * effects. Each test builds a fresh Rig, starts a small one-row level from a pattern of '#' and
 * '.', and plays it with strokes or with pointAt, press and release followed by frames. It then
 * reads the gameplay's result, the player's stats, the pack list, the window queue and the event
 * strings that take() returns. take() gives the events since its last call, so a call before an
 * action clears what came earlier. Loss and offer windows are found by name and answered through
 * their confirm buttons, so those tests follow a fixed order: stroke, advance frames until the
 * window shows, answer, then advance again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GameplayRig.h"
#include "engine/ui/KCWindow.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_WLABEL.h"

using playtest::Rig;
using playtest::RigOptions;
using playtest::Strings;

namespace {

// Shorthands for the two mouse buttons. As the cases below show, a left stroke over a '#' cell or
// a right stroke over a '.' cell is right, and the opposite pairing counts as an error.
constexpr int32_t L = KCKey::LeftButton;
constexpr int32_t R = KCKey::RightButton;

// Compares whole entries, so a log line that only starts with the text does not match.
bool logged(const Strings& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// The window must be a confirm window that is already shown before a button is pressed. An ASSERT
// failure here returns only from this helper, so the calling test carries on and fails on its
// later expectations instead.
void answer(Rig& rig, const char* window, int32_t button)
{
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(rig.window(window));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->shown) << window;
    confirm->onButton(button);
}

// ---- win ------------------------------------------------------------------------

TEST(GameplayWin, StarsRecordsAndTheFinishWindow)
{
    // One stroke along row 0 with one button, from column c0 to column c1.
    struct Stroke {
        int32_t button;
        int c0, c1;
    };
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        int32_t errors;
        uint32_t storedStars;
        uint32_t stars;
    };
    // On "###..", filling columns 3 and 4 gives two errors. A wrong cross on cell 0 is one error,
    // and that cell still reveals its fill, so filling 1 to 2 completes the picture. The last case
    // stores 3 stars before a two-error win.
    const Case cases[] = {
        {"no error", {{L, 0, 2}}, 0, 0, 3},
        {"one error", {{R, 0, 0}, {L, 1, 2}}, 1, 0, 2},
        {"two errors", {{L, 3, 4}, {L, 0, 2}}, 2, 0, 1},
        {"a stored 3 stays", {{L, 3, 4}, {L, 0, 2}}, 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        KCPropertyMap& level = *rig.game.packList.currentLevel();
        level.setUInt("stars", c.storedStars);
        ASSERT_TRUE(rig.start(Rig::level(5, 1, "###..")));
        for (const Stroke& s : c.strokes)
            rig.stroke(s.button, s.c0, 0, s.c1, 0);
        gcGameplay& g = *rig.gameplay;
        EXPECT_TRUE(g.ended);
        EXPECT_TRUE(g.locked);
        EXPECT_EQ(g.result.errors, c.errors);
        EXPECT_EQ(gcGameplay::starsFor(c.errors), c.stars == 3 && c.storedStars == 3 ? 1u : c.stars);
        EXPECT_EQ(level.getUInt("stars"), c.stars);
        EXPECT_LT(level.getFloat("time"), 9999.0f);
        EXPECT_EQ(g.result.coins, 6);
        EXPECT_EQ(rig.game.player.stats.getInt("money"), 6);
        EXPECT_EQ(rig.game.player.stats.getInt("without_error_in_row"), c.errors == 0 ? 1 : 0);
        EXPECT_EQ(rig.game.player.stats.getInt("without_hint_in_row"), 1);
        // The records keep the time of the win; the level's clock runs on
        // while the level runs unpaused (the finish window pauses it).
        const float won = level.getFloat("time");
        EXPECT_GT(won, 0.0f);
        EXPECT_FLOAT_EQ(rig.game.player.stats.getFloat("level_time_min"), won);
        EXPECT_GE(g.result.time, won);
        const float time = g.result.time;
        // Five more frames move the result's clock but leave the stored win time unchanged.
        rig.frames(5);
        EXPECT_GT(g.result.time, time);
        EXPECT_FLOAT_EQ(level.getFloat("time"), won);
        // A win also opens the next level and writes a "save" entry to the log.
        EXPECT_TRUE(rig.game.packList.nextLevel()->getBool("is_open"));
        EXPECT_TRUE(logged(rig.game.log, "save"));
        // The finish window takes the level result, but it is not shown yet right after the
        // winning stroke; it waits for the end time checked in the next test.
        auto* finish = dynamic_cast<gcLevelResultReceiver*>(rig.window("GP_Finish"));
        ASSERT_NE(finish, nullptr);
        EXPECT_FALSE(rig.window("GP_Finish")->shown);
    }
}

// The trophy window is set before the level starts, so at the end the finish window queues behind
// it.
TEST(GameplayWin, EventsInOrderAndTheFinishWindowAfterTheEndTime)
{
    Rig rig;
    rig.game.trophyWindow = "Shop";  // a trophy announcement queued before it
    ASSERT_TRUE(rig.start(Rig::level(5, 1, "###..")));
    rig.pointAt(0, 0);
    rig.press(L);
    rig.pointAt(2, 0);
    rig.release(L);
    rig.take();
    rig.frames(4);  // 0.1 s apart: the three cells open in the first three frames
    // One event for each opened cell, carrying its column and row, then one listing the whole
    // stroke, then one more.
    EXPECT_EQ(rig.take(), (Strings{"18 0,0", "18 1,0", "18 2,0", "20 [0,0 1,0 2,0]", "5"}));
    // The last cell opened 0.2 s in; the finish waits "end_level_time" 1.5 + 3.0 s.
    rig.frames(44);
    // After 48 frames in all, nothing has fired and trophies are not yet checked. The next two
    // frames reach the end time, and the trophy check and one more event follow.
    EXPECT_EQ(rig.take(), Strings{});
    EXPECT_FALSE(logged(rig.game.log, "checkLevelTrophies"));
    rig.frames(2);
    EXPECT_EQ(rig.take(), (Strings{"trophies", "6"}));
    // Only the head of the window queue shows: the announcement is visible and the finish window
    // waits behind it.
    const auto& queue = rig.game.windows.windowQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]->name, "Shop");
    EXPECT_EQ(queue[1]->name, "GP_Finish");
    EXPECT_TRUE(rig.window("Shop")->shown);
    EXPECT_FALSE(rig.window("GP_Finish")->shown);
    // The end effect runs over the filled cells; the level stays ended.
    rig.frames(10);
    EXPECT_TRUE(rig.gameplay->ended);
    EXPECT_EQ(rig.take(), Strings{});
}

// With no finish window, the stars are still stored and nothing is queued even after 50 frames.
TEST(GameplayWin, WithoutAFinishWindowTheRecordsStand)
{
    RigOptions options;
    options.finish = false;
    Rig rig(options);
    ASSERT_TRUE(rig.start(Rig::level(5, 1, "###..")));
    rig.stroke(L, 0, 0, 2, 0);
    rig.frames(50);
    EXPECT_EQ(rig.game.packList.currentLevel()->getUInt("stars"), 3u);
    EXPECT_TRUE(rig.game.windows.windowQueue().empty());
}

TEST(GameplayWin, TheLastLevelOpensTheNextPack)
{
    struct Case {
        const char* name;
        const char* starLogic;
        const char* free;
        size_t pack, level;
        bool nextPackOpen, nextPackLocked;
    };
    // Pack 0's last level is index 2, and packs[1] is the next pack. A free edition opens that
    // pack but leaves its lock. With star logic on, 3 stars from level 0 are enough, so the
    // level's position does not matter.
    const Case cases[] = {
        {"next level only", "0", "0", 0, 1, false, true},
        {"last level opens the next pack", "0", "0", 0, 2, true, false},
        {"free edition keeps the lock", "0", "1", 0, 2, true, true},
        {"star logic: 3 stars reach the condition 3", "1", "0", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.game.edition.setString("pack_logic_stars", c.starLogic);
        rig.game.edition.setString("free", c.free);
        rig.game.packList.pack = c.pack;
        rig.game.packList.level = c.level;
        ASSERT_TRUE(rig.start(Rig::level(5, 1, "###..")));
        rig.stroke(L, 0, 0, 2, 0);
        playtest::TestPack& next = *rig.game.packList.packs[1];
        EXPECT_EQ(next.props.getBool("is_open"), c.nextPackOpen);
        EXPECT_EQ(next.props.getBool("is_lock"), c.nextPackLocked);
        EXPECT_EQ(next.levels[0].getBool("is_open"), c.nextPackOpen);
    }
}

TEST(GameplayWin, StarsOpenOnlyPacksOfTheWonPacksKind)
{
    // The main packs hold 3 stars, enough for the second main pack (which
    // was never offered them), and the tutorial pack is closed: a win in
    // the tutorial offers its stars to the tutorial pack alone.
    Rig rig;
    rig.game.edition.setString("pack_logic_stars", "1");
    // These 3 stars sit in main pack 0, which is not the pack being played.
    rig.game.packList.packs[0]->levels[0].setUInt("stars", 3);
    playtest::TestPack& tutorial = *rig.game.packList.packs[2];
    tutorial.props.setBool("is_open", false);
    tutorial.props.setBool("is_lock", true);
    // packs[2] is the tutorial pack in this rig, and the win is played there.
    rig.game.packList.pack = 2;
    rig.game.packList.level = 0;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, "###..")));
    rig.stroke(L, 0, 0, 2, 0);
    ASSERT_TRUE(rig.gameplay->ended);
    playtest::TestPack& main = *rig.game.packList.packs[1];
    EXPECT_FALSE(main.props.getBool("is_open"));
    EXPECT_FALSE(main.levels[0].getBool("is_open"));
    EXPECT_TRUE(tutorial.props.getBool("is_open"));
    EXPECT_FALSE(tutorial.props.getBool("is_lock"));

    // The tutorial's stars count for no main pack: a main win with one
    // mistake (2 stars) beside 6 tutorial stars leaves the pack of
    // condition 3 closed.
    Rig other;
    other.game.edition.setString("pack_logic_stars", "1");
    other.game.packList.packs[2]->levels[0].setUInt("stars", 3);
    other.game.packList.packs[2]->levels[1].setUInt("stars", 3);
    ASSERT_TRUE(other.start(Rig::level(5, 1, "###..")));
    // Filling the '.' at column 3 is one error, so the win that follows earns 2 stars.
    other.stroke(L, 3, 0, 3, 0);
    other.stroke(L, 0, 0, 2, 0);
    ASSERT_TRUE(other.gameplay->ended);
    EXPECT_EQ(other.game.packList.packs[0]->levels[0].getUInt("stars"), 2u);
    EXPECT_FALSE(other.game.packList.packs[1]->props.getBool("is_open"));
}

TEST(GameplayWin, TutorialCountsNoWrongCellAndWinsOnlyByARightStroke)
{
    Rig rig;
    rig.game.packList.pack = 2;
    // Pack 2 is the tutorial. On "#..", filling columns 0 to 1 opens cell 1 wrongly, yet the error
    // count stays 0. Only the right cross on column 2 ends the level.
    ASSERT_TRUE(rig.start(Rig::level(3, 1, "#..")));
    rig.stroke(L, 0, 0, 1, 0);  // the picture is complete, one cell wrong
    gcGameplay& g = *rig.gameplay;
    EXPECT_EQ(g.result.errors, 0);
    EXPECT_EQ(g.result.coins, 2);
    EXPECT_FALSE(g.ended);
    rig.stroke(R, 2, 0, 2, 0);
    EXPECT_TRUE(g.ended);
    auto* finish = rig.window("Tutorial_Finish");
    ASSERT_NE(finish, nullptr);
    rig.frames(50);
    // After 50 frames the tutorial's own finish window is shown in place of the usual one.
    EXPECT_TRUE(finish->shown);
    EXPECT_FALSE(rig.window("GP_Finish")->shown);
    // The tutorial keeps no streaks.
    EXPECT_EQ(rig.game.player.stats.getInt("without_error_in_row"), 0);
}

// The music group is set to 0.5 and drops to 0.1 while the win sound plays. It comes back once
// that sound's length has passed.
TEST(GameplayWin, MusicDucksWhileTheWinSoundPlays)
{
    Rig rig;
    auto group = pugi::xml_document();
    group.load_string("<sound><g name=\"music\"><a name=\"song\" path=\"x\"/></g></sound>");
    rig.game.sounds.loadGroup(group.first_child());
    KCSoundGroup* music = rig.game.sounds.findGroup("music");
    ASSERT_NE(music, nullptr);
    rig.game.sounds.setGroupVolume(music, 0.5f);
    ASSERT_TRUE(rig.start(Rig::level(5, 1, "###..")));
    rig.pointAt(0, 0);
    rig.press(L);
    rig.pointAt(2, 0);
    rig.release(L);
    rig.frames(3);
    EXPECT_FLOAT_EQ(music->volume, 0.1f);
    rig.frames(2);  // no "levelwin" data: its length is 0
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
}

// ---- errors and loss ------------------------------------------------------------

TEST(GameplayLoss, ErrorsCountPerWrongCellWhenTheStrokeEnds)
{
    // Columns 3 and 4 are '.', so filling them makes two wrong cells. They are counted only when
    // the stroke's last cell has opened.
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, "###..")));
    rig.pointAt(3, 0);
    rig.press(L);
    rig.pointAt(4, 0);
    rig.release(L);
    rig.take();
    rig.frame();
    EXPECT_EQ(rig.gameplay->result.errors, 0);  // one wrong cell open, the stroke is not done
    rig.frames(3);
    EXPECT_EQ(rig.gameplay->result.errors, 2);
    EXPECT_EQ(rig.take(), (Strings{"19 3,0", "19 4,0", "21 [3,0 4,0]"}));
    // An undo of the wrong stroke takes its errors back to 0.
    rig.gameplay->postCommand("process::undo");
    EXPECT_EQ(rig.gameplay->result.errors, 0);
    EXPECT_EQ(rig.take(), (Strings{"22 [3,0 4,0]"}));
}

TEST(GameplayLoss, TheErrorLimitLosesBeforeACompletePictureWins)
{
    struct Case {
        const char* name;
        bool secondChance;
        int32_t hearts;
        const char* window;
    };
    // With two allowed errors, filling all of "#.." loses even though the picture is complete. The
    // window depends on the options: a second-chance offer, a restart offer with hearts left, or
    // the empty-health window at the last heart.
    const Case cases[] = {
        {"second chance offered", true, 3, "Confirm_SecondChance"},
        {"restart offered", false, 3, "Confirm_Restart_Finish"},
        {"last heart lost", false, 1, "confirm_restart_health_is_empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigOptions options;
        options.secondChance = c.secondChance;
        Rig rig(options);
        rig.game.player.items["error"] = 2;
        rig.game.player.heartCount = c.hearts;
        ASSERT_TRUE(rig.start(Rig::level(3, 1, "#..")));
        rig.take();
        rig.stroke(L, 0, 0, 2, 0);
        Strings events = rig.take();
        // The last cell is lit again under the pointer once the stroke is let go.
        Strings expected{"9", "14 0,0 100", "15 0,0 100", "12 0,0 100", "13 0,0 100", "14 2,0 100",
                         "15 2,0 100", "14 2,0 100", "15 2,0 100", "18 0,0", "19 1,0", "19 2,0",
                         "21 [0,0 1,0 2,0]", "5"};
        // The window shows 2.0 s after the loss and pauses the level then.
        EXPECT_EQ(events, expected);
        gcGameplay& g = *rig.gameplay;
        EXPECT_TRUE(g.ended);
        EXPECT_TRUE(g.locked);
        // The loss does not pause at once. After 20 frames (2.0 s at 0.1 s a frame) the window
        // shows and the level is paused.
        EXPECT_FALSE(g.isPaused());
        EXPECT_EQ(rig.game.packList.currentLevel()->getUInt("stars"), 0u);
        EXPECT_EQ(rig.game.player.stats.getInt("fail_level_in_row"), 1);
        EXPECT_EQ(rig.game.log, (Strings{"loseHeart"}));
        rig.frames(20);
        EXPECT_TRUE(rig.window(c.window)->shown);
        EXPECT_TRUE(g.isPaused());
        EXPECT_EQ(rig.take(), (Strings{"7"}));
        // A locked board takes no press.
        rig.pointAt(0, 0);
        // A locked board returns 0 from a press.
        EXPECT_EQ(g.onMouseDown(L), 0);
    }
}

TEST(GameplayLoss, RestartWindowAnswers)
{
    struct Case {
        const char* name;
        int32_t hearts;
        bool inApp;
        int32_t button;
        bool restarted;
        bool shop;
    };
    // Only a yes with hearts left restarts. A yes at the last heart opens the shop only in an
    // in-app edition; every other answer leaves, which puts "levels" in the log.
    const Case cases[] = {
        {"restart: yes", 3, false, KCWindow_Confirm::ID_YES, true, false},
        {"restart: no", 3, false, KCWindow_Confirm::ID_NO, false, false},
        {"no hearts: yes, in-app", 1, true, KCWindow_Confirm::ID_YES, false, true},
        {"no hearts: yes", 1, false, KCWindow_Confirm::ID_YES, false, false},
        {"no hearts: no", 1, true, KCWindow_Confirm::ID_NO, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigOptions options;
        options.secondChance = false;
        Rig rig(options);
        // The gameplay is rebuilt after the edition is changed, so it is constructed with the
        // in-app setting, and it needs its clue style document again.
        if (c.inApp) {
            rig.game.edition.setString("inapp", "store.xml");
            rig.gameplay = std::make_unique<gcGameplay>(&rig.game, &rig.hub);
            rig.gameplay->process.setClueStyleDocument("numbers.xml");
        }
        rig.game.player.items["error"] = 1;
        rig.game.player.heartCount = c.hearts;
        ASSERT_TRUE(rig.start(Rig::level(3, 1, "#..")));
        // With one allowed error, filling the '.' at column 1 loses. The 25 frames then pass the
        // window's 2.0 s delay.
        rig.stroke(L, 1, 0, 1, 0);
        rig.frames(25);
        answer(rig, c.hearts > 1 ? "Confirm_Restart_Finish" : "confirm_restart_health_is_empty",
               c.button);
        rig.frames(3);
        EXPECT_EQ(rig.gameplay->isRunning() && !rig.gameplay->ended, c.restarted);
        EXPECT_EQ(logged(rig.game.log, "levels"), !c.restarted);
        EXPECT_EQ(rig.window("Shop")->shown, c.shop);
        if (c.restarted) {
            EXPECT_EQ(rig.gameplay->result.errors, 0);
        }
    }
}

TEST(GameplayLoss, SecondChanceAnswers)
{
    Rig rig;
    rig.game.player.items["error"] = 1;
    ASSERT_TRUE(rig.start(Rig::level(3, 1, "#..")));
    rig.stroke(L, 1, 0, 1, 0);
    rig.frames(25);
    gcGameplay& g = *rig.gameplay;

    // Buy: the offer to buy opens; a refused purchase offers the second chance again.
    answer(rig, "Confirm_SecondChance", KCWindow_Confirm::ID_THIRD);
    rig.frames(2);
    rig.game.hasSecondChanceItem = false;
    g.onSecondChanceAnswer(-1);
    rig.frames(2);
    answer(rig, "Confirm_SecondChanceBuy", KCWindow_Confirm::ID_YES);
    rig.frames(25);
    EXPECT_TRUE(logged(rig.game.log, "purchase second_chance"));
    EXPECT_TRUE(rig.window("Confirm_SecondChance")->shown);

    // A bought second chance continues with no errors.
    rig.game.hasSecondChanceItem = true;
    g.onSecondChanceAnswer(-1);
    rig.frames(2);
    answer(rig, "Confirm_SecondChanceBuy", KCWindow_Confirm::ID_YES);
    rig.take();
    const int deleted = rig.view.deleted;
    // Buying the second chance unlocks the board, clears the errors on both the gameplay and the
    // view, and takes one item off the view.
    g.postCommand("buy::secondchance");
    EXPECT_FALSE(g.ended);
    EXPECT_FALSE(g.locked);
    EXPECT_EQ(g.result.errors, 0);
    EXPECT_EQ(rig.view.errorCount, 0);
    EXPECT_EQ(rig.view.deleted, deleted + 1);
    rig.frame();
    EXPECT_EQ(rig.take(), (Strings{"11 secondchance", "8"}));
    // Errors forgiven are not taken back by an undo.
    g.postCommand("process::undo");
    EXPECT_EQ(g.result.errors, 0);
    // The level plays on and is won.
    rig.stroke(L, 0, 0, 0, 0);
    EXPECT_TRUE(g.ended);
    EXPECT_EQ(rig.game.packList.currentLevel()->getUInt("stars"), 3u);
}

// The offer to buy the second chance: its price as the store or the coins
// give it, the coin before a price in coins, and too few coins said and
// not to be spent.
TEST(GameplayLoss, TheSecondChanceOfferShowsItsPriceAndWhetherTheCoinsReach)
{
    struct Case {
        const char* what;
        int32_t coinPrice;  // -1: sold through a store
        float money;
        bool coin, tooFew, buyEnabled;
    };
    // "Just enough" checks the boundary: money equal to the price still enables the buy button.
    // Money below the price shows the too-few label and disables it.
    const Case cases[] = {
        {"through a store", -1, 0.0f, false, false, true},
        {"coins enough", 50, 80.0f, true, false, true},
        {"coins just enough", 50, 50.0f, true, false, true},
        {"coins too few", 50, 33.0f, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.game.player.items["error"] = 1;
        rig.game.secondChanceCoins = c.coinPrice;
        rig.game.player.setStatistic("money", c.money);
        ASSERT_TRUE(rig.start(Rig::level(3, 1, "#..")));
        rig.stroke(L, 1, 0, 1, 0);
        rig.frames(25);
        // Declining the second chance opens the buy offer, whose widgets are read by child id.
        answer(rig, "Confirm_SecondChance", KCWindow_Confirm::ID_NO);
        rig.frames(2);
        KCWindow* offer = rig.window("Confirm_SecondChanceBuy");
        ASSERT_TRUE(offer->shown);
        auto* price = dynamic_cast<KEV::KC_GUI_WLABEL*>(offer->gui->root->findChild(1));
        auto* buy = dynamic_cast<KEV::KC_GUI_BUTTON5*>(offer->gui->root->findChild(3));
        ASSERT_NE(price, nullptr);
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(price->text(), L"TEST");
        EXPECT_EQ(offer->gui->root->findChild(7)->visible, c.coin);
        EXPECT_EQ(offer->gui->root->findChild(8)->visible, c.tooFew);
        EXPECT_EQ(buy->state != KEV::KC_GUI_BUTTON5::DISABLED, c.buyEnabled);
        // Declined, the offer of the second chance is back at once.
        answer(rig, "Confirm_SecondChanceBuy", KCWindow_Confirm::ID_NO);
        rig.frames(2);
        EXPECT_TRUE(rig.window("Confirm_SecondChance")->shown);
        // The returning offer has no show delay, unlike the 2.0 s wait after the loss.
        EXPECT_EQ(rig.window("Confirm_SecondChance")->showDelay, 0.0f);
    }
}

TEST(GameplayLoss, ASecondChanceWithACompletePictureWinsAtOnce)
{
    Rig rig;
    rig.game.player.items["error"] = 2;
    ASSERT_TRUE(rig.start(Rig::level(3, 1, "#..")));
    // The picture is complete and the two wrong cells reach the limit, so the level is lost.
    // Buying the second chance then clears the errors, and the complete picture wins at once.
    rig.stroke(L, 0, 0, 2, 0);
    rig.frames(25);
    rig.take();
    rig.gameplay->postCommand("buy::secondchance");
    EXPECT_EQ(rig.take(), (Strings{"11 secondchance", "5"}));
    EXPECT_TRUE(rig.gameplay->ended);
    EXPECT_EQ(rig.game.packList.currentLevel()->getUInt("stars"), 3u);
}

TEST(GameplayLoss, SecondChanceYesRestartsOrOffersHeartsAndNoLeaves)
{
    struct Case {
        int32_t answer;
        int32_t hearts;
        bool restarted;
        const char* window;
    };
    // Answers are passed straight to the handler: 1 with hearts restarts, 1 at the last heart
    // offers hearts, and 0 leaves through the fade transition.
    for (const Case& c : {Case{1, 3, true, nullptr}, Case{1, 1, false, "confirm_restart_health_is_empty"},
                          Case{0, 3, false, "Fade_Transition"}}) {
        SCOPED_TRACE(std::to_string(c.answer) + " " + std::to_string(c.hearts));
        Rig rig;
        rig.game.player.items["error"] = 1;
        rig.game.player.heartCount = c.hearts;
        ASSERT_TRUE(rig.start(Rig::level(3, 1, "#..")));
        rig.stroke(L, 1, 0, 1, 0);
        rig.frames(25);
        rig.gameplay->onSecondChanceAnswer(c.answer);
        EXPECT_EQ(rig.gameplay->isRunning() && !rig.gameplay->ended, c.restarted);
        if (c.window) {
            rig.frames(1);
            // Leaving may already have reached the level list, so a "levels" log entry is accepted
            // instead of the window.
            EXPECT_TRUE(rig.window(c.window)->shown || logged(rig.game.log, "levels"));
        }
    }
}

// ---- hints -------------------------------------------------------------------------

TEST(GameplayHints, AHintFliesToACellAndOpensIt)
{
    // The level starts with one hint available. Using it locks the board and takes the hint from
    // the result and the controls at once. The cell opens after the flight, 20 frames later.
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, "###..")));
    gcGameplay& g = *rig.gameplay;
    ASSERT_EQ(g.result.hintsAvailable, 1u);
    rig.pointAt(3, 0);
    rig.press(L);  // a stroke in progress is dropped by the landing
    rig.take();
    rig.controls.pressHint();
    EXPECT_EQ(rig.take(), (Strings{"23"}));
    EXPECT_TRUE(g.locked);
    EXPECT_EQ(g.result.hintsUsed, 1);
    EXPECT_EQ(g.result.hintsAvailable, 0u);
    EXPECT_EQ(rig.controls.hintCount, 0);
    EXPECT_EQ(g.onMouseDown(L), 0);
    rig.frames(20);
    EXPECT_FALSE(g.locked);
    EXPECT_FALSE(g.process.selecting);
    // The landing ends the pressed stroke, so nothing is still being selected.
    EXPECT_TRUE(g.process.list(gcProcess::LIST_SELECTION).empty());
    Strings events = rig.take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "24");
    EXPECT_EQ(events[1].substr(0, 3), "18 ");
    EXPECT_EQ(events[2].substr(0, 3), "20 ");
    EXPECT_EQ(rig.game.player.stats.getInt("hint_use"), 1);
    // The use counts toward the player's statistic, which is checked against the achievement and
    // awards it.
    EXPECT_TRUE(logged(rig.game.log, "check achievements_txt_hints01_name hint_use=1"));
    EXPECT_TRUE(logged(rig.game.log, "award achievements_txt_hints01_name"));
    EXPECT_FLOAT_EQ(g.hintAnimation.transform->position[0], 900.0f);
    EXPECT_FLOAT_EQ(g.hintAnimation.transform->position[1], 700.0f);
    // The hint went into the undo history.
    g.postCommand("process::undo");
    EXPECT_EQ(rig.take().back().substr(0, 3), "22 ");
}

// A cross over columns 1 to 4 and a fill on column 0 settle every cell, so useHint finds no
// candidate and does nothing.
TEST(GameplayHints, NoCandidateNoHint)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(5, 1, "#....")));
    rig.stroke(R, 1, 0, 4, 0);
    rig.stroke(L, 0, 0, 0, 0);
    rig.take();
    rig.gameplay->useHint();
    EXPECT_EQ(rig.take(), Strings{});
    EXPECT_EQ(rig.gameplay->result.hintsUsed, 0);
}

// Filling the seven cells one at a time, the running total of hints earned is 0,1,2,2,3,4,4. One
// is added at the second, third, fifth and sixth cell, and none is used, so all four are
// available.
TEST(GameplayHints, HintsAreEarnedByProgressOncePerStep)
{
    Rig rig;
    rig.game.player.items["hint_start"] = 0;
    ASSERT_TRUE(rig.start(Rig::level(7, 1, "#######")));
    std::vector<int32_t> awarded;
    for (int c = 0; c < 7; ++c) {
        rig.stroke(L, c, 0, c, 0);
        awarded.push_back(rig.gameplay->result.hintsAwarded);
    }
    EXPECT_EQ(awarded, (std::vector<int32_t>{0, 1, 2, 2, 3, 4, 4}));
    EXPECT_EQ(rig.gameplay->result.hintsAvailable, 4u);
    EXPECT_EQ(rig.controls.hintCount, 4);
}

TEST(GameplayHints, AMaximumBelowZeroEarnsNone)
{
    Rig rig;
    ASSERT_TRUE(rig.start(Rig::level(7, 1, "#######")));
    // A negative maximum set by command means filling the whole row earns no hints.
    rig.gameplay->postCommand("max_hint::-1");
    rig.stroke(L, 0, 0, 6, 0);
    EXPECT_EQ(rig.gameplay->result.hintsAwarded, 0);
}

TEST(GameplayHints, InAppHintsAreNotCounted)
{
    Rig rig;
    rig.game.edition.setString("inapp", "store.xml");
    rig.gameplay = std::make_unique<gcGameplay>(&rig.game, &rig.hub);
    rig.gameplay->process.setClueStyleDocument("numbers.xml");
    // An in-app gameplay earns nothing even with a maximum of 4, and using a hint leaves both the
    // used and available counts as they were.
    rig.gameplay->configured.maxHints = 4;
    ASSERT_TRUE(rig.start(Rig::level(7, 1, "#######")));
    rig.gameplay->result.hintsAvailable = 2;
    rig.gameplay->useHint();
    rig.frames(20);
    EXPECT_EQ(rig.gameplay->result.hintsUsed, 0);
    EXPECT_EQ(rig.gameplay->result.hintsAvailable, 2u);
    rig.stroke(L, 0, 0, 6, 0);
    EXPECT_EQ(rig.gameplay->result.hintsAwarded, 0);
}

// ---- bonuses -------------------------------------------------------------------------

TEST(GameplayBonus, ABonusCellPaysAtOnceAndTheCounterWhenItsEffectShows)
{
    // Cell 0 is marked as a bonus. Its coins enter the result as soon as the cell opens, but the
    // view's counter keeps its old value until the effect's text shows.
    Rig rig;
    playtest::LevelSpec spec = Rig::level(3, 1, "#..");
    spec.bonuses = "1";
    ASSERT_TRUE(rig.start(spec));
    gcGameplay& g = *rig.gameplay;
    gcElement* cell = g.process.cellAt(0, 0);
    ASSERT_TRUE(cell->bonus);
    const float x = cell->centreX();
    const float y = cell->centreY();
    rig.pointAt(0, 0);
    rig.press(L);
    rig.release(L);
    // Opening takes a frame or two, so the test waits up to five frames for the coins.
    for (int i = 0; i < 5 && g.result.coins == 0; ++i)
        rig.frame();
    EXPECT_EQ(g.result.coins, 12);
    EXPECT_EQ(rig.view.coins, 2);

    // Placed at the cell: the coin plays there with its trail, no text yet.
    ASSERT_EQ(g.bonusEffects.size(), 1u);
    GG_EFFECT_BONUS& effect = *g.bonusEffects.front();
    EXPECT_FLOAT_EQ(effect.animation.transform->position[0], x);
    EXPECT_FLOAT_EQ(effect.animation.transform->position[1], y);
    EXPECT_TRUE(effect.animation.playing);
    EXPECT_TRUE(effect.particles.system.active);
    EXPECT_EQ(effect.textShown, 0);
    EXPECT_EQ(g.effectQueues.size(), 1u);

    // The "money" animation (4 frames at 8 per second: 0.5 s) plays out;
    // then the amount shows and the counter takes it, not before.
    int frames = 0;
    while (!effect.textShown && frames < 20) {
        EXPECT_EQ(rig.view.coins, 2);
        rig.frame();
        ++frames;
    }
    // Half a second at 0.1 s a frame is about five frames, so four to six are accepted.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 6);
    EXPECT_EQ(rig.view.coins, 12);
    EXPECT_EQ(effect.textShown, 1);
    EXPECT_EQ(effect.text, L"+10");
    EXPECT_FLOAT_EQ(effect.textTransform.position[0], x);
    EXPECT_FLOAT_EQ(effect.textTransform.position[1], y - 10.0f);

    // It moves off and fades over the motion's time, then it is gone.
    rig.frames(2);
    ASSERT_EQ(g.bonusEffects.size(), 1u);
    EXPECT_LT(effect.textTransform.position[1], y - 10.0f);
    EXPECT_GT(effect.textTransform.position[1], y - 50.0f);
    // The top byte of the colour fades while the low 24 bits stay fixed.
    const uint32_t alpha = effect.style.color >> 24;
    EXPECT_GT(alpha, 0u);
    EXPECT_LT(alpha, 0xFFu);
    EXPECT_EQ(effect.style.color & 0x00FFFFFFu, 0x00F0A040u);
    // Four more frames finish the motion. The effect and its queue are removed, and the counter
    // keeps the paid amount.
    rig.frames(4);
    EXPECT_TRUE(g.bonusEffects.empty());
    EXPECT_TRUE(g.effectQueues.empty());
    EXPECT_EQ(rig.view.coins, 12);
    EXPECT_EQ(rig.game.player.stats.getInt("money"), 12);
}

// Two bonus cells are opened so that two effects are in flight. Releasing and resetting the level
// keeps them, and only a restart drops them together with their queues.
TEST(GameplayBonus, EffectsInFlightGoWithTheLevel)
{
    Rig rig;
    playtest::LevelSpec spec = Rig::level(3, 1, "##.");
    spec.bonuses = "2";
    ASSERT_TRUE(rig.start(spec));
    gcGameplay& g = *rig.gameplay;
    rig.pointAt(0, 0);
    rig.press(L);
    rig.pointAt(1, 0);
    rig.release(L);
    for (int i = 0; i < 5 && g.bonusEffects.size() < 2; ++i)
        rig.frame();
    ASSERT_EQ(g.bonusEffects.size(), 2u);
    // Hidden and shown again with the level, they stay in flight.
    g.releaseLevel();
    g.resetState();
    EXPECT_EQ(g.bonusEffects.size(), 2u);
    // A restart drops them with their steps.
    g.restart();
    EXPECT_TRUE(g.bonusEffects.empty());
    EXPECT_TRUE(g.effectQueues.empty());
}

} // namespace
