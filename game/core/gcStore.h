#pragma once
// The game's store: the store backend's delegate, the purchase animation
// shown while a purchase runs, what a completed purchase grants, the shop's
// catalogue for the current player and buying for the player's money.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/kit/KC_IGP_WRAPPER_I.h"

namespace pugi {
class xml_node;
}
namespace KEV {
class G_ANIMATION;
class G_SPRITE;
}
class KCStoreItem;
class gcAdvertising;
class gcGameData;
class gcGameState;
class gcGameplay;
class gcPlayer;
class gcTrophies;

class gcStore : public KEV::KC_IGP_DELEGATE {
public:
    // `save` is the game's save point; `command` routes a text command as
    // the game does ("gameplay::buy::error").
    gcStore(gcGameData& data, gcGameplay& gameplay, gcTrophies& trophies, gcAdvertising& advertising,
            std::function<void()> save, std::function<void(const std::string&)> command);
    ~gcStore();
    gcStore(const gcStore&) = delete;
    gcStore& operator=(const gcStore&) = delete;

    // The edition sells through a store ("inapp" is set).
    bool inApp() const;
    // Becomes the store's delegate and loads the products of the "inapp" document.
    void load(const pugi::xml_node& products);
    // The purchase animation and its background from "data data.xml"; true
    // without a store; false when the file or its "purchase" part is missing.
    bool loadPurchases();
    // Lets go of the purchase pictures.
    void release();

    // Every frame: the backend, and the animation while a purchase runs;
    // true while it runs (the game then waits).
    bool update();
    // The purchase animation over everything while a purchase runs.
    void draw();

    // The store item of that name for the current player's count; null
    // without a current player, or for an offer of packs none of which is
    // locked any more.
    KCStoreItem* findStoreItem(const std::string& name);
    // Starts the purchase through the backend or, without a store, buys for
    // the player's money at once.
    bool purchase(const std::string& item);
    // The item's price as shown: the store's text, else the catalogue's price.
    std::wstring storeItemText(const std::string& item);
    // The item's price in coins without a store; -1 with one, or without
    // the item.
    int32_t coinPrice(const std::string& item);
    // Unlocks every main pack sold as that shop item (its "inapp").
    void unlockPacksSoldAs(const std::string& item);
    // The shop's "gameplay::buy::" command for an item bought with coins:
    // the shop has set the player's count for it already; what the item
    // does beyond that count (the packs it opens, the hearts it gives) is
    // done here, as a completed store purchase does it.
    void onBoughtWithCoins(const std::string& item);

    // ---- the backend's delegate ----------------------------------------------------
    void openShop(KCStoreConfig* config) override;
    void onPurchaseStarted() override;
    void onPurchaseFailed(const KCStoreProduct* product, int32_t flag) override;
    void onPurchaseSucceeded(const KCStoreProduct* product) override;
    static void showPurchaseSuccess(void* context);
    static void applyPurchase(void* context, int32_t answer);

    bool purchaseShown = false;
    bool purchaseCompleted = false;
    std::unique_ptr<KEV::G_ANIMATION> purchaseAnimation;
    std::unique_ptr<KEV::G_SPRITE> purchaseBackground;
    const KCStoreProduct* lastPurchase = nullptr;

private:
    gcPlayer* player() const;
    void refreshLoadedWindows();
    void applyPurchaseEffect(const std::string& name, gcPlayer& profile);
    // A store item bought for the current player's money: what a completed
    // purchase of it grants, then its price off the money, then the save.
    // False without the item or the money for it.
    bool buyWithMoney(const std::string& item);
    static void refillHearts(gcPlayer& profile);
    // Hearts up to the heart maximum the player now owns, and the trophy
    // for a large heart maximum.
    void gainHearts(gcPlayer& profile);

    gcGameData& m_data;
    // The data block's state, which outlives the game.
    gcGameState& m_state;
    gcGameplay& m_gameplay;
    gcTrophies& m_trophies;
    gcAdvertising& m_advertising;
    std::function<void()> m_save;
    std::function<void(const std::string&)> m_command;
};
