/*
 * Builds a shop card from its element and keeps it in step with the catalogue. The constructor
 * reads the product name and flag and keeps the card's own annotation and picture as fallbacks.
 * fill then picks one of four states from the catalogue and the store and writes the texts.
 * updateVisibility shows the parts that state calls for, and updateState decides the buy button
 * for products on sale. A flag makes each texture acquire pair with at most one release.
 */
#include "game/screens/gcPagesItem_Shop.h"

#include <limits>

#include <pugixml.hpp>

#include "engine/base/WideText.h"
#include "engine/core/XmlValues.h"
#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KCStoreItem.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/core/gcGameData.h"
#include "game/core/gcGameState.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

namespace {

// Without a linked game no product is found, so the card falls to the owned or missing case.
KCStoreItem* findProduct(const std::string& name)
{
    gcIScreenGame* g = game();
    return g ? g->findStoreItem(name) : nullptr;
}

// A tier of the product in the catalogue, whatever the player owns: the
// catalogue sells it, though perhaps no more to this player.
const KCStoreItem* anyTier(const std::string& name)
{
    return gcScreens::state().storeItems.find(name, std::numeric_limits<int32_t>::min());
}

} // namespace

gcPagesItem_Shop::gcPagesItem_Shop(const pugi::xml_node& element, int32_t itemIndex)
    : KCPagesItem(element, itemIndex, &gcScreens::state().localization)
{
    productName = element.attribute("type").value();
    playOnly = readFlag(element.attribute("gameplayonly"));
    // These are read before fill overwrites the widgets, so a missing product can fall back to
    // what the card's GUI first showed.
    if (auto* label = widgetAs<KEV::KC_GUI_WLABEL>(gui.get(), ID_ANNOTATION))
        defaultAnnotation = label->text();
    if (auto* picture = widgetAs<KEV::KC_GUI_IMAGE>(gui.get(), ID_IMAGE))
        defaultImage = picture->animation.textureName();
    fill();
}

void gcPagesItem_Shop::fill()
{
    KCStoreItem* product = findProduct(productName);
    found = product != nullptr;
    // This is reset on each fill, so a product that no longer sells through the store shows its
    // coin again.
    storePrice = false;
    if (product) {
        annotation = localised(product->getString("annotation"));
        price = product->getInt("price");
        priceText = std::to_string(price);
        image = product->getString("image");
        state = State::Normal;
        const std::string inapp = product->getString("inapp");
        // With store selling on and an inapp name set, priceText becomes the store's text or the
        // localised "loading". Until the record exists and is available, the card is Loading: it
        // shows as for sale, but its buy button stays disabled.
        if (sellsThroughStore() && !inapp.empty()) {
            storePrice = true;
            const KCStoreProduct* record = storeProduct(inapp);
            priceText = wideToUtf8(storePriceText(record));
            if (!record || !record->available)
                state = State::Loading;
        }
    } else if (const KCStoreItem* owned = anyTier(productName)) {
        annotation = localised("shop_txt_owned");
        image = owned->getString("image");
        price = 0;
        priceText.clear();
        state = State::Owned;
    } else {
        annotation = defaultAnnotation;
        image = defaultImage;
        price = 0;
        priceText.clear();
        state = State::Missing;
    }
    KCGuiContainer* card = gui.get();
    setLabel(card, ID_TITLE, localised(productName));
    // An empty annotation leaves the label's current text in place.
    if (!annotation.empty())
        setLabel(card, ID_ANNOTATION, annotation);
    setLabel(card, ID_PRICE, utf8ToWide(priceText));
    setPicture(widget(card, ID_IMAGE), image);
    updateVisibility();
}

void gcPagesItem_Shop::updateVisibility()
{
    KCGuiContainer* card = gui.get();
    // Loading counts as for sale, so the price and buy button show while the store lists the
    // product; only Normal reaches updateState.
    const bool forSale = state == State::Normal || state == State::Loading;
    showWidget(card, ID_NOT_AVAILABLE, state == State::Missing);
    showWidget(card, ID_IMAGE, true);
    showWidget(card, ID_BUY, forSale);
    showWidget(card, ID_PRICE, forSale);
    // The coin shows only beside a price in coins, never beside the store's text.
    showWidget(card, ID_COIN, forSale && !storePrice);
    showWidget(card, ID_OWNED, state == State::Owned);
    if (state == State::Normal)
        updateState(true);
    else
        setButtonEnabled(card, ID_BUY, false);
}

void gcPagesItem_Shop::updateState(bool request)
{
    gcIScreenGame* g = game();
    const bool running = g && g->isGameplayRunning();
    bool useful = true;
    // The hint refill needs a running level with a start hint. The heart refill needs a player
    // below full health: health 3 of maximum 5 enables it, 5 of 5 disables it. Every other product
    // counts as useful.
    if (productName == "refill_hint") {
        useful = g && g->hasStartHint();
    } else if (productName == "life_refill") {
        const gcPlayer* player = currentPlayer();
        useful = player && player->health.count < player->health.maximum();
    }
    // A playOnly product also needs a running level; without a linked game, running is false.
    setButtonEnabled(gui.get(), ID_BUY, request && found && (!playOnly || running) && useful);
}

void gcPagesItem_Shop::acquireTextures()
{
    // Repeated calls are ignored, so the base class acquires at most once per release.
    if (texturesHeld)
        return;
    texturesHeld = true;
    KCPagesItem::acquireTextures();
}

void gcPagesItem_Shop::releaseTextures()
{
    if (!texturesHeld)
        return;
    texturesHeld = false;
    KCPagesItem::releaseTextures();
}

int32_t gcPagesItem_Shop::onKeyUp(int32_t)
{
    if (!gui)
        return 0;
    // Only a finished click on the buy button returns RESULT_TAKEN; any other release returns 0.
    const KEV::KC_GUI_EVENT* hit = gui->root->dispatchPointerRelease();
    if (!hit || hit->id != ID_BUY || hit->code != KEV::GUI_CLICKED)
        return 0;
    playSound("buyclick");
    return KEV::RESULT_TAKEN;
}

void gcPagesItem_Shop::reset()
{
    fill();
}
