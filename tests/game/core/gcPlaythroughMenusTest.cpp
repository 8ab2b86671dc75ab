// A person plays the menus: the real entry, headless, from a copy of the
// generated install folder, with the real windows, driven only by the mouse
// and the keyboard the way the message pump hands them to the game. A new
// profile plays every tutorial lesson through its arrow buttons and reads
// the trophy it earned; a profile with savings leaves a picture (a heart),
// buys a heart refill and an extra mistake in the shop, adds and deletes a
// second profile. Each time a second start from the same user folder finds
// it all.
#include "PlaythroughRig.h"

#include <pugixml.hpp>

#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/kit/KCPack.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "engine/ui/KC_GUI_PANEL.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "game/screens/gcPagesItem_Shop.h"
#include "game/screens/gcWindow_ConfirmEx.h"
#include "game/screens/gcWindow_TitleTop.h"
#include "game/screens/gcWindow_TrophyGet.h"
#include "engine/kit/G_TROPHY.h"

using namespace playtest;

namespace {


// The text of a pack card's score label.
std::string packScore(Player& p, const std::string& window, size_t index)
{
    KCPages* list = p.pagesOf(window);
    if (!list || index >= list->items.size()) {
        p.fail("no card " + std::to_string(index) + " in " + window);
        return {};
    }
    KCPagesItem& card = *list->items[index];
    auto* label = card.gui && card.gui->root
                      ? dynamic_cast<KEV::KC_GUI_WLABEL*>(card.gui->root->findChild(card.properties.getInt("gui_score")))
                      : nullptr;
    return label ? wideToUtf8(label->text()) : std::string("(no score label)");
}

bool stepShown(Player& p)
{
    for (KCWindow* window : p.windows().shownWindows())
        if (window->getName().rfind("Tutorial_", 0) == 0 && window->getName() != "Tutorial_Title" &&
            window->getName() != "Tutorial_Finish")
            return true;
    return false;
}

// Plays the running level to its end: the closed runs of filled cells, one
// stroke each, looked up afresh before each stroke.
bool strokeNext(Player& p)
{
    gcGameplay& play = p.game()->gameplay;
    if (!play.isRunning() || play.ended || play.paused || p.windows().findShown("Fade_Transition"))
        return false;
    std::deque<Player::Run> runs = closedRuns(p);
    if (runs.empty())
        return false;
    p.stroke(runs.front());
    return true;
}

class PlaythroughMenus : public Playthrough {};

// Plays tutorial lessons from the tutorial list: the lesson cards from the
// first given one, each through the arrows of its steps, the heart lesson's
// hint included, each finish window seen uncovered. Trophies announced on
// the way are read.
struct Lessons {
    std::vector<std::string> won;            // tutorial levels won
    std::vector<std::string> stepsClicked;   // step windows whose arrow was clicked
    std::vector<std::string> finishCovered;  // finish windows with something over them
    std::vector<std::pair<std::string, std::string>> trophies;  // title and bonus line
    size_t next = 0;                         // the card of the next lesson

    bool readTrophy(Player& p)
    {
        if (!p.settled("Trophy_Get"))
            return false;
        auto* get = dynamic_cast<gcWindow_TrophyGet*>(p.windows().findShown("Trophy_Get"));
        trophies.emplace_back(wideToUtf8(get->title), labelText(p, "Trophy_Get", 3));
        p.shoot("trophy " + std::to_string(trophies.size()));
        p.click(p.widget("Trophy_Get", 1));
        return true;
    }

    // One script step a lesson: each ends when its finish window is left.
    void play(Player& p, size_t first, size_t count)
    {
        next = first;
        for (size_t number = 1; number <= count; ++number)
            p.then("lesson " + std::to_string(first + number), [this, &p, number, first, count] {
                gcGameplay& play = p.game()->gameplay;
                if (readTrophy(p))
                    return false;
                if (p.settled("Tutorial_Finish")) {
                    if (stepShown(p))
                        finishCovered.push_back(play.levelName);
                    if (p.windows().shownWindows().front()->getName() != "Tutorial_Finish")
                        finishCovered.push_back(play.levelName + " under " +
                                                p.windows().shownWindows().front()->getName());
                    won.push_back(play.levelName);
                    p.shoot("finish " + std::to_string(won.size()));
                    // The batch's last lesson goes back to the level list
                    // unless it is the tutorial's last one.
                    const bool backToList = number == count && first + count < tutorialPictures().size();
                    p.click(p.widget("Tutorial_Finish", backToList ? 3 : 1));
                    return won.size() == number;
                }
                if (p.windows().findShown("Tutorial_Finish") || p.windows().findShown("Fade_Transition"))
                    return false;
                for (KCWindow* window : p.windows().shownWindows())
                    if (window->getName().rfind("Tutorial_", 0) == 0 && p.settled(window->getName()))
                        if (auto* arrow = dynamic_cast<KEV::KC_GUI_BUTTON5*>(window->gui->root->findChild(3))) {
                            stepsClicked.push_back(window->getName());
                            p.click(Player::centreOf(*arrow));
                            p.idle(20);
                            return false;
                        }
                if (p.settled("Tutorial") && !play.isRunning()) {
                    p.click(p.card("Tutorial", 0));
                    return false;
                }
                if (p.settled("Levels") && !play.isRunning()) {
                    p.click(p.card("Levels", int32_t(next++)));
                    return false;
                }
                // What the heart lesson asks for besides strokes: the hint.
                if (p.settled("Tutorial_heart_2")) {
                    const KEV::KS_TRANSFORM3_AUTO at =
                        p.game()->controls.hintButton()->buttonSprite.transform->getAbsolute();
                    p.click({at.position[0], at.position[1]});
                    p.idle(20);
                    return false;
                }
                strokeNext(p);
                return false;
            });
    }
};

TEST_F(PlaythroughMenus, FirstLessonsThroughTheirArrowsWithTheFinishUncovered)
{
    Player p;
    Bars atPacks, afterLessons;
    Lessons lessons;
    toThePacks(p, atPacks);
    p.then("to the tutorial", [&] {
        p.shoot("packs");
        p.click(p.widget("Sidebar", 8));
        return true;
    });
    lessons.play(p, 0, 2);
    p.then("level list", [&] {
        if (!p.settled("Levels") || !barsSettled(p) || p.game()->gameplay.isRunning())
            return false;
        p.idle(70);
        p.input([&] {
            afterLessons = readBars(p);
            onAppQuit(0);
        });
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    ASSERT_EQ(p.failure, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (auto& [name, shot] : p.shots)
        kevtest::saveFrame(shot, "menus_first_" + name);

    EXPECT_EQ(lessons.won, (std::vector<std::string>{"tutorial01 01_plus.xml", "tutorial01 02_heart.xml"}));
    // The first lesson's last step waits for its arrow before the result shows.
    EXPECT_EQ(lessons.stepsClicked, (std::vector<std::string>{"Tutorial_plus_3"}));
    EXPECT_TRUE(lessons.finishCovered.empty()) << lessons.finishCovered.front();
    // The hint of the heart lesson earns a trophy, announced in words.
    ASSERT_EQ(lessons.trophies.size(), 1u);
    EXPECT_EQ(lessons.trophies[0].first, "A little help");
    EXPECT_EQ(lessons.trophies[0].second, "Bonus: 10 coins");
    // The bars show what "players.xml" holds: the lessons' coins among them.
    EXPECT_EQ(atPacks.stars, "0");
    const SavedPlayers atExit = readPlayers(playersFile());
    ASSERT_TRUE(atExit.players.count(atExit.current));
    const Saved& saved = atExit.players.at(atExit.current);
    EXPECT_EQ(afterLessons.money, std::to_string(saved.money));
    EXPECT_EQ(afterLessons.hearts, std::to_string(saved.hearts));
    EXPECT_GT(std::stoi(afterLessons.money), std::stoi(atPacks.money));
}

TEST_F(PlaythroughMenus, LastLessonsEarnTheTrophyInWordsAndAllIsKeptAcrossARestart)
{
    fs::create_directories(userFolder());
    std::ofstream(playersFile()) << kHalfwayThroughTheTutorial;
    Player p;
    Bars atPacks;
    Lessons lessons;
    std::string tutorialScore, shownScore;
    toThePacks(p, atPacks);
    p.then("to the tutorial", [&] {
        p.click(p.widget("Sidebar", 8));
        return true;
    });
    p.then("tutorial score", [&] {
        if (!p.settled("Tutorial"))
            return false;
        shownScore = packScore(p, "Tutorial", 0);
        return true;
    });
    lessons.play(p, 2, 2);
    p.then("tutorial list", [&] {
        if (!p.settled("Tutorial"))
            return false;
        tutorialScore = packScore(p, "Tutorial", 0);
        p.shoot("tutorial list");
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    ASSERT_EQ(p.failure, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (auto& [name, shot] : p.shots)
        kevtest::saveFrame(shot, "menus_last_" + name);

    // The bars show what "players.xml" held at the start.
    EXPECT_EQ(atPacks.money, "125");
    EXPECT_EQ(atPacks.hearts, "5");
    EXPECT_EQ(atPacks.stars, "0");
    // Every lesson through its arrows, every finish uncovered; the card
    // counts the lessons won before and now.
    EXPECT_EQ(lessons.won, (std::vector<std::string>{"tutorial01 03_house.xml", "tutorial01 04_mushroom.xml"}));
    // The last lesson's panel stays while it is solved; its last step's
    // arrow shows the result instead of starting the game.
    EXPECT_EQ(lessons.stepsClicked, (std::vector<std::string>{"Tutorial_house_1", "Tutorial_mushroom_2"}));
    EXPECT_TRUE(lessons.finishCovered.empty()) << lessons.finishCovered.front();
    EXPECT_EQ(shownScore, "6/12");
    EXPECT_EQ(tutorialScore, "12/12");
    // The tutorial's trophy, in words: no raw key.
    ASSERT_EQ(lessons.trophies.size(), 1u);
    EXPECT_EQ(lessons.trophies[0].first, "Good student");
    EXPECT_EQ(lessons.trophies[0].second, "Bonus: 20 coins");
    const SavedPlayers atExit = readPlayers(playersFile());
    ASSERT_TRUE(atExit.players.count("ann"));
    EXPECT_TRUE(atExit.players.at("ann").passedTutorial);

    // The second start: the lessons, the trophy and the coins are kept.
    Player again;
    Bars kept;
    std::string keptScore;
    bool trophyKept = false;
    toThePacks(again, kept);
    again.then("tutorial list", [&] {
        if (again.settled("Packs")) {
            again.click(again.widget("Sidebar", 8));
            return false;
        }
        if (!again.settled("Tutorial"))
            return false;
        keptScore = packScore(again, "Tutorial", 0);
        if (KEV::G_TROPHY* trophy = again.state().trophies.find("achievements_txt_training01_name"))
            trophyKept = trophy->earned;
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(again), 100500);
    ASSERT_EQ(again.failure, "");
    EXPECT_EQ(keptScore, "12/12");
    EXPECT_TRUE(trophyKept);
    EXPECT_EQ(kept.money, std::to_string(atExit.players.at("ann").money));
    EXPECT_EQ(kept.hearts, "5");
}

// A profile with savings, as an earlier version of the game stored it
// (volumes on the old scale of 0 to 100).
const char* const kSavedProfile = R"(<?xml version="1.0" encoding="utf-8"?>
<Players current="ann">
	<player name="ann" sound_volume="50" music_volume="0.25" passed_tutorial="true" game_cursor="true" inapp_bought="false">
		<playeritems>
			<item name="error" count="3"/>
			<item name="hint_start" count="0"/>
			<item name="life" count="5"/>
		</playeritems>
		<levels>
			<level name="pack01.01_table"><param key="is_open" value="true"/></level>
		</levels>
		<health increment="false" count="5" countdown="0" time_refill_heart="900"/>
		<statistic>
			<param key="money" value="300"/>
			<param key="money_max" value="300"/>
		</statistic>
	</player>
</Players>
)";

TEST_F(PlaythroughMenus, HeartsShopAndProfilesShowWhatIsSavedAndAreKeptAcrossARestart)
{
    fs::create_directories(userFolder());
    {
        std::ofstream out(playersFile());
        out << kSavedProfile;
    }
    Player p;
    Bars atPacks, afterLeaving, afterShop;
    float soundVolume = -1.0f, musicVolume = -1.0f;

    toThePacks(p, atPacks);
    p.then("a picture", [&] {
        soundVolume = p.game()->player()->soundVolume;
        musicVolume = p.game()->player()->musicVolume;
        p.click(p.card("Packs", 0));
        return true;
    });
    bool left = false;
    p.then("leave it", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (p.settled("GP_Start")) {
            p.click(p.widget("GP_Start", 1));
            return false;
        }
        if (p.settled("Confirm_Close_Lvl")) {
            left = true;
            p.click(p.widget("Confirm_Close_Lvl", 3));
            return false;
        }
        if (p.settled("GP_Menu")) {
            p.click(p.widget("GP_Menu", 3));
            return false;
        }
        if (p.windows().findShown("Fade_Transition"))
            return false;
        if (p.settled("Levels") && !play.isRunning()) {
            if (left)
                return barsSettled(p);
            p.click(p.card("Levels", 0));
            return false;
        }
        if (play.isRunning() && !play.paused && !play.ended)
            p.click(pauseButton(p));
        return false;
    });
    p.then("shop", [&] {
        p.idle(70);
        p.input([&] {
            afterLeaving = readBars(p);
            p.click(p.widget("Sidebar", 6));
        });
        return true;
    });
    int bought = 0;
    p.then("buy", [&] {
        if (!p.settled("Shop"))
            return false;
        if (bought == 0) {
            p.shoot("shop");
            if (KCPagesItem* card = shopCard(p, "life_refill"))
                p.click(cardWidget(p, *card, 1));
        } else if (bought == 1) {
            if (KCPagesItem* card = shopCard(p, "error"))
                p.click(cardWidget(p, *card, 1));
        } else {
            p.click(p.widget("Shop", 1));
            p.idle(70);
            p.input([&] { afterShop = readBars(p); });
            return true;
        }
        ++bought;
        p.idle(10);
        return false;
    });
    SavedPlayers afterBuying;
    p.then("quit", [&] {
        if (p.windows().findShown("Shop"))
            return false;
        afterBuying = readPlayers(playersFile());
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    ASSERT_EQ(p.failure, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (auto& [name, shot] : p.shots)
        kevtest::saveFrame(shot, "menus_" + name);

    // The saved profile as it was meant: its coins and hearts on the bars,
    // its volumes as gains whichever scale the file used.
    EXPECT_EQ(atPacks.money, "300");
    EXPECT_EQ(atPacks.hearts, "5");
    EXPECT_FLOAT_EQ(soundVolume, 0.5f);
    EXPECT_FLOAT_EQ(musicVolume, 0.25f);
    // Leaving a picture took a heart; the refill gave them all back, the
    // extra mistake was paid for, and the bars and the file agree.
    EXPECT_EQ(afterLeaving.hearts, "4");
    EXPECT_EQ(afterLeaving.money, "300");
    EXPECT_EQ(afterShop.hearts, "5");
    EXPECT_EQ(afterShop.money, "120");
    const Saved& ann = afterBuying.players["ann"];
    EXPECT_EQ(ann.money, 120);
    EXPECT_EQ(ann.hearts, 5);
    EXPECT_EQ(ann.errors, 4);
    // Volumes are written on the one scale.
    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(playersFile().c_str()));
    EXPECT_STREQ(written.child("Players").child("player").attribute("sound_volume").value(), "0.5");

    // The second start: from the title's profile link, a second profile is
    // added and deleted through the confirmation that names it; then the
    // packs show what was kept.
    Player again;
    Bars kept;
    std::string deleteName;
    bool deleteFont = false;
    SavedPlayers withBob;
    toTheProfiles(again);
    again.then("add bob", [&] {
        if (!again.settled("Players"))
            return false;
        again.click(again.widget("Players", 5));
        return true;
    });
    again.then("name bob", [&] {
        if (!again.settled("Players_EditBox"))
            return false;
        again.type("bob");
        again.input([&] { again.click(again.widget("Players_EditBox", KCWindow_Editbox::ID_ACCEPT)); });
        return true;
    });
    again.then("delete bob", [&] {
        if (!again.settled("Players") || again.windows().findShown("Players_EditBox"))
            return false;
        withBob = readPlayers(playersFile());
        again.idle(5);
        again.input([&] { again.click(again.widget("Players", 6)); });
        return true;
    });
    again.then("confirm", [&] {
        if (!again.settled("Players_Confirm_Del"))
            return false;
        auto* confirm = dynamic_cast<gcWindow_ConfirmEx*>(again.windows().findShown("Players_Confirm_Del"));
        deleteName = wideToUtf8(confirm->extraText);
        deleteFont = confirm->font != nullptr;
        again.shoot("delete");
        again.click(again.widget("Players_Confirm_Del", 3));
        return true;
    });
    again.then("choose", [&] {
        if (again.windows().findShown("Players_Confirm_Del") || !again.settled("Players"))
            return false;
        again.click(again.widget("Players", 8));
        return true;
    });
    again.then("profiles closed", [&] { return !again.windows().findShown("Players"); });
    toThePacks(again, kept);
    again.then("quit", [] {
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(again), 100500);
    ASSERT_EQ(again.failure, "");
    EXPECT_EQ(again.current(), "end") << again.frames << " frames";
    for (auto& [name, shot] : again.shots)
        kevtest::saveFrame(shot, "menus_again_" + name);
    EXPECT_EQ(kept.money, "120");
    EXPECT_EQ(kept.hearts, "5");
    EXPECT_EQ(kept.stars, afterShop.stars);
    // The typed name replaced the one the name box offered; the deletion
    // named the profile, and only that one went.
    std::string added;
    for (const auto& [name, profile] : withBob.players)
        if (name != "ann")
            added = name;
    EXPECT_EQ(added, "bob");
    EXPECT_EQ(deleteName, added);
    EXPECT_TRUE(deleteFont);
    const SavedPlayers atExit = readPlayers(playersFile());
    EXPECT_EQ(atExit.current, "ann");
    EXPECT_FALSE(atExit.players.count(added));
    ASSERT_TRUE(atExit.players.count("ann"));
    EXPECT_EQ(atExit.players.at("ann").money, 120);
}

} // namespace


// A box of the options unticked, then the pointer straight over OK and the
// button pressed in the same update (as when the window moved under the
// pointer, or the player is quick): the press lands on OK, which keeps the
// choice and closes the options.
TEST_F(Playthrough, APressRightAfterUntickingABoxLandsWhereThePointerIs)
{
    const fs::path folder = install.userData.path() / "KevGames" / "Nonogram";
    fs::create_directories(folder);
    std::ofstream(folder / "players.xml") << kHalfwayThroughTheTutorial;
    Player p;
    p.then("title", [&] {
        if (!p.settled("Title"))
            return false;
        p.click(p.widget("Title", 2));
        return true;
    });
    p.then("options", [&] {
        if (!p.settled("Options"))
            return false;
        // The game cursor's box, ticked: unticked, with the pointer left on it.
        p.click(p.widget("Options", 8));
        return true;
    });
    p.then("jump to OK", [&] {
        const Point ok = p.widget("Options", 3);
        p.input([ok] {
            g_input->onMouseMove(int32_t(ok.x), int32_t(ok.y));
            g_input->onKeyDown(KCKey::LeftButton);
        });
        p.release();
        p.idle(2);
        return true;
    });
    auto slots = std::make_shared<int>(0);
    p.then("closed", [&, slots] {
        if (p.windows().findShown("Options")) {
            if (++*slots > 200)
                p.fail("the options stayed: the press on OK was lost");
            return false;
        }
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
    std::ifstream saved(folder / "players.xml");
    const std::string text{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("game_cursor=\"false\""), std::string::npos) << text;
}

namespace {

// Names of the full 20 letters, the widest letter among them: as typed and
// as a save holds them.
const char* const kLongNames = R"(<?xml version="1.0" encoding="utf-8"?>
<Players current="WWWWWWWWWWWWWWWWWWWW">
	<player name="ABCDEFGHIJKLMNOPQRST"/>
	<player name="WWWWWWWWWWWWWWWWWWWW"/>
</Players>
)";

// Pixels of dark ink (the texts' colours on the light cards and the light
// title) in the rectangle [x0, x1) x [y0, y1).
int darkPixels(const kevtest::Frame& frame, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = frame.argb(x, y);
            if (int((c >> 16) & 0xFFu) + int((c >> 8) & 0xFFu) + int(c & 0xFFu) < 3 * 130)
                ++count;
        }
    return count;
}

} // namespace

// The longest names stay inside their boxes: the greeting on the title's
// card, the rows of the profile list and the deletion's question, drawn by
// the real windows.
TEST_F(PlaythroughMenus, LongestNamesStayInsideTheCardAndTheList)
{
    fs::create_directories(userFolder());
    {
        std::ofstream out(playersFile());
        out << kLongNames;
    }
    Player p;
    Box card, list;
    int rowHeight = 0;
    std::wstring greeting;
    p.then("title", [&] {
        if (!p.settled("Title") || !p.settled("Title_Top"))
            return false;
        KCWindow* top = p.windows().findShown("Title_Top");
        // GUI object 3 is the card behind the greeting.
        auto* panel = dynamic_cast<KEV::KC_GUI_PANEL9*>(top->gui->root->findChild(3));
        if (!panel) {
            p.fail("no card on the title");
            return true;
        }
        card = boxOf(*panel, panel->panelWidth, panel->panelHeight);
        p.idle(5);
        p.input([&] { p.shoot("title"); });
        return true;
    });
    toTheProfiles(p);
    p.then("profiles", [&] {
        if (!p.settled("Players"))
            return false;
        auto* profiles = dynamic_cast<KEV::KC_GUI_LISTBOX*>(p.windows().findShown("Players")->gui->root->findChild(4));
        if (!profiles) {
            p.fail("no profile list");
            return true;
        }
        list = boxOf(*profiles, profiles->panelWidth(), profiles->panelHeight());
        rowHeight = profiles->rowHeight;
        p.idle(5);
        p.input([&] {
            p.shoot("profiles");
            p.click(p.widget("Players", 6));
        });
        return true;
    });
    // The deletion names the chosen profile in the middle of its dialog.
    Box dialog;
    float nameY = 0.0f;
    p.then("delete", [&] {
        if (!p.settled("Players_Confirm_Del"))
            return false;
        auto* confirm = dynamic_cast<gcWindow_ConfirmEx*>(p.windows().findShown("Players_Confirm_Del"));
        auto* frame = dynamic_cast<KEV::KC_GUI_PANEL9*>(confirm->gui->root->findChild(91));
        if (!frame) {
            p.fail("no frame on the deletion");
            return true;
        }
        dialog = boxOf(*frame, frame->panelWidth, frame->panelHeight);
        nameY = confirm->windowTransform->position[1] + confirm->offset[1];
        p.idle(5);
        p.input([&] {
            p.shoot("delete");
            p.click(p.widget("Players_Confirm_Del", 4));
        });
        return true;
    });
    p.then("quit", [&] {
        if (!p.shots.count("delete") || p.windows().findShown("Players_Confirm_Del"))
            return false;
        onAppQuit(0);
        return true;
    });
    ASSERT_TRUE(played(p, "longnames_"));
    ASSERT_EQ(p.shots.count("title"), 1u);
    ASSERT_EQ(p.shots.count("profiles"), 1u);
    ASSERT_EQ(p.shots.count("delete"), 1u);

    // The greeting's band: ink inside the card, none on the title beside it.
    const kevtest::Frame& title = p.shots["title"];
    EXPECT_GT(darkPixels(title, card.left, card.top, card.right, card.bottom), 200);
    EXPECT_EQ(darkPixels(title, card.left - 80, card.top, card.left - 2, card.top + (card.bottom - card.top) / 2), 0);
    EXPECT_EQ(darkPixels(title, card.right + 2, card.top, card.right + 80, card.top + (card.bottom - card.top) / 2), 0);

    // Both rows drawn inside the list; nothing on the window's white right of
    // the list's border (up to the window's own border).
    const kevtest::Frame& shown = p.shots["profiles"];
    ASSERT_GT(rowHeight, 0);
    for (int row = 0; row < 2; ++row) {
        const int top = list.top + row * rowHeight, bottom = top + rowHeight;
        EXPECT_GT(darkPixels(shown, list.left, top, list.right, bottom), 50) << "row " << row;
        EXPECT_EQ(darkPixels(shown, list.right + 3, top, list.right + 45, bottom), 0) << "row " << row;
    }

    // The name in the deletion's red: on the dialog, none on the shaded
    // scene beside it.
    const kevtest::Frame& deletion = p.shots["delete"];
    const auto redPixels = [&](int x0, int x1) {
        int count = 0;
        for (int y = int(nameY) - 20; y < int(nameY) + 20; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = deletion.argb(x, y);
                if (int((c >> 16) & 0xFFu) > int((c >> 8) & 0xFFu) + 60)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(redPixels(dialog.left, dialog.right), 100);
    EXPECT_EQ(redPixels(dialog.left - 80, dialog.left - 2), 0);
    EXPECT_EQ(redPixels(dialog.right + 2, dialog.right + 80), 0);
}
