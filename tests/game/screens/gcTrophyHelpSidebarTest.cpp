/*
 * Tests, through a shared screen rig, the trophy cards and announcements, the help windows, the
 * sidebar and the offer wall. TrophyTest's constructor loads two trophies from XML, hooks them to
 * the state's event hub and writes a card file with one card per trophy, each card naming its
 * trophy in a property. Windows built later read that file through their pages element. Each test
 * loads a window from an XML description, opens or enqueues it, calls its button handlers
 * directly, then runs frames so that hides and queued shows take effect before checking what is
 * shown and which game calls were made.
 */
#include "ScreensRig.h"

#include "engine/kit/KCTrophyList.h"
#include "game/screens/gcPagesItem_Trophy.h"

using namespace scrtest;

namespace {

// Fixture for the trophy windows; tests that need no trophies use ScreensTest directly.
class TrophyTest : public ScreensTest {
protected:
    // Trophies are loaded before any test builds a window from the card file; on each card image 0
    // is the closed picture, image 1 the open one, label 2 gets the trophy's name and label 4 its
    // bonus.
    TrophyTest()
    {
        pugi::xml_document doc;
        doc.load_string(R"(<trophies>
            <trophy name="first_win" desc="first_win_desc" bonus="10" image_open="open.png" image_close="closed.png">
              <condition name="wins" value_type="int" value="1" operator=">="/></trophy>
            <trophy name="rich" desc="rich_desc" bonus="20" image_open="open.png" image_close="closed.png">
              <condition name="money" value_type="int" value="100" operator=">="/></trophy></trophies>)");
        state().trophies.loadNode(doc.document_element());
        // Earning a trophy then goes through the state's event hub; the card test expects a card
        // to turn right after check, with no refresh.
        state().trophies.setEventList(&state().eventHub);
        rig.picture("open.png", 16, 16);
        rig.picture("closed.png", 16, 16);
        // Two columns and one row put both cards on one page.
        std::string cards = R"(<pages cols="2" rows="1">)";
        for (const char* name : {"first_win", "rich"})
            cards += R"(<card size="100 100"><GUI>)" + image(0, "closed.png") + image(1, "open.png") +
                     label(2) + label(3) + label(4) + "</GUI><property>" + param("trophy", name) +
                     "</property></card>";
        rig.file("trophycards.xml", cards + "</pages>");
        plain("Trophy_Title");
    }
    // at() throws on a bad index, so a missing card fails the test instead of reading past the
    // list.
    KCGuiContainer* card(gcWindow_Trophy* list, size_t i) { return list->pages()->items.at(i)->gui.get(); }
};

} // namespace

TEST_F(TrophyTest, CardsShowEarnedTrophiesAndTurnWhenOneIsEarned)
{
    // Marked before the window is loaded, so the first build already shows rich as earned.
    state().trophies.find("rich")->earned = true;
    auto* list = load<gcWindow_Trophy>(
        "Trophy", windowFile("GG_WINDOW_TROPHY", "Trophy", "", R"(<pages file="trophycards.xml"/>)"));
    ASSERT_NE(list, nullptr);
    windows().open("Trophy");
    EXPECT_TRUE(shown("Trophy_Title"));
    struct Case {
        size_t card;
        bool earned;
        std::wstring title, bonus;
    };
    // An earned card shows the open image (1) and hides the closed one (0); an unearned card is
    // the reverse.
    for (const Case& c : {Case{0, false, L"first_win", L"10"}, Case{1, true, L"rich", L"20"}}) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(visible(card(list, c.card), 1), c.earned);
        EXPECT_EQ(visible(card(list, c.card), 0), !c.earned);
        EXPECT_EQ(text(card(list, c.card), 2), c.title);
        EXPECT_EQ(text(card(list, c.card), 4), c.bonus);
    }
    // wins = 1 meets the condition wins >= 1, so first_win is earned here.
    EXPECT_TRUE(state().trophies.check("first_win", KEV::KS_TROPHY_CONDITION::value("wins", 1)));
    EXPECT_TRUE(visible(card(list, 0), 1));
    EXPECT_FALSE(visible(card(list, 0), 0));
    // A new player's marks: refresh shows them again.
    state().trophies.find("first_win")->earned = false;
    // refresh reads the earned flags again.
    list->refresh();
    EXPECT_FALSE(visible(card(list, 0), 1));
}

TEST_F(TrophyTest, AnnouncementsShowTheLatestFirstAndResumeOnlyInALevel)
{
    auto* get = load<gcWindow_TrophyGet>(
        "Trophy_Get", windowFile("GG_WINDOW_TROPHY_GET", "Trophy_Get",
                                 button(1) + image(2, "closed.png") + label(3, "bonus %d")));
    ASSERT_NE(get, nullptr);
    // rich is added last and is announced first.
    get->addTrophy(state().trophies.find("first_win"));
    get->addTrophy(state().trophies.find("rich"));
    // One enqueue per trophy; the second waits in the queue until the first is closed.
    windows().enqueue("Trophy_Get");
    windows().enqueue("Trophy_Get");
    EXPECT_EQ(get->title, L"rich");
    EXPECT_EQ(text(get, 3), L"bonus 20");
    frame();
    // Closing takes two frames: one to hide, one to show the next queued announcement.
    get->onButton(1);
    frame();
    frame();
    EXPECT_EQ(get->title, L"first_win");
    EXPECT_EQ(text(get, 3), L"bonus 10");
    // Each announcement paused the game; neither resumed it, since game.running was still false.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"command gameplay::pause", "command gameplay::pause"}));
    // Only now, as if in a level, does closing the last announcement send resume.
    game.running = true;
    get->onButton(1);
    frame();
    frame();
    EXPECT_FALSE(shown("Trophy_Get"));
    EXPECT_EQ(game.calls.back(), "command gameplay::resume");
}

TEST_F(ScreensTest, HelpTabsOpenTheirPages)
{
    rig.file("helpcards.xml", R"(<pages cols="1" rows="1"><card size="10 10"><GUI/></card></pages>)");
    // Buttons 11 to 14 are mapped to the three help pages and the options.
    const std::string settings = "<settings>" + param("gui_solving", "11") + param("gui_gameplay", "12") +
                                 param("gui_tips", "13") + param("gui_close", "14") + "</settings>";
    auto* help = load<gcWindow_HelpEx>(
        "Help", windowFile("TWindow_HelpEx", "Help", "", R"(<pages file="helpcards.xml"/>)" + settings));
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->pages()->items.size(), 1u);
    for (const char* name : {"Help_Solving", "Help_Gameplay", "Help_TipsTricks", "Options", "Fade_Transition"})
        plain(name);
    struct Case {
        int id;
        const char* target;  // "" none: the window stays
    };
    // Ids 0 and 15 are not in the settings, so Help stays open and nothing else shows.
    for (const Case& c : {Case{11, "Help_Solving"}, Case{12, "Help_Gameplay"}, Case{13, "Help_TipsTricks"},
                          Case{14, "Options"}, Case{0, ""}, Case{15, ""}}) {
        SCOPED_TRACE(c.id);
        windows().open("Help");
        frame();
        help->onButton(c.id);
        frame();
        frame();
        EXPECT_EQ(shown("Help"), !*c.target);
        if (*c.target) {
            EXPECT_TRUE(shown(c.target));
            gcScreens::hideIfShown(c.target);
        }
        // Both windows are hidden and two frames run so the next case starts from a closed Help.
        gcScreens::hideIfShown("Help");
        frame();
        frame();
    }
    // Only the solving page leads into the tutorial.
    help->onItemClick(help->pages()->items.front());
    frame();
    EXPECT_TRUE(game.calls.empty());
    // The window file names it Help_Solving, which is the name the open call and the tutorial
    // check use.
    auto* solving = load<gcWindow_HelpEx>(
        "Help_Solving2", windowFile("TWindow_HelpEx", "Help_Solving", "", R"(<pages file="helpcards.xml"/>)"));
    ASSERT_NE(solving, nullptr);
    windows().open("Help_Solving");
    frame();
    solving->onItemClick(solving->pages()->items.front());
    frame();
    EXPECT_EQ(game.calls, std::vector<std::string>{"showTutorial"});
    // The fade keeps no shown callback, so a later fade cannot run this action again.
    EXPECT_FALSE(windows().find("Fade_Transition")->shownCallback);
}

TEST_F(TrophyTest, HelpPagesAndTrophyCardsShowTheirCaptionsInTheGamesLanguage)
{
    // The card labels hold these keys and are expected to show the mapped texts.
    strings({{"help_page_caption", "How to play"}, {"trophy_caption", "Trophy"}});
    rig.file("helpcards.xml", R"(<pages cols="1" rows="1"><card size="10 10"><GUI>)" +
                                  label(1, "help_page_caption") + "</GUI></card></pages>");
    rig.file("trophycards.xml", R"(<pages cols="1" rows="1"><card size="100 100"><GUI>)" + label(2) + label(3) +
                                    label(4) + label(5, "trophy_caption") + "</GUI><property>" +
                                    param("trophy", "rich") + "</property></card></pages>");
    auto* help = load<gcWindow_Help>("Help", windowFile("GG_WINDOW_HELP", "Help", "", R"(<pages file="helpcards.xml"/>)"));
    auto* trophies = load<gcWindow_Trophy>(
        "Trophy", windowFile("GG_WINDOW_TROPHY", "Trophy", "", R"(<pages file="trophycards.xml"/>)"));
    ASSERT_NE(help, nullptr);
    ASSERT_NE(trophies, nullptr);
    EXPECT_EQ(text(help->pages()->items.at(0)->gui.get(), 1), L"How to play");
    EXPECT_EQ(text(card(trophies, 0), 5), L"Trophy");
}

TEST_F(ScreensTest, SidebarButtons)
{
    for (const char* name : {"Packs", "Levels", "Trophy", "Tutorial", "Options", "Shop", "Offerwall",
                             "Title", "Fade_Transition", "Pack_Title"})
        plain(name);
    auto* bar = load<gcWindow_Sidebar>(
        "Sidebar", windowFile("WindowSidebar", "Sidebar", button(2) + button(3) + button(5) + button(9)));
    ASSERT_NE(bar, nullptr);
    struct Case {
        int id;
        const char* before;  // a scene shown before the click
        std::vector<std::string> calls;
        const char* after;   // shown after it
    };
    // Id 3 shows the trophies when no trophy list is up, but from the packs it goes through
    // showTrophies; id 7 on the packs changes nothing.
    const std::vector<Case> cases = {
        {2, "Levels", {}, "Packs"},
        {3, "Packs", {"showTrophies"}, ""},
        {3, "Trophy", {}, "Trophy"},
        {4, "", {}, "Options"},
        {6, "", {}, "Shop"},
        {8, "Packs", {"showTutorial"}, ""},
        {9, "", {}, "Offerwall"},
        {7, "Packs", {}, "Packs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        game.calls.clear();
        if (*c.before)
            windows().open(c.before);
        frame();
        bar->onButton(c.id);
        frame();
        frame();
        EXPECT_EQ(game.calls, c.calls);
        if (*c.after) {
            EXPECT_TRUE(shown(c.after));
        }
        // The scene before is checked as hidden only when the button led somewhere else.
        if (*c.before && std::string(c.before) != c.after) {
            EXPECT_FALSE(shown(c.before));
        }
        // Every scene is hidden between cases so that what a case sees is its own doing.
        for (const char* name : {"Packs", "Levels", "Trophy", "Tutorial", "Options", "Shop", "Offerwall"})
            gcScreens::hideIfShown(name, true);
        frame();
        frame();
    }
    // Back from the levels of a main pack leads to the packs; elsewhere to the title.
    windows().open("Levels");
    frame();
    bar->onButton(5);
    frame();
    frame();
    EXPECT_TRUE(shown("Packs"));
    gcScreens::hideIfShown("Packs");
    frame();
    frame();
    game.calls.clear();
    // Nothing is shown now, so back goes to the title and hides the game's windows.
    bar->onButton(5);
    frame();
    frame();
    EXPECT_TRUE(shown("Title"));
    EXPECT_EQ(game.calls, std::vector<std::string>{"hideGameWindows"});
}

TEST_F(ScreensTest, OfferwallUsesTheOldestProviderFirst)
{
    auto* wall = load<gcWindow_Offerwall>(
        "Offerwall", windowFile("GG_WINDOW_OFFERWALL", "Offerwall", button(2) + button(3) + label(5, "offers")));
    ASSERT_NE(wall, nullptr);
    windows().open("Offerwall");
    // No offer at all (no provider has an offer wall, none announced one):
    // the wall says so, and nothing on it can be pressed for nothing.
    EXPECT_EQ(buttonState(wall->gui.get(), 2), 4);
    EXPECT_EQ(buttonState(wall->gui.get(), 3), 4);
    EXPECT_EQ(text(wall, 5), L"offers_txt_none");
    // Providers are kept in the order added; the front one, 5, is used first.
    wall->addProvider(5);
    wall->addProvider(7);
    EXPECT_EQ(buttonState(wall->gui.get(), 3), 0);
    EXPECT_EQ(text(wall, 5), L"offers");
    frame();
    // Uses provider 5, leaving 7, and the wall hides on the next frame.
    wall->onButton(3);
    EXPECT_EQ(wall->providers, std::deque<int32_t>{7});
    frame();
    EXPECT_FALSE(shown("Offerwall"));
    wall->onButton(3);
    EXPECT_TRUE(wall->providers.empty());
    // With the queue empty a press changes nothing, and reopening shows the button disabled again.
    wall->onButton(3);  // nothing left: nothing happens
    windows().open("Offerwall");
    EXPECT_EQ(buttonState(wall->gui.get(), 3), 4);
}
