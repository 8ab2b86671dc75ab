/*
 * The shop tests load a four-item catalogue and a five-card page whose fourth card, "ghost", has
 * no catalogue entry. They then drive the shop window through the player's money, hearts and item
 * counts and the game's running and start-hint flags. Each test checks buy-button states, visible
 * card parts and texts, the commands and saves the recording game notes, pause and resume, queued
 * events, and the notes of the simulated store.
 */
#include "ScreensRig.h"
#include "StoreFixtures.h"

#include "engine/core/KCProperty.h"
#include "game/screens/gcPagesItem_Shop.h"

using namespace scrtest;

namespace {

// The type attribute names the catalogue product. Label 3 starts as "default", and that text is
// kept for a product the catalogue lacks.
std::string card(const std::string& type, const std::string& extra = "")
{
    return "<card size=\"100 100\" type=\"" + type + "\" " + extra + "><GUI>" + button(1) +
           label(2) + label(3, "default") + label(4) + image(5) + image(6) + image(7) + "</GUI></card>";
}

// Notes the ids it hears (queued ones when the queue is delivered).
struct EventNotes : KEV::gListener {
    EventNotes()
    {
        for (int32_t id : {25, 26, 27})
            listen(id, KEV::gCallback<>{this, [](void* self) { static_cast<EventNotes*>(self)->heard++; }});
    }
    int heard = 0;
};

class ShopTest : public ScreensTest {
protected:
    ShopTest()
    {
        pugi::xml_document doc;
        // hint costs 50 and gives 5. life_refill costs 10 with a value of -1. refill_hint costs 5
        // and gives 1. money is free in coins and is sold through the store under "money_pack".
        doc.load_string(R"(<store>
            <item name="hint" price="50" value="5" annotation="hint_note" image="hint.png"/>
            <item name="life_refill" price="10" value="-1" endless="true"/>
            <item name="refill_hint" price="5" value="1"/>
            <item name="money" price="0" value="-1" endless="true" InAppKey="money_pack"/></store>)");
        state().storeItems.load(doc.document_element());
        rig.file("cards.xml", R"(<pages cols="5" rows="1">)" + card("hint") + card("life_refill") +
                                  card("refill_hint", R"(gameplayonly="yes")") + card("ghost") +
                                  card("money") + "</pages>");
        plain("GP_Menu");
        plain("Offerwall");
    }
    gcWindow_Shop* loadShop()
    {
        shop = load<gcWindow_Shop>("Shop", windowFile("GG_WINDOW_SHOP", "Shop",
                                                      button(1) + label(2) + button(7) + button(9),
                                                      R"(<gPages file="cards.xml"/>)"));
        return shop;
    }
    gcPagesItem_Shop* cardOf(size_t i) { return dynamic_cast<gcPagesItem_Shop*>(shop->pages()->items.at(i)); }
    int buyState(size_t i) { return buttonState(cardOf(i)->gui.get(), gcPagesItem_Shop::ID_BUY); }

    gcWindow_Shop* shop = nullptr;
};

} // namespace

TEST_F(ShopTest, CardsAreBuyableOnlyWhenAffordableUsefulAndInTheirScene)
{
    struct Case {
        const char* name;
        int money, hearts;
        bool running, startHint;
        std::vector<int> states;  // hint, life_refill, refill_hint, ghost
    };
    // The test expects state 0 for a buyable card and 4 otherwise. 40 money is below hint's 50.
    // life_refill becomes buyable only when hearts fall from 3 to 2, refill_hint only in a running
    // level with a start hint, and ghost never.
    const std::vector<Case> cases = {
        {"40 money", 40, 3, false, false, {4, 4, 4, 4}},
        {"50 money", 50, 3, false, false, {0, 4, 4, 4}},
        {"hearts missing", 50, 2, false, false, {0, 0, 4, 4}},
        {"in a level with a start hint", 50, 3, true, true, {0, 4, 0, 4}},
        {"in a level without one", 50, 3, true, false, {0, 4, 4, 4}},
    };
    gcPlayer* player = addPlayer();
    ASSERT_NE(loadShop(), nullptr);
    ASSERT_EQ(shop->pages()->items.size(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->statistics.setInt("money", c.money);
        player->health.count = c.hearts;
        game.running = c.running;
        game.startHint = c.startHint;
        shop->refresh();
        EXPECT_EQ(text(shop, 2), std::to_wstring(c.money));
        EXPECT_EQ((std::vector<int>{buyState(0), buyState(1), buyState(2), buyState(3)}), c.states);
    }
    // A product the catalogue lacks shows "not available" and no buy button.
    KCGuiContainer* ghost = cardOf(3)->gui.get();
    EXPECT_TRUE(visible(ghost, 6));
    EXPECT_FALSE(visible(ghost, 1));
    EXPECT_EQ(text(ghost, 3), L"default");
    EXPECT_FALSE(visible(cardOf(0)->gui.get(), 6));
    EXPECT_EQ(text(cardOf(0)->gui.get(), 4), L"50");
    EXPECT_EQ(text(cardOf(0)->gui.get(), 3), L"hint_note");
}

// Each card shows one state: for sale with its price and buy button, owned
// (every tier the catalogue has of it bought) with neither, or not sold
// here (the catalogue lacks it) with neither either.
TEST_F(ShopTest, ACardIsForSaleOwnedOrNotSoldHere)
{
    struct Case {
        const char* what;
        size_t card;
        int owned;  // the player's count of the product
        bool forSale, ownedMark, notSold;
        const wchar_t* annotation;
    };
    // hint gives 5 per purchase, so owning 5 counts as owning every tier of it, while 4 leaves it
    // for sale.
    const Case cases[] = {
        {"for sale", 0, 4, true, false, false, L"hint_note"},
        {"every tier owned", 0, 5, false, true, false, L"shop_txt_owned"},
        {"not in the catalogue", 3, 0, false, false, true, L"default"},
    };
    gcPlayer* player = addPlayer(100);
    ASSERT_NE(loadShop(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gcPagesItem_Shop* product = cardOf(c.card);
        player->items[product->productName] = c.owned;
        shop->refresh();
        KCGuiContainer* gui = product->gui.get();
        EXPECT_EQ(visible(gui, gcPagesItem_Shop::ID_BUY), c.forSale);
        EXPECT_EQ(visible(gui, gcPagesItem_Shop::ID_PRICE), c.forSale);
        EXPECT_EQ(visible(gui, gcPagesItem_Shop::ID_OWNED), c.ownedMark);
        EXPECT_EQ(visible(gui, gcPagesItem_Shop::ID_NOT_AVAILABLE), c.notSold);
        EXPECT_TRUE(visible(gui, gcPagesItem_Shop::ID_IMAGE));
        EXPECT_EQ(text(gui, gcPagesItem_Shop::ID_ANNOTATION), c.annotation);
    }
}

TEST_F(ShopTest, PurchaseWithMoney)
{
    gcPlayer* player = addPlayer(40);
    ASSERT_NE(loadShop(), nullptr);
    shop->onItemClick(cardOf(0));
    // At 40 money the 50-coin hint is refused, and nothing is paid, granted or saved.
    EXPECT_EQ(player->statistics.getInt("money"), 40);
    EXPECT_EQ(player->getItemCount("hint"), 0);
    EXPECT_TRUE(game.calls.empty());

    player->statistics.setInt("money", 50);
    shop->onItemClick(cardOf(0));
    EXPECT_EQ(player->statistics.getInt("money"), 0);
    EXPECT_EQ(player->getItemCount("hint"), 5);
    // The command is sent before the save.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"command gameplay::buy::hint", "save"}));
    // A value below 0 grants no count.
    player->statistics.setInt("money", 10);
    player->health.count = 1;
    shop->onItemClick(cardOf(1));
    EXPECT_EQ(player->getItemCount("life_refill"), 0);
    // 10 − 10 = 0 money is taken, even though the value of -1 adds nothing to the count.
    EXPECT_EQ(player->statistics.getInt("money"), 0);
}

TEST_F(ShopTest, MoneyCreditedDuringThePurchaseIsKept)
{
    struct Crediting : RecordingGame {
        void onCommand(const std::string& command) override
        {
            RecordingGame::onCommand(command);
            gcScreens::currentPlayer()->statistics.add("money", 7);
        }
    } crediting;
    gcScreens::setGame(&crediting);
    gcPlayer* player = addPlayer(50);
    ASSERT_NE(loadShop(), nullptr);
    shop->onItemClick(cardOf(0));
    // 50 − 50 + 7 = 7. The price is taken without overwriting money the command credited
    // meanwhile.
    EXPECT_EQ(player->statistics.getInt("money"), 7);
}

TEST_F(ShopTest, InAppPurchasesGoThroughTheSimulatedStore)
{
    StoreScope store;
    gcPlayer* player = addPlayer(0);
    ASSERT_NE(loadShop(), nullptr);
    EXPECT_EQ(text(cardOf(4)->gui.get(), 4), L"TEST");
    EXPECT_EQ(buyState(4), 0);
    shop->onItemClick(cardOf(4));
    EXPECT_EQ(store.delegate.notes, std::vector<std::string>{"started"});
    // 21 updates of 0.1 s each advance the simulated store by 2.1 s.
    for (int i = 0; i < 21; ++i) {
        g_frameDt = 0.1f;
        store.backend->update();
    }
    EXPECT_EQ(store.delegate.notes,
              (std::vector<std::string>{"started", "purchased com.test.money", "failed - 1"}));
    // Neither the purchase nor the failure changes money or sends game commands.
    EXPECT_EQ(player->statistics.getInt("money"), 0);
    EXPECT_TRUE(game.calls.empty());
    shop->onButton(gcWindow_Shop::ID_STORE);
    // The store button asks the backend to restore purchases.
    EXPECT_EQ(store.backend->notes, std::vector<std::string>{"restore"});
}

TEST_F(ShopTest, ShowPausesAndClosingResumesOnlyWithoutThePauseMenu)
{
    struct Case {
        const char* name;
        bool running, menu;
        std::vector<std::string> calls;
        int heard;  // 25 and 26, then 27
    };
    // Showing the shop always pauses. Closing it resumes only in a running level with no pause
    // menu open, and only that case delivers event 27.
    const std::vector<Case> cases = {
        {"title scene", false, false, {"command gameplay::pause"}, 2},
        {"in a level", true, false, {"command gameplay::pause", "command gameplay::resume"}, 3},
        {"over the pause menu", true, true, {"command gameplay::pause"}, 2},
    };
    gcPlayer* player = addPlayer(10);
    ASSERT_NE(loadShop(), nullptr);
    EventNotes notes;
    state().eventHub.add(&notes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        notes.heard = 0;
        game.running = c.running;
        player->items["refill_hint"] = 2;
        if (c.menu)
            windows().open("GP_Menu");
        windows().open("Shop");
        frame();
        shop->onButton(gcWindow_Shop::ID_CLOSE);
        frame();
        frame();
        // The events are queued, so they are counted only once the queue is delivered.
        state().eventHub.dispatchQueued();
        EXPECT_EQ(game.calls, c.calls);
        EXPECT_EQ(notes.heard, c.heard);
        // Inside a running level the shop takes the refill_hint count back to 0. On the title
        // scene the count stays at 2.
        EXPECT_EQ(player->getItemCount("refill_hint"), c.running ? 0 : 2);
        gcScreens::hideIfShown("GP_Menu");
        frame();
        frame();
    }
    state().eventHub.remove(&notes);
}

TEST_F(ShopTest, MoneyLabelFollowsThePlayersMoney)
{
    gcPlayer* player = addPlayer(10);
    ASSERT_NE(loadShop(), nullptr);
    windows().open("Shop");
    player->statistics.setInt("money", 60);
    KCProperty* money = player->statistics.find("money");
    state().eventHub.post<std::string, const KCProperty*>(PLAYER_PROPERTY, "hint", money);
    // A property event for another name leaves the label at its old 10.
    EXPECT_EQ(text(shop, 2), L"10");
    state().eventHub.post<std::string, const KCProperty*>(PLAYER_PROPERTY, "money", money);
    EXPECT_EQ(text(shop, 2), L"60");
    // At 60 money the 50-coin hint becomes buyable.
    EXPECT_EQ(buyState(0), 0);
    shop->onButton(gcWindow_Shop::ID_OFFERWALL);
    frame();
    EXPECT_TRUE(shown("Offerwall"));
}

TEST_F(ShopTest, CardTextsAreInTheGamesLanguage)
{
    strings({{"default", "Coming soon"}});
    addPlayer();
    ASSERT_NE(loadShop(), nullptr);
    // The card's own default annotation, kept for products the catalogue lacks.
    EXPECT_EQ(text(cardOf(3)->gui.get(), 3), L"Coming soon");
}
