// A person plays the edition the install's "game.xml" names: the real entry,
// headless, from a copy of the generated install folder whose "game.xml"
// names the edition, driven only by the mouse the way the message pump hands
// it to the game. The store edition sells every card of the shop and the
// second chance through the (simulated) store; the default edition sells
// for coins. Both read the advertising providers at start-up and keep none.
#include "PlaythroughRig.h"

#include <fstream>
#include <string>

#include "engine/base/KCClock.h"
#include "engine/kit/KCAdRegistry.h"
#include "engine/kit/KCPack.h"
#include "game/core/gcStore.h"
#include "game/screens/gcPagesItem_Shop.h"
#include "game/screens/gcWindow_Shop.h"

using namespace playtest;

namespace {

// A profile with three of five hearts, three mistakes and 100 coins.
const std::string kProfile = savedProfile(100, 3);

bool shownOrShowing(Player& p, const char* name) { return p.windows().findShown(name) != nullptr; }

bool cardShows(gcPagesItem_Shop& card, int32_t id)
{
    KEV::KC_GUI_OBJECT* part = card.gui ? card.gui->root->findChild(id) : nullptr;
    return part && part->visible;
}

// What the advertising registry holds while the game runs.
struct Advertising {
    bool readByTheStartUp = false;
    int kept = -1;
};
Advertising readAdvertising()
{
    KCAdRegistry& ads = KCAdRegistry::instance();
    Advertising seen;
    // The game becomes the registry's delegate only when it loads the
    // edition's provider list.
    seen.readByTheStartUp = ads.delegate() != nullptr;
    seen.kept = 0;
    for (int32_t id = 0; id <= KCAdRegistry::AD_UNKNOWN; ++id)
        seen.kept += ads.find(id) != nullptr;
    return seen;
}

// One purchase as the player meets it: from the click on a buy button to
// the answer of "purchase_success".
struct Purchase {
    bool overlayAtOnce = false;  // the purchase overlay the frame after the click
    int moneyAtClick = -2, moneyWhileWaiting = -1;
    uint32_t clickedAt = 0, successAt = 0;  // the frame clock, in ms
    bool success = false;                   // "purchase_success" opened
    bool overlayAfter = true;               // the overlay once it has opened
};

// Clicks `at`, then waits for "purchase_success" and answers it with OK.
void purchaseThroughTheStore(Player& p, const std::string& name, std::function<Point()> at, Purchase& seen)
{
    p.then(name + ": buy", [&p, at, &seen] {
        const Point point = at();
        p.moveTo({point.x - 2, point.y});
        p.moveTo(point);
        p.input([&p, &seen] {
            seen.clickedAt = timeGetTime();
            seen.moneyAtClick = p.game()->player()->statistics.getInt("money");
            g_input->onKeyDown(kLeftButton);
        });
        p.idle(1);
        p.input([] { g_input->onKeyUp(kLeftButton); });
        p.input([&p, &seen] {
            seen.overlayAtOnce = p.game()->store().purchaseShown;
            seen.moneyWhileWaiting = p.game()->player()->statistics.getInt("money");
        });
        return true;
    });
    p.then(name + ": wait for the store", [&p, &seen] {
        if (!seen.success && shownOrShowing(p, "purchase_success")) {
            seen.success = true;
            seen.successAt = timeGetTime();
        }
        if (!p.settled("purchase_success"))
            return false;
        seen.overlayAfter = p.game()->store().purchaseShown;
        p.click(p.widget("purchase_success", 3));
        return true;
    });
    p.then(name + ": applied", [&p] {
        if (shownOrShowing(p, "purchase_success"))
            return false;
        // A trophy the purchase earned is announced in the next frames.
        p.idle(40);
        return true;
    });
    p.then(name + ": announcements", [&p] {
        if (p.settled("Trophy_Get")) {
            p.click(p.widget("Trophy_Get", 1));
            p.idle(10);
            return false;
        }
        return !shownOrShowing(p, "Trophy_Get");
    });
}

// From the title to the shop over the pack list, reading the advertising
// registry on the way.
void toTheShop(Player& p, Bars& atPacks, Advertising& ads)
{
    toThePacks(p, atPacks);
    p.then("shop", [&p, &ads] {
        ads = readAdvertising();
        p.click(p.widget("Sidebar", 6));
        return true;
    });
}

class PlaythroughStore : public Playthrough {
protected:
    void saveProfile(const std::string& text)
    {
        fs::create_directories(userFolder());
        std::ofstream(playersFile()) << text;
    }
    // The install's "game.xml" names the edition, as a player sets it.
    void chooseEdition(const std::string& edition)
    {
        const fs::path file = install.sandbox.resources() / "game.xml";
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string key = "key=\"edition\" value=\"";
        const size_t value = text.find(key);
        ASSERT_NE(value, std::string::npos);
        const size_t start = value + key.size();
        text.replace(start, text.find('"', start) - start, edition);
        std::ofstream(file) << text;
    }
};

// Every card of the store edition's shop: what it shows, and what buying it
// through the store does.
TEST_F(PlaythroughStore, TheStoreEditionSellsEveryCardThroughTheStore)
{
    chooseEdition("pc_store");
    saveProfile(kProfile);
    Player p;
    Bars atPacks;
    Advertising ads;
    toTheShop(p, atPacks, ads);
    struct Card {
        std::string price;
        bool buy = false, unavailable = false, coin = true;
    };
    std::map<std::string, Card> before;
    const std::vector<std::string> cards = {"refill_hint", "hint_start", "error", "life", "life_refill", "pack"};
    p.then("cards", [&] {
        if (!p.settled("Shop"))
            return false;
        for (const std::string& name : cards)
            if (gcPagesItem_Shop* card = shopCard(p, name))
                before[name] = {cardPrice(p, name), buyEnabled(p, name),
                                cardShows(*card, gcPagesItem_Shop::ID_NOT_AVAILABLE),
                                cardShows(*card, gcPagesItem_Shop::ID_COIN)};
        p.shoot("shop");
        return true;
    });
    // The four cards the store sells, each bought in turn: the refill while
    // hearts are missing, before the heart maximum grows.
    const std::vector<std::string> sold = {"error", "life_refill", "life", "pack"};
    std::map<std::string, Purchase> bought;
    std::map<std::string, int> mistakes, maxHearts, hearts;
    std::map<std::string, bool> castleLocked;
    auto castle = [&p]() -> KCPack* {
        for (KCPack& pack : p.state().packs.findGroup(KCPack::KIND_MAIN))
            if (pack.properties.getString("inapp") == "pack")
                return &pack;
        return nullptr;
    };
    for (const std::string& name : sold) {
        purchaseThroughTheStore(
            p, name, [&p, name] { return cardWidget(p, *shopCard(p, name), gcPagesItem_Shop::ID_BUY); }, bought[name]);
        p.then(name + ": granted", [&, name] {
            gcPlayer& ann = *p.game()->player();
            mistakes[name] = ann.getItemCount("error");
            maxHearts[name] = ann.getItemCount("life");
            hearts[name] = ann.health.count;
            castleLocked[name] = castle() && castle()->properties.getBool("is_lock");
            return true;
        });
    }
    // The store's own button answers with nothing to restore.
    p.then("store button", [&] {
        p.click(p.widget("Shop", gcWindow_Shop::ID_STORE));
        p.idle(10);
        return true;
    });
    bool shopStayed = false, anyWindow = true;
    p.then("close", [&] {
        shopStayed = p.settled("Shop") != nullptr;
        anyWindow = shownOrShowing(p, "purchase_success") || shownOrShowing(p, "purchase_fail");
        p.click(p.widget("Shop", gcWindow_Shop::ID_CLOSE));
        return true;
    });
    SavedPlayers saved;
    p.then("saved", [&] {
        if (shownOrShowing(p, "Shop"))
            return false;
        p.input([&] {
            saved = readPlayers(playersFile());
            onAppQuit(0);
        });
        return true;
    });
    ASSERT_TRUE(played(p, "store_cards_"));

    EXPECT_TRUE(ads.readByTheStartUp);
    EXPECT_EQ(ads.kept, 0);
    // The store's price text on every card it sells; the hints, which this
    // edition neither sells nor gives, are not available.
    for (const std::string& name : sold) {
        SCOPED_TRACE(name);
        EXPECT_EQ(before[name].price, "TEST");
        EXPECT_TRUE(before[name].buy);
        EXPECT_FALSE(before[name].unavailable);
        // The store's price is no coins: no coin before it.
        EXPECT_FALSE(before[name].coin);
    }
    for (const char* name : {"refill_hint", "hint_start"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(before[name].buy);
        EXPECT_TRUE(before[name].unavailable);
    }
    for (const std::string& name : sold) {
        SCOPED_TRACE(name);
        const Purchase& seen = bought[name];
        // The overlay at once, no coin paid, the store's answer after its
        // two seconds (and the window's fade).
        EXPECT_TRUE(seen.overlayAtOnce);
        EXPECT_EQ(seen.moneyWhileWaiting, seen.moneyAtClick);
        EXPECT_TRUE(seen.success);
        EXPECT_GE(seen.successAt - seen.clickedAt, 2000u);
        EXPECT_LE(seen.successAt - seen.clickedAt, 2500u);
        EXPECT_FALSE(seen.overlayAfter);
    }
    EXPECT_EQ(mistakes["error"], 4);
    EXPECT_EQ(hearts["error"], 3);
    EXPECT_EQ(hearts["life_refill"], 5);
    EXPECT_EQ(maxHearts["life_refill"], 5);
    EXPECT_EQ(maxHearts["life"], 6);
    EXPECT_EQ(hearts["life"], 6);
    EXPECT_TRUE(castleLocked["life"]);
    EXPECT_FALSE(castleLocked["pack"]);
    EXPECT_TRUE(shopStayed);
    EXPECT_FALSE(anyWindow);
    const Saved& ann = saved.players["ann"];
    EXPECT_TRUE(ann.found);
    // No coin paid; the trophy for six hearts gave its 30.
    EXPECT_EQ(ann.money, 130);
    EXPECT_EQ(ann.maxHearts, 6);
    EXPECT_TRUE(ann.inappBought);
}

// The Mistakes card in each edition: through the store, or for coins at once.
TEST_F(PlaythroughStore, TheMistakesCardSellsAsTheEditionSells)
{
    struct Row {
        const char* edition;
        const char* price;
        int moneyAfter;
        bool coin, overlay, success, inappBought, storeButton;
    };
    const Row rows[] = {
        {"pc_store", "TEST", 100, false, true, true, true, true},
        {"pc", "100", 0, true, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edition);
        chooseEdition(row.edition);
        saveProfile(kProfile);
        Player p;
        Bars atPacks;
        Advertising ads;
        toTheShop(p, atPacks, ads);
        std::string price;
        bool coin = false, overlay = false, success = false, storeButton = false;
        int mistakes = -1, money = -1;
        p.then("buy", [&] {
            if (!p.settled("Shop"))
                return false;
            price = cardPrice(p, "error");
            coin = cardShows(*shopCard(p, "error"), gcPagesItem_Shop::ID_COIN);
            KEV::KC_GUI_OBJECT* store = p.windows().findShown("Shop")->gui->root->findChild(gcWindow_Shop::ID_STORE);
            storeButton = store && store->visible;
            p.click(cardWidget(p, *shopCard(p, "error"), gcPagesItem_Shop::ID_BUY));
            p.watch = [&] {
                overlay = overlay || p.game()->store().purchaseShown;
                success = success || shownOrShowing(p, "purchase_success");
            };
            // Past the store's two seconds.
            p.idle(200);
            return true;
        });
        p.then("answer", [&] {
            if (p.settled("purchase_success")) {
                p.click(p.widget("purchase_success", 3));
                return false;
            }
            if (shownOrShowing(p, "purchase_success"))
                return false;
            p.watch = nullptr;
            mistakes = p.game()->player()->getItemCount("error");
            money = p.game()->player()->statistics.getInt("money");
            onAppQuit(0);
            return true;
        });
        ASSERT_TRUE(played(p, std::string("store_mistakes_") + row.edition + "_"));
        const Saved ann = readPlayers(playersFile()).players["ann"];
        EXPECT_EQ(price, row.price);
        EXPECT_EQ(coin, row.coin);
        EXPECT_EQ(overlay, row.overlay);
        EXPECT_EQ(success, row.success);
        EXPECT_EQ(mistakes, 4);
        EXPECT_EQ(money, row.moneyAfter);
        EXPECT_EQ(ann.inappBought, row.inappBought);
        EXPECT_EQ(storeButton, row.storeButton);
        EXPECT_TRUE(ads.readByTheStartUp);
        EXPECT_EQ(ads.kept, 0);
    }
}

// A lost level of the store edition: the second chance is bought through
// the store and the level goes on.
TEST_F(PlaythroughStore, TheStoreEditionSellsTheSecondChanceThroughTheStore)
{
    chooseEdition("pc_store");
    saveProfile(beforeTheTutorial(kProfile));
    Player p;
    openFirstMainLevel(p);
    Advertising ads;
    p.then("mistakes", [&] {
        ads = readAdvertising();
        makeMistakes(p);
        return true;
    });
    int heartsLost = -1;
    p.then("lost", [&] {
        if (!p.settled("Confirm_SecondChance"))
            return false;
        heartsLost = p.game()->player()->health.count;
        p.click(p.widget("Confirm_SecondChance", 4));
        return true;
    });
    SecondChanceOffer offer;
    offer.coin = offer.tooFew = true;
    Purchase seen;
    p.then("the offer", [&] {
        if (!p.settled("Confirm_SecondChanceBuy"))
            return false;
        offer = readSecondChanceOffer(p);
        p.shoot("offer");
        return true;
    });
    purchaseThroughTheStore(p, "second chance", [&p] { return p.widget("Confirm_SecondChanceBuy", 3); }, seen);
    bool running = false, paused = true;
    int errors = -1, hearts = -1;
    p.then("playing on", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (!play.isRunning() || play.isPaused()) {
            if (p.frames > 0 && shownOrShowing(p, "Confirm_SecondChance"))
                p.fail("offered again");
            return false;
        }
        running = true;
        paused = false;
        errors = play.result.errors;
        hearts = p.game()->player()->health.count;
        p.shoot("playing on");
        onAppQuit(0);
        return true;
    });
    ASSERT_TRUE(played(p, "store_second_chance_"));
    const Saved ann = readPlayers(playersFile()).players["ann"];

    EXPECT_TRUE(ads.readByTheStartUp);
    EXPECT_EQ(ads.kept, 0);
    EXPECT_EQ(offer.price, "TEST");
    EXPECT_FALSE(offer.coin);
    EXPECT_FALSE(offer.tooFew);
    EXPECT_TRUE(offer.buyEnabled);
    EXPECT_TRUE(seen.overlayAtOnce);
    EXPECT_EQ(seen.moneyWhileWaiting, 100);
    EXPECT_TRUE(seen.success);
    EXPECT_GE(seen.successAt - seen.clickedAt, 2000u);
    EXPECT_FALSE(seen.overlayAfter);
    EXPECT_TRUE(running);
    EXPECT_FALSE(paused);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(hearts, heartsLost + 1);
    EXPECT_EQ(ann.money, 100);
    EXPECT_TRUE(ann.inappBought);
}

// A locked pack of the store edition, bought from its card in the pack list:
// the card and the question name the store's price, not coins, and the yes
// buys it through the store.
TEST_F(PlaythroughStore, TheStoreEditionSellsALockedPackFromItsCard)
{
    chooseEdition("pc_store");
    saveProfile(kProfile);
    Player p;
    Bars atPacks;
    toThePacks(p, atPacks);
    int32_t lastCard = -1;
    turnToTheLastPack(p, lastCard);
    std::wstring cardPriceText = L"(none)", question = L"(none)";
    bool coin = true;
    p.then("the locked pack", [&] {
        p.idle(5);
        KCPack& sold = p.state().packs.findGroup(KCPack::KIND_MAIN).back();
        EXPECT_TRUE(sold.properties.getBool("is_lock"));
        const int32_t priceId = sold.properties.getInt("gui_price");
        const int32_t coinId = sold.properties.getInt("gui_price_coin");
        if (auto* price = dynamic_cast<KEV::KC_GUI_WLABEL*>(sold.gui->root->findChild(priceId)))
            cardPriceText = price->text();
        KEV::KC_GUI_OBJECT* coinPart = sold.gui->root->findChild(coinId);
        coin = coinPart && coinPart->visible;
        p.input([&] { p.click(p.card("Packs", lastCard)); });
        return true;
    });
    p.then("the question", [&] {
        KCWindow* confirm = p.settled("confirm_pack_buy");
        if (!confirm)
            return false;
        if (auto* message = dynamic_cast<KEV::KC_GUI_WLABEL*>(confirm->gui->root->findChild(2)))
            question = message->text();
        return true;
    });
    Purchase seen;
    purchaseThroughTheStore(p, "pack", [&p] { return p.widget("confirm_pack_buy", 3); }, seen);
    bool unlocked = false;
    p.then("unlocked", [&] {
        unlocked = !p.state().packs.findGroup(KCPack::KIND_MAIN).back().properties.getBool("is_lock");
        onAppQuit(0);
        return true;
    });
    ASSERT_TRUE(played(p, "store_pack_"));
    const Saved ann = readPlayers(playersFile()).players["ann"];

    EXPECT_EQ(cardPriceText, L"TEST");
    EXPECT_FALSE(coin);
    EXPECT_EQ(question, L"Unlock this pack through the store for TEST?");
    EXPECT_TRUE(seen.overlayAtOnce);
    EXPECT_EQ(seen.moneyWhileWaiting, 100);
    EXPECT_TRUE(seen.success);
    EXPECT_GE(seen.successAt - seen.clickedAt, 2000u);
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(ann.money, 100);
    EXPECT_TRUE(ann.inappBought);
}

} // namespace
