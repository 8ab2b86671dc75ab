/*
 * The tests write three main packs and one tutorial pack as files in the rig, load them into the
 * game's pack list, and then load the pack, tutorial and level windows over that list. Each test
 * sets pack or level properties such as is_open, is_lock and stars, then opens, refreshes or
 * clicks a window. It checks the card parts by the ids in the enums below, the calls the recording
 * game notes, and which windows are shown. frame() is stepped between opens, clicks and hides, and
 * table-driven cases hide what they opened before the next case starts.
 */
#include "ScreensRig.h"
#include "StoreFixtures.h"

#include "engine/kit/KCPacks.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "engine/ui/KCWindow_Confirm.h"

using namespace scrtest;

namespace {

// Card parts: the pack card's and the level card's GUI ids.
enum { P_OPEN = 10, P_CLOSE, P_ACTIVE, P_SCORE, P_REQUIRED };
// The three stars take consecutive ids 30, 31 and 32, which levelGrid creates and starU reads as
// L_STAR + k.
enum { L_OPEN = 20, L_CLOSE, L_ACTIVE, L_NUMBER, L_STAR = 30 };

// Builds a pages document holding n identical level cards. The gui_* params repeat the L_ enum
// values as text ("20" to "23" and "30"), so changing an enum value means changing these strings
// too.
std::string levelGrid(int n)
{
    std::string xml = R"(<pages cols="3" rows="1" turn_type="SLIDE_HORIZONTAL">)";
    for (int i = 0; i < n; ++i)
        xml += R"(<level size="80 80"><GUI>)" + image(L_OPEN) + image(L_CLOSE) + image(L_ACTIVE) +
               label(L_NUMBER) + image(L_STAR) + image(L_STAR + 1) + image(L_STAR + 2) +
               "</GUI><property>" + param("gui_open", "20") + param("gui_close", "21") +
               param("gui_active", "22") + param("gui_number", "23") + param("gui_star", "30") +
               "</property></level>";
    return xml + "</pages>";
}

class PackLevelTest : public ScreensTest {
protected:
    // pack_01 costs 30. pack_02 needs 6 stars to pass. pack_03 is locked, costs 30, is sold as the
    // store product "pack_unlock" and needs 4. tutorial_01 has no properties. The packs are loaded
    // before any window, because the windows list the cards from the loaded pack list.
    PackLevelTest()
    {
        writePack("pack_01", 3, param("price", "30"));
        writePack("pack_02", 2, param("condition_to_pass", "6"));
        writePack("pack_03", 2, param("is_lock", "true") + param("price", "30") +
                                    param("inapp", "pack_unlock") + param("condition_to_pass", "4"));
        writePack("tutorial_01", 2, "");
        rig.file("packlist.xml", R"(<pages cols="3" rows="1" turn_type="SLIDE_HORIZONTAL"/>)");
        rig.mount();
        EXPECT_TRUE(state().packs.load(nullptr, "pack.xml"));
        // Plain windows stand in for the titles, shop, notices and fade that the pack and level
        // code opens. The confirm windows take onButton(3) as yes and onButton(4) as no, as the
        // tests below use them.
        for (const char* name : {"Pack_Title", "Tutorial_Title", "Level_Title", "Shop",
                                 "confirm_pack_is_close", "confirm_pack_buy_dont_have_money",
                                 "Fade_Transition"})
            plain(name);
        for (const char* name : {"confirm_pack_buy", "confirm_health_is_empty"})
            confirm(name);
        packsWindow = load<gcWindow_Pack>(
            "Packs", windowFile("TWindow_Pack", "Packs", "", R"(<pages file="packlist.xml"/>)"));
        tutorialWindow = load<gcWindow_PackTutorial>(
            "Tutorial", windowFile("TWindow_PackTutorial", "Tutorial", "", R"(<pages file="packlist.xml"/>)"));
        levels = load<gcWindow_Level>("Levels", windowFile("GG_WINDOW_LEVEL", "Levels"));
    }

    // Writes level1.xml up to levelN.xml, a pack card whose gui_* params name the P_ ids, and a
    // level grid with the same count. The extra properties are placed inside the card's <property>
    // block.
    void writePack(const std::string& folder, int levelCount, const std::string& properties)
    {
        for (int i = 0; i < levelCount; ++i)
            rig.file(folder + "/level" + std::to_string(i + 1) + ".xml", "level");
        rig.file(folder + "/main/pack.xml",
                 R"(<pack size="200 100"><GUI>)" + image(P_OPEN) + image(P_CLOSE) + image(P_ACTIVE) +
                     label(P_SCORE) + label(P_REQUIRED) + "</GUI><property>" +
                     param("gui_open", "10") + param("gui_close", "11") + param("gui_active", "12") +
                     param("gui_score", "13") + param("gui_required", "14") + properties +
                     "</property></pack>");
        rig.file(folder + "/main/pages.xml", levelGrid(levelCount));
    }

    // Main packs sit in group 0 and the tutorial pack in group 1, as the first test checks. at()
    // throws when i is out of range.
    KCPack& pack(int i) { return state().packs.groups.at(0).at(static_cast<size_t>(i)); }
    void setOpen(KCPagesItem& item, bool open) { item.properties.setBool("is_open", open); }

    gcWindow_Pack* packsWindow = nullptr;
    gcWindow_PackTutorial* tutorialWindow = nullptr;
    gcWindow_Level* levels = nullptr;
};

// u of the star picture's first vertex: 0.5 earned, 0.0 empty.
float starU(KCPagesItem& level, int k)
{
    auto* star = gcScreens::widgetAs<KEV::KC_GUI_IMAGE>(level.gui.get(), L_STAR + k);
    // Returns -1 when the star image is missing, so a missing widget fails the comparison instead
    // of crashing.
    return star ? star->animation.vertexStorage[0].u : -1.0f;
}

} // namespace

TEST_F(PackLevelTest, PackListHoldsTheMainPacksAndKeepsThemAtItsEnd)
{
    ASSERT_NE(packsWindow, nullptr);
    ASSERT_NE(packsWindow->pages(), nullptr);
    EXPECT_EQ(packsWindow->pages()->items.size(), 3u);
    EXPECT_EQ(packsWindow->pages()->items.front(), &pack(0));
    ASSERT_NE(tutorialWindow, nullptr);
    ASSERT_EQ(tutorialWindow->pages()->items.size(), 1u);
    EXPECT_EQ(tutorialWindow->pages()->items.front(), &state().packs.groups.at(1).at(0));
    // Destroying the windows leaves the packs to the game's pack list.
    windows().destroyAll();
    EXPECT_EQ(pack(0).properties.getString("name"), "pack_01");
}

TEST_F(PackLevelTest, PackCardsShowOpenClosedAndTheLastOpenBeforeTheFirstClosed)
{
    struct Case {
        std::vector<bool> open;
        int active;  // the card with the marker, -1 none
    };
    // The marker goes to the last open card before the first closed one. {open, open, closed}
    // marks card 1 and {open, closed, open} marks card 0. There is no marker when the first card
    // is closed, when no card is closed, or when none is open.
    const std::vector<Case> cases = {
        {{true, true, false}, 1},
        {{true, false, true}, 0},
        {{false, true, true}, -1},
        {{true, true, true}, -1},
        {{false, false, false}, -1},
        {{false, false, true}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.open));
        for (int i = 0; i < 3; ++i)
            setOpen(pack(i), c.open[static_cast<size_t>(i)]);
        packsWindow->refresh();
        for (int i = 0; i < 3; ++i) {
            KCGuiContainer* card = pack(i).gui.get();
            EXPECT_EQ(visible(card, P_OPEN), c.open[static_cast<size_t>(i)]);
            EXPECT_EQ(visible(card, P_CLOSE), !c.open[static_cast<size_t>(i)]);
            EXPECT_EQ(visible(card, P_ACTIVE), i == c.active);
        }
    }
}

TEST_F(PackLevelTest, PackCardsShowStarsOrTheStarsNeeded)
{
    setOpen(pack(0), true);
    pack(0).level(0)->properties.setUInt("stars", 3);
    pack(0).level(1)->properties.setUInt("stars", 2);
    setOpen(pack(1), false);
    windows().open("Packs");
    EXPECT_TRUE(shown("Pack_Title"));
    // 3 + 2 = 5 stars earned out of 3 levels × 3 stars = 9.
    EXPECT_EQ(text(pack(0).gui.get(), P_SCORE), L"5/9");
    // A closed pack shows the stars it needs, taken from its condition_to_pass of 6.
    EXPECT_EQ(text(pack(1).gui.get(), P_REQUIRED), L"6");
    frame();
    packsWindow->hide();
    // The title is still shown after one frame, and only two frames after the hide has it gone.
    frame();
    frame();
    EXPECT_FALSE(shown("Pack_Title"));
}

TEST_F(PackLevelTest, PackClicks)
{
    struct Case {
        const char* name;
        bool open, locked, free;
        std::vector<std::string> calls;
        const char* window;  // the window the click opens, "" none
        bool packsShown;
    };
    // A lock takes precedence over an open pack, and a free edition adds an ad after entering the
    // levels. The current pack is set only when the click enters the levels.
    const std::vector<Case> cases = {
        {"open", true, false, false, {"showLevels 0"}, "", false},
        {"open, free edition", true, false, true, {"showLevels 0", "showAd from_packs_to_levels"}, "", false},
        {"closed", false, false, false, {}, "confirm_pack_is_close", true},
        {"locked", false, true, false, {}, "confirm_pack_buy", true},
        {"locked and open", true, true, true, {}, "confirm_pack_buy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows().open("Packs");
        frame();
        game.calls.clear();
        // Reset on each case so the current-pack check sees only this click.
        state().packs.currentPack = nullptr;
        gcGameData::instance().editionSettings.setBool("free", c.free);
        setOpen(pack(1), c.open);
        pack(1).properties.setBool("is_lock", c.locked);
        packsWindow->onItemClick(&pack(1));
        frame();
        EXPECT_EQ(game.calls, c.calls);
        EXPECT_EQ(state().packs.currentPack, c.calls.empty() ? nullptr : &pack(1));
        if (*c.window) {
            EXPECT_TRUE(shown(c.window));
        }
        EXPECT_EQ(shown("Packs"), c.packsShown);
        for (const char* w : {"confirm_pack_is_close", "confirm_pack_buy", "Packs"})
            gcScreens::hideIfShown(w);
        frame();
        frame();
    }
}

TEST_F(PackLevelTest, LockedPackBoughtThroughTheStoreOnceWhileLocked)
{
    StoreScope store;
    strings({{"confirm_txt_pack_buy_store", "Through the store for %s?"}, {"loading", "Loading"}});
    addPlayer(100);
    windows().open("Packs");
    frame();
    auto* buy = dynamic_cast<KCWindow_Confirm*>(windows().find("confirm_pack_buy"));
    ASSERT_NE(buy, nullptr);
    // The question names the store's price, not the coins: "loading" until
    // the store has listed the product, then its price text.
    KCStoreProduct* product = KCStoreConfig::instance().findByName("pack_unlock");
    ASSERT_NE(product, nullptr);
    // While the product is not listed, the price slot shows the "loading" text.
    product->available = false;
    packsWindow->onItemClick(&pack(2));
    EXPECT_EQ(text(buy, 2), L"Through the store for Loading?");
    buy->onButton(4);
    product->available = true;
    product->priceText = "TEST";
    packsWindow->onItemClick(&pack(2));
    EXPECT_EQ(text(buy, 2), L"Through the store for TEST?");
    store.backend->notes.clear();
    buy->onButton(4);  // no
    // Answering no cancels at the store backend and starts nothing.
    EXPECT_EQ(store.backend->notes, std::vector<std::string>{"cancel"});
    packsWindow->onItemClick(&pack(2));
    buy->onButton(3);  // yes
    EXPECT_EQ(store.delegate.notes, std::vector<std::string>{"started"});
    ASSERT_NE(store.backend->pending(), nullptr);
    // The pending purchase carries the product id from the store configuration, not the pack's
    // "inapp" name.
    EXPECT_EQ(store.backend->pending()->productId, "com.test.pack");
    // No money changes hands in the store edition.
    EXPECT_EQ(gcScreens::currentPlayer()->statistics.getInt("money"), 100);
    // Once unlocked, a late yes buys nothing more.
    pack(2).properties.setBool("is_lock", false);
    store.delegate.notes.clear();
    gcWindow_Pack::buyPackAnswer(packsWindow, 1);
    EXPECT_TRUE(store.delegate.notes.empty());
}

TEST_F(PackLevelTest, LockedPackWithoutAStoreProductLeadsToTheShopsPackOffer)
{
    // No store product sells the pack: the edition sells packs for coins
    // through the shop.
    pack(2).properties.setString("inapp", "sold_for_coins_only");
    addPlayer(100);
    windows().open("Packs");
    frame();
    auto* buy = dynamic_cast<KCWindow_Confirm*>(windows().find("confirm_pack_buy"));
    ASSERT_NE(buy, nullptr);
    packsWindow->onItemClick(&pack(2));
    // The question shows the pack's coin price of 30.
    EXPECT_EQ(text(buy, 2), L"30");
    buy->onButton(4);  // no
    EXPECT_FALSE(shown("Shop"));
    packsWindow->onItemClick(&pack(2));
    buy->onButton(3);  // yes
    EXPECT_TRUE(shown("Shop"));
    // Nothing is paid or opened before the offer is bought there.
    EXPECT_EQ(gcScreens::currentPlayer()->statistics.getInt("money"), 100);
    EXPECT_TRUE(pack(2).properties.getBool("is_lock"));
}

TEST_F(PackLevelTest, LockedPackPaidWithMoneyInTheFreeEdition)
{
    gcGameData::instance().editionSettings.setBool("free", true);
    gcPlayer* player = addPlayer(20);
    windows().open("Packs");
    frame();
    auto* buy = dynamic_cast<KCWindow_Confirm*>(windows().find("confirm_pack_buy"));
    ASSERT_NE(buy, nullptr);
    packsWindow->onItemClick(&pack(2));
    // Without the star rule the message stays as it is.
    EXPECT_EQ(text(buy, 2), L"%s");
    buy->onButton(3);
    // 20 money is below the price of 30, so the player is told and nothing is charged, unlocked or
    // saved.
    EXPECT_TRUE(shown("confirm_pack_buy_dont_have_money"));
    EXPECT_EQ(player->statistics.getInt("money"), 20);
    EXPECT_TRUE(pack(2).properties.getBool("is_lock"));
    EXPECT_TRUE(game.calls.empty());

    player->statistics.setInt("money", 50);
    frame();
    packsWindow->onItemClick(&pack(2));
    buy->onButton(3);
    // 50 − 30 = 20. The purchase unlocks and opens both the pack and its first level, then saves.
    EXPECT_EQ(player->statistics.getInt("money"), 20);
    EXPECT_FALSE(pack(2).properties.getBool("is_lock"));
    EXPECT_TRUE(pack(2).properties.getBool("is_open"));
    EXPECT_TRUE(pack(2).firstLevel()->properties.getBool("is_open"));
    EXPECT_EQ(game.calls, std::vector<std::string>{"save"});
    // The same answer again charges nothing: the pack is no longer locked.
    gcWindow_Pack::unlockAnswer(packsWindow, 1);
    EXPECT_EQ(player->statistics.getInt("money"), 20);
    EXPECT_EQ(game.calls.size(), 1u);
}

TEST_F(PackLevelTest, TutorialClickEntersThePack)
{
    windows().open("Tutorial");
    frame();
    EXPECT_TRUE(shown("Tutorial_Title"));
    KCPack& tutorial = state().packs.groups.at(1).at(0);
    tutorialWindow->onItemClick(&tutorial);
    frame();
    EXPECT_FALSE(shown("Tutorial"));
    EXPECT_EQ(state().packs.currentPack, &tutorial);
    EXPECT_EQ(game.calls, std::vector<std::string>{"showLevels 0"});
}

TEST_F(PackLevelTest, LevelCardsShowNumbersStarsAndTheMarker)
{
    KCPack& p = pack(0);
    state().packs.currentPack = &p;
    setOpen(*p.level(0), true);
    setOpen(*p.level(1), true);
    p.level(0)->properties.setUInt("stars", 2);
    windows().open("Levels");
    // The window shows the current pack's own levelGrid and does not use a copy.
    ASSERT_EQ(levels->list, &p.levelGrid);
    KCGuiContainer* first = p.level(0)->gui.get();
    // Level 1 is open and shows its number, while the closed level 3 hides its number and shows
    // the closed image.
    EXPECT_TRUE(visible(first, L_NUMBER));
    EXPECT_EQ(text(first, L_NUMBER), L"1");
    EXPECT_FALSE(visible(p.level(2)->gui.get(), L_NUMBER));
    // The marker sits on the last open level, which is level 2, and not on level 1.
    EXPECT_TRUE(visible(p.level(1)->gui.get(), L_ACTIVE));
    EXPECT_FALSE(visible(first, L_ACTIVE));
    EXPECT_TRUE(visible(p.level(2)->gui.get(), L_CLOSE));
    const std::vector<float> stars = {starU(*p.level(0), 0), starU(*p.level(0), 1), starU(*p.level(0), 2)};
    // Two of three stars earned give u = 0.5 for the first two stars and 0.0 for the third.
    EXPECT_EQ(stars, (std::vector<float>{0.5f, 0.5f, 0.0f}));
    // The window borrows the pack's list while shown, and gives it back.
    const auto bots = levels->contentBots.objects();
    EXPECT_EQ(bots, std::vector<KEV::KC_BASE*>{&p.levelGrid});
    frame();
    levels->hide();
    frame();
    frame();
    EXPECT_TRUE(levels->contentBots.empty());
    // Hiding the window drops the list from its bots and clears the list's delegate.
    EXPECT_EQ(p.levelGrid.delegate, nullptr);
}

TEST_F(PackLevelTest, LevelListOutlivesTheWindowShowingIt)
{
    state().packs.currentPack = &pack(0);
    windows().open("Levels");
    frame();
    windows().destroyAll();
    EXPECT_EQ(pack(0).levelCount(), 3u);
    // Destroying the windows leaves the pack's levels and their grid intact.
    EXPECT_EQ(pack(0).levelGrid.items.size(), 3u);
}

TEST_F(PackLevelTest, LevelClicks)
{
    struct Case {
        const char* name;
        int pack;  // 0 main, -1 the tutorial pack
        bool open;
        int hearts;
        std::vector<std::string> calls;
        bool asksForHearts;
    };
    // With no hearts the main pack asks for hearts even when the level is closed, whereas the
    // tutorial pack starts its level without checking hearts.
    const std::vector<Case> cases = {
        {"open", 0, true, 1, {"hideLevelWindows", "startLevel pack_01.level1"}, false},
        {"closed", 0, false, 1, {}, false},
        {"no heart, closed level", 0, false, 0, {}, true},
        {"no heart, open level", 0, true, 0, {}, true},
        {"no heart in the tutorial", -1, true, 0, {"hideLevelWindows", "startLevel tutorial_01.level1"}, false},
    };
    gcPlayer* player = addPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCPack& p = c.pack < 0 ? state().packs.groups.at(1).at(0) : pack(c.pack);
        state().packs.currentPack = &p;
        player->health.count = c.hearts;
        setOpen(*p.level(0), c.open);
        windows().open("Levels");
        frame();
        game.calls.clear();
        levels->onItemClick(p.level(0));
        frame();  // the fade opens at once: its shown callback runs
        EXPECT_EQ(game.calls, c.calls);
        EXPECT_EQ(shown("confirm_health_is_empty"), c.asksForHearts);
        for (const char* w : {"confirm_health_is_empty", "Levels", "Fade_Transition"})
            gcScreens::hideIfShown(w);
        frame();
        frame();
    }
    // Asked for hearts, yes opens the shop.
    player->health.count = 0;
    state().packs.currentPack = &pack(0);
    windows().open("Levels");
    frame();
    levels->onItemClick(pack(0).level(0));
    // 3 is yes on the hearts question.
    windows().find("confirm_health_is_empty")->onButton(3);
    frame();
    EXPECT_TRUE(shown("Shop"));
}

TEST_F(PackLevelTest, ALevelThatCannotStartLeavesThePlayerOnTheList)
{
    addPlayer();
    game.startResult = false;
    state().packs.currentPack = &pack(0);
    setOpen(*pack(0).level(0), true);
    windows().open("Levels");
    frame();
    levels->onItemClick(pack(0).level(0));
    frame();
    // When startLevel fails, the game is sent back to the level list of pack 0.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"hideLevelWindows", "startLevel pack_01.level1",
                                                    "showLevels 0"}));
}
