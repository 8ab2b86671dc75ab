// The store's side of the game over its generated install folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameRig.h"
#include "engine/kit/G_TROPHY.h"
#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KCStoreItem.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "game/play/gcBot_Message.h"

using namespace gametest;
namespace fs = std::filesystem;

// ---- the store's callbacks --------------------------------------------------------------------

namespace {

KCStoreProduct product(const std::string& name)
{
    KCStoreProduct made;
    made.name = name;
    made.productId = "id." + name;
    return made;
}

} // namespace

TEST(GamePurchases, ACompletedPurchaseSavesShowsSuccessOnlyAndIsAppliedOnce)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gcGame& game = *rig.game;
    gcPlayer& player = *game.player();
    const fs::path players = rig.userFile("players.xml");

    game.store().onPurchaseStarted();
    EXPECT_TRUE(game.store().purchaseShown);
    // The overlay swallows input: the press reaches no window.
    rig.windows().open("Options");
    const size_t shownBefore = rig.windows().shownWindows().size();
    game.onKeyDown(1);
    game.onKeyUp(1);
    game.onMouseMove();
    EXPECT_EQ(rig.windows().shownWindows().size(), shownBefore);

    // Two hearts lost, then a refill bought.
    ASSERT_TRUE(player.health.loseLife());
    ASSERT_TRUE(player.health.loseLife());
    ASSERT_EQ(player.health.refillQueue.size(), 2u);
    const KCStoreProduct refill = product("life_refill");
    game.store().onPurchaseSucceeded(&refill);
    EXPECT_TRUE(fs::exists(players));
    EXPECT_TRUE(player.inappBought);
    EXPECT_TRUE(rig.shown("purchase_success"));
    // The backend's closing report after a success opens no failure window.
    game.store().onPurchaseFailed(nullptr, 1);
    EXPECT_FALSE(game.store().purchaseShown);
    EXPECT_FALSE(rig.shown("purchase_fail"));

    // The success window's answer applies the purchase: hearts to the
    // maximum, the queue of refill times emptied.
    gcStore::applyPurchase(&game.store(), 1);
    EXPECT_EQ(player.health.count, player.health.maximum());
    EXPECT_TRUE(player.health.refillQueue.empty());
    // A second answer of the same window applies nothing again.
    player.health.loseLife();
    gcStore::applyPurchase(&game.store(), 1);
    EXPECT_EQ(player.health.count, player.health.maximum() - 1);
}

TEST(GamePurchases, APurchaseThatFailsOnItsOwnOpensTheFailureWindow)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gcGame& game = *rig.game;
    game.store().onPurchaseStarted();
    const KCStoreProduct chance = product("second_chance");
    game.store().onPurchaseFailed(&chance, 0);
    EXPECT_FALSE(game.store().purchaseShown);
    EXPECT_TRUE(rig.shown("purchase_fail"));
}

TEST(GamePurchases, ThePurchasedItemDecidesTheEffect)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gcGame& game = *rig.game;
    gcPlayer& player = *game.player();
    StringEvents bought(11);
    rig.state().eventHub.add(&bought);

    // "pack": main packs sold under that name unlock and open.
    KCPack& pack = rig.state().packs.findGroup(KCPack::KIND_MAIN).back();
    pack.properties.setString("inapp", "pack");
    pack.properties.setBool("is_lock", true);
    pack.properties.setBool("is_open", false);
    const KCStoreProduct packProduct = product("pack");
    game.store().lastPurchase = &packProduct;
    gcStore::applyPurchase(&game.store(), 1);
    EXPECT_FALSE(pack.properties.getBool("is_lock"));
    EXPECT_TRUE(pack.properties.getBool("is_open"));
    EXPECT_TRUE(pack.firstLevel()->properties.getBool("is_open"));

    // "second_chance": the gameplay hears the purchase, a heart comes back.
    player.health.loseLife();
    const int32_t hearts = player.health.count;
    const KCStoreProduct chance = product("second_chance");
    game.store().lastPurchase = &chance;
    gcStore::applyPurchase(&game.store(), 1);
    EXPECT_EQ(player.health.count, hearts + 1);
    EXPECT_EQ(bought.texts, (std::vector<std::string>{"secondchance"}));

    // Anything else changes nothing but still saves.
    fs::remove(rig.userFile("players.xml"));
    const KCStoreProduct other = product("mystery");
    game.store().lastPurchase = &other;
    gcStore::applyPurchase(&game.store(), 1);
    EXPECT_TRUE(fs::exists(rig.userFile("players.xml")));
    rig.state().eventHub.remove(&bought);
}

// The shop sells for coins by setting the player's count and sending the
// purchase command; what the item does beyond its count follows the command
// as it follows a completed store purchase.
TEST(GamePurchases, BoughtWithCoinsAnItemDoesWhatItsStorePurchaseDoes)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gcGame& game = *rig.game;
    gcPlayer& player = *game.player();
    const int32_t full = player.health.maximum();
    ASSERT_GT(full, 1);
    ASSERT_EQ(player.health.count, full);
    const int32_t money = player.statistics.getInt("money");

    // Hearts: the bought tier's maximum, filled at once, and its trophy.
    player.items["life"] = 6;
    game.onCommand("gameplay::buy::life");
    EXPECT_EQ(player.health.count, 6);
    EXPECT_TRUE(player.health.refillQueue.empty());
    KEV::G_TROPHY* bigHeart = rig.state().trophies.find("achievements_txt_lives01_buy_name");
    ASSERT_NE(bigHeart, nullptr);
    EXPECT_TRUE(bigHeart->earned);
    EXPECT_EQ(player.statistics.getInt("money"), money + bigHeart->bonus);

    // A refill: every lost heart back, nothing left to wait for.
    ASSERT_TRUE(player.health.loseLife());
    ASSERT_TRUE(player.health.loseLife());
    game.onCommand("gameplay::buy::life_refill");
    EXPECT_EQ(player.health.count, 6);
    EXPECT_TRUE(player.health.refillQueue.empty());

    // Mistakes: the count the shop set is all; no heart moves.
    ASSERT_TRUE(player.health.loseLife());
    player.items["error"] = 4;
    game.onCommand("gameplay::buy::error");
    EXPECT_EQ(player.health.count, 5);
    EXPECT_EQ(player.getItemCount("life"), 6);
}

// The edition without a store sells for the player's money: the level's
// second chance is paid at once, applied like a completed purchase, saved.
TEST(GamePurchases, WithoutTheStoreASecondChanceIsBoughtWithMoney)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gcGame& game = *rig.game;
    gcPlayer& player = *game.player();
    StringEvents bought(11);
    rig.state().eventHub.add(&bought);
    KCStoreItem* item = game.store().findStoreItem("second_chance");
    ASSERT_NE(item, nullptr);
    const int32_t price = item->getInt("price");
    ASSERT_GT(price, 0);

    struct Case {
        const char* what;
        const char* item;
        int32_t money;
        bool bought;
    };
    const Case cases[] = {
        {"money enough", "second_chance", price + 7, true},
        {"money just enough", "second_chance", price, true},
        {"money short", "second_chance", price - 1, false},
        {"no such item", "mystery", 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bought.texts.clear();
        player.statistics.setInt("money", c.money);
        player.health.loseLife();
        const int32_t hearts = player.health.count;
        fs::remove(rig.userFile("players.xml"));
        EXPECT_EQ(game.purchase(c.item), c.bought);
        EXPECT_EQ(player.statistics.getInt("money"), c.bought ? c.money - price : c.money);
        EXPECT_EQ(player.health.count, c.bought ? hearts + 1 : hearts);
        EXPECT_EQ(bought.texts, c.bought ? std::vector<std::string>{"secondchance"}
                                         : std::vector<std::string>{});
        EXPECT_EQ(fs::exists(rig.userFile("players.xml")), c.bought);
        EXPECT_FALSE(game.store().purchaseShown);
    }
    rig.state().eventHub.remove(&bought);
}
