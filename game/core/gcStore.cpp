/*
 * Connects the store backend to the game. load registers this object as the backend's delegate,
 * and the delegate callbacks drive the purchase animation, the result windows and the save. Both a
 * store purchase and a purchase for money end in applyPurchaseEffect, so they grant the same
 * things. A succeeded purchase waits in lastPurchase until the confirm window's callback
 * applyPurchase uses it. The flags purchaseShown and purchaseCompleted are shared by the
 * callbacks, update and draw.
 */
#include "game/core/gcStore.h"

#include <pugixml.hpp>

#include "engine/base/WideText.h"
#include "engine/core/G_ANIMATION.h"
#include "engine/core/G_SPRITE.h"
#include "engine/core/XmlReferences.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KCStoreItem.h"
#include "engine/frame/KCAppWindow.h"
#include "game/core/gcAdvertising.h"
#include "game/core/gcGameData.h"
#include "game/core/gcPlayer.h"
#include "game/core/gcTrophies.h"
#include "game/play/gcEdition.h"
#include "game/play/gcGameplay.h"

// m_state is bound to *data.state here, so data.state must already point at a state when the store
// is built.
gcStore::gcStore(gcGameData& data, gcGameplay& gameplay, gcTrophies& trophies,
                 gcAdvertising& advertising, std::function<void()> save,
                 std::function<void(const std::string&)> command)
    : m_data(data), m_state(*data.state), m_gameplay(gameplay), m_trophies(trophies), m_advertising(advertising),
      m_save(std::move(save)), m_command(std::move(command))
{
}

gcStore::~gcStore()
{
    // The store outlives the game: no backend may call in here afterwards.
    KCStoreConfig& store = KCStoreConfig::instance();
    // The delegate is cleared only while this store is still the registered one, so a delegate set
    // by something else stays in place.
    if (store.delegate() == this)
        store.setDelegate(nullptr);
}

gcPlayer* gcStore::player() const { return gcCurrentPlayer(m_state.playerManager); }

bool gcStore::inApp() const { return gcSellsThroughStore(m_data.editionSettings); }

void gcStore::load(const pugi::xml_node& products)
{
    KCStoreConfig& store = KCStoreConfig::instance();
    store.setDelegate(this);
    store.load(products, KCStoreConfig::DEFAULT_APP_KEY, mainWindowHandle());
}

bool gcStore::loadPurchases()
{
    // Without a store there is no purchase to show, so there is nothing to load and the call
    // counts as a success.
    if (!inApp())
        return true;
    pugi::xml_document* document = KEV::xml::acquireXml("data data.xml");
    if (!document)
        return false;
    pugi::xml_node purchase = document->document_element().child("purchase");
    // The document is released on this failure path as well as after the sprites are built from
    // its nodes.
    if (!purchase) {
        KEV::xml::releaseXml(document);
        return false;
    }
    purchaseAnimation = std::make_unique<KEV::G_ANIMATION>(purchase.child("animation"));
    purchaseBackground = std::make_unique<KEV::G_SPRITE>(purchase.child("background"));
    purchaseAnimation->acquireTexture();
    purchaseBackground->acquireTexture();
    KEV::xml::releaseXml(document);
    return true;
}

void gcStore::release()
{
    if (!inApp())
        return;
    if (purchaseBackground)
        purchaseBackground->releaseTexture();
    if (purchaseAnimation)
        purchaseAnimation->releaseTexture();
}

bool gcStore::update()
{
    // The backend is only updated while there is a current player.
    if (player())
        if (KEV::KC_IGP_WRAPPER_I* backend = KCStoreConfig::instance().backend())
            backend->update();
    if (purchaseShown && purchaseAnimation)
        purchaseAnimation->update();
    return purchaseShown;
}

void gcStore::draw()
{
    if (!purchaseShown)
        return;
    if (purchaseBackground)
        purchaseBackground->draw();
    if (purchaseAnimation)
        purchaseAnimation->draw();
}

// ---- the backend's delegate -----------------------------------------------------------

void gcStore::openShop(KCStoreConfig*)
{
    if (KCWindow* shop = m_state.windowManager.find("Shop"); shop && shop->loaded)
        shop->refresh();
}

void gcStore::onPurchaseStarted()
{
    purchaseShown = true;
    if (purchaseAnimation) {
        // The animation restarts from its last frame, or from frame 0 when reverese is set.
        purchaseAnimation->setFrame(purchaseAnimation->reverese ? 0 : purchaseAnimation->frameCount - 1);
        purchaseAnimation->playing = true;
    }
    // Cleared so that a failure reported later in this purchase opens the failure window.
    purchaseCompleted = false;
}

void gcStore::onPurchaseFailed(const KCStoreProduct* product, int32_t flag)
{
    purchaseShown = false;
    if (purchaseAnimation)
        purchaseAnimation->playing = false;
    // Only a failed "second_chance" purchase whose flag is 0 brings back the gameplay's second
    // chance offer.
    if (product && product->name == "second_chance" && flag == 0)
        m_gameplay.showSecondChance(0.0f);
    // Once a success has been reported in the same purchase, no failure window is opened.
    if (!purchaseCompleted)
        m_state.windowManager.open("purchase_fail", 0);
}

void gcStore::refreshLoadedWindows()
{
    for (const auto& window : m_state.windowManager.allWindows())
        if (window->loaded)
            window->refresh();
}

void gcStore::onPurchaseSucceeded(const KCStoreProduct* product)
{
    // The product is only remembered here; its effect is applied by applyPurchase when the confirm
    // window answers.
    lastPurchase = product;
    purchaseCompleted = true;
    KCWindowManager& windows = m_state.windowManager;
    if (KCWindow* success = windows.find("purchase_success")) {
        // showPurchaseSuccess plays a sound as the window begins to show, and applyPurchase runs
        // on the answer, with this store as the context in both cases.
        success->showBegunCallback.set(this, &gcStore::showPurchaseSuccess);
        windows.openConfirm("purchase_success", this, &gcStore::applyPurchase);
    }
    refreshLoadedWindows();
    // Only a player's first store purchase sets inappBought and resets the ad providers.
    if (gcPlayer* profile = player(); profile && !profile->inappBought) {
        profile->inappBought = true;
        m_advertising.resetAdProviders();
    }
    // The game is saved before the effect is applied, and applyPurchase saves again afterwards.
    m_save();
}

void gcStore::showPurchaseSuccess(void* context)
{
    static_cast<gcStore*>(context)->m_state.soundManager.play("success_purchase_open");
}

void gcStore::refillHearts(gcPlayer& profile)
{
    profile.health.refill();
}

void gcStore::applyPurchase(void* context, int32_t)
{
    auto* store = static_cast<gcStore*>(context);
    const KCStoreProduct* product = store->lastPurchase;
    // Each completed purchase is applied once, whatever the window answers later.
    store->lastPurchase = nullptr;
    gcPlayer* profile = store->player();
    // Without a current player or a remembered product nothing is granted, but the shop is still
    // refreshed and the game saved.
    if (product && profile)
        store->applyPurchaseEffect(product->name, *profile);
    if (KCWindow* shop = store->m_state.windowManager.find("Shop"); shop && shop->loaded)
        shop->refresh();
    store->m_save();
}

// ---- what a purchase grants ---------------------------------------------------------------

void gcStore::applyPurchaseEffect(const std::string& name, gcPlayer& profile)
{
    // "pack" must match exactly, while the other names match by prefix. "life_refill" also starts
    // with "life", so it must be tested before that prefix.
    if (name == "pack") {
        unlockPacksSoldAs(name);
    } else if (name == "life_refill") {
        refillHearts(profile);
    } else if (name.starts_with("life")) {
        if (KCStoreItem* item = findStoreItem("life")) {
            // A negative item value leaves the player's count unchanged, but the hearts are still
            // refilled and the trophy checked.
            if (item->getValue() >= 0)
                profile.items["life"] = item->getValue();
            gainHearts(profile);
        }
    } else if (name.starts_with("error")) {
        if (KCStoreItem* item = findStoreItem("error")) {
            if (item->getValue() >= 0)
                profile.items["error"] = item->getValue();
            m_command("gameplay::buy::error");
        }
    } else if (name == "second_chance") {
        m_command("gameplay::buy::secondchance");
        profile.health.addLife();
    }
}

void gcStore::gainHearts(gcPlayer& profile)
{
    refillHearts(profile);
    // The trophy is tested against the life count the player owns after the purchase.
    if (m_trophies.checkTrophy("achievements_txt_lives01_buy_name", "life", profile.getItemCount("life")))
        m_trophies.awardTrophy("achievements_txt_lives01_buy_name");
}

void gcStore::onBoughtWithCoins(const std::string& item)
{
    gcPlayer* profile = player();
    // Packs unlock even without a current player, while every other item needs one.
    if (item == "pack") {
        unlockPacksSoldAs(item);
    } else if (!profile) {
        return;
    } else if (item == "life_refill") {
        refillHearts(*profile);
    } else if (item.starts_with("life")) {
        // The shop has raised the heart maximum to the bought tier's value:
        // looking the tier up again would find the next one.
        gainHearts(*profile);
    }
}

void gcStore::unlockPacksSoldAs(const std::string& item)
{
    gcGameState& state = m_state;
    const bool unlockNow = m_data.editionSettings.getInt("unlock_pack_immediately") != 0;
    for (KCPack& pack : state.packs.findGroup(KCPack::KIND_MAIN)) {
        if (pack.properties.getString("inapp") != item)
            continue;
        pack.properties.setBool("is_lock", false);
        // Without "unlock_pack_immediately" the pack only loses its lock, and its pack and first
        // level stay as they were.
        if (unlockNow) {
            pack.properties.setBool("is_open", true);
            // A pack whose firstLevel is emptyLevel() has no level to open.
            if (KCLevel* first = pack.firstLevel(); first != &emptyLevel())
                first->properties.setBool("is_open", true);
        }
    }
    if (KCWindow* packsWindow = state.windowManager.find("Packs"))
        packsWindow->refresh();
}

bool gcStore::purchase(const std::string& item)
{
    // Without the store the shop sells for the player's money, and so does
    // the level: at once, as the shop would.
    if (!inApp())
        return buyWithMoney(item);
    KCStoreConfig& store = KCStoreConfig::instance();
    const KCStoreProduct* product = store.findByName(item);
    // Returns false for an unknown name or when there is no backend; otherwise it returns whatever
    // the backend's purchase returns.
    if (!product || !store.backend())
        return false;
    return store.backend()->purchase(product->productId);
}

bool gcStore::buyWithMoney(const std::string& item)
{
    gcPlayer* profile = player();
    // The lookup only runs with a player. It gives null for a pack offer with nothing locked, so a
    // sold-out offer cannot be bought.
    KCStoreItem* product = profile ? findStoreItem(item) : nullptr;
    if (!product)
        return false;
    const int32_t price = product->getInt("price");
    // For example, with money 500 and a price of 600 the call returns false and nothing changes.
    if (profile->statistics.getInt("money") < price)
        return false;
    applyPurchaseEffect(product->getString("name"), *profile);
    // The price comes off the money as it stands now: whatever the purchase
    // credited meanwhile is kept.
    profile->statistics.subtract("money", price);
    m_save();
    return true;
}

std::wstring gcStore::storeItemText(const std::string& item)
{
    // The store's own price text is preferred when it is not empty. Otherwise the catalogue's
    // "price" is used, and the result is empty when the item is missing.
    if (const KCStoreProduct* product = inApp() ? KCStoreConfig::instance().findByName(item) : nullptr)
        if (!product->priceText.empty())
            return utf8ToWide(product->priceText);
    if (KCStoreItem* found = findStoreItem(item))
        return utf8ToWide(found->getString("price"));
    return {};
}

int32_t gcStore::coinPrice(const std::string& item)
{
    // -1 stands for "no coin price", both with a store and for an unknown item.
    if (inApp())
        return -1;
    const KCStoreItem* found = findStoreItem(item);
    return found ? found->getInt("price") : -1;
}

KCStoreItem* gcStore::findStoreItem(const std::string& name)
{
    gcPlayer* profile = player();
    if (!profile)
        return nullptr;
    gcGameState& state = m_state;
    // An offer of packs is over once none of the packs it sells is locked
    // (bought, or opened by stars): the shop has nothing left to sell there.
    bool sellsPacks = false, sellsLockedPack = false;
    // Until the packs are loaded, an offer is never treated as sold out.
    if (state.packs.loaded)
        for (const KCPack& pack : state.packs.findGroup(KCPack::KIND_MAIN))
            if (pack.properties.getString("inapp") == name) {
                sellsPacks = true;
                sellsLockedPack = sellsLockedPack || pack.properties.getBool("is_lock");
            }
    if (sellsPacks && !sellsLockedPack)
        return nullptr;
    // The lookup takes the player's current count of the item, so which entry is found depends on
    // how many the player already owns.
    return state.storeItems.find(name, profile->getItemCount(name));
}
