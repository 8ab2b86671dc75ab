/*
 * Runs the shop window. Its pages come from the "gPages" element with shop cards as items. A
 * listener on player property changes keeps the money label and the cards current. Showing pauses
 * the gameplay and sends the shown event; hiding over a running level resumes it unless the
 * gameplay menu is up. A card click looks up its store item and buys it, through the store backend
 * where the edition sells through the store, otherwise for in-game money.
 */
#include "game/screens/gcWindow_Shop.h"

#include <pugixml.hpp>

#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KCStoreItem.h"
#include "engine/ui/KCWindowManager.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcPagesItem_Shop.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

gcWindow_Shop::gcWindow_Shop()
{
    // The listener is registered at construction, so a money change anywhere updates the window
    // whether or not it is shown.
    listen(PLAYER_PROPERTY, KEV::makeCallback<&gcWindow_Shop::onPlayerProperty>(this));
}

void gcWindow_Shop::onLoad(const pugi::xml_node& root)
{
    loadPages(root, "gPages", false);
}

KCPagesItem* gcWindow_Shop::createItem(const pugi::xml_node& element, int32_t index)
{
    return new gcPagesItem_Shop(element, index);
}

void gcWindow_Shop::onShow()
{
    // The pause is sent even outside a level; onHidden resumes only a running level.
    if (gcIScreenGame* g = game())
        g->onCommand("gameplay::pause");
    // Only a store has earlier purchases to restore: the coin shop has no
    // use for the button.
    showWidget(gui.get(), ID_STORE, sellsThroughStore());
    updateMoney();
    m_hub->dispatch(SHOP_SHOWN);
}

void gcWindow_Shop::onShown()
{
    m_hub->dispatch(SHOP_OPENED, true);
}

void gcWindow_Shop::onHidden()
{
    gcIScreenGame* g = game();
    if (!g || !g->isGameplayRunning())
        return;
    // With the gameplay menu shown, the level stays paused and the in-level close event is not
    // sent.
    if (!isShown("GP_Menu")) {
        g->onCommand("gameplay::resume");
        m_hub->dispatch(SHOP_CLOSED_IN_LEVEL, true);
    }
    // A refill hint the player holds is cleared each time the shop closes over a running level.
    if (gcPlayer* player = currentPlayer(); player && player->getItemCount("refill_hint") >= 1)
        player->items["refill_hint"] = 0;
}

void gcWindow_Shop::refresh()
{
    updateMoney();
}

void gcWindow_Shop::onPlayerProperty(std::string key, const KCProperty*)
{
    if (key == "money")
        updateMoney();
}

void gcWindow_Shop::updateMoney()
{
    int32_t money = 0;
    if (const gcPlayer* player = currentPlayer()) {
        // Without a player the label keeps its old text, and the money counts as 0 for the cards.
        money = player->statistics.getInt("money");
        setLabel(gui.get(), ID_MONEY, std::to_wstring(money));
    }
    if (!m_pages)
        return;
    const bool inapp = sellsThroughStore();
    for (KCPagesItem* item : m_pages->items) {
        // Every card is reset first; in the coin edition it then shows whether the money covers
        // its price, so a price of 50 against 40 money shows it as not affordable.
        item->onMessage(KEV::MSG_ITEM_RESET, 0, 0, 0, nullptr);
        if (auto* card = dynamic_cast<gcPagesItem_Shop*>(item); card && !inapp)
            card->updateState(card->price <= money);
    }
}

void gcWindow_Shop::onButton(int32_t id)
{
    switch (id) {
    case ID_CLOSE:
        hideIfShown("Shop");
        break;
    case ID_STORE:
        if (sellsThroughStore())
            if (KEV::KC_IGP_WRAPPER_I* backend = KCStoreConfig::instance().backend())
                backend->restorePurchases();
        break;
    case ID_OFFERWALL:
        open("Offerwall");
        break;
    default:
        break;
    }
}

void gcWindow_Shop::onItemClick(KCPagesItem* item)
{
    auto* card = dynamic_cast<gcPagesItem_Shop*>(item);
    gcIScreenGame* g = game();
    if (card && g)
        buy(g->findStoreItem(card->productName));
}

void gcWindow_Shop::buy(KCStoreItem* product)
{
    if (!product)
        return;
    if (sellsThroughStore()) {
        const KCStoreProduct* record =
            KCStoreConfig::instance().findByName(product->getString("inapp"));
        KEV::KC_IGP_WRAPPER_I* backend = KCStoreConfig::instance().backend();
        // A product with no store record, or no backend, is not bought.
        if (record && backend)
            backend->purchase(record->productId);
        return;
    }
    gcPlayer* player = currentPlayer();
    gcIScreenGame* g = game();
    if (!player || !g)
        return;
    const int32_t price = product->getInt("price");
    // Too little money buys nothing, and says nothing.
    if (player->statistics.getInt("money") < price)
        return;
    const std::string productName = product->getString("name");
    // A negative value leaves the item count as it is.
    if (const int32_t value = product->getValue(); value >= 0)
        player->items[productName] = value;
    g->onCommand("gameplay::buy::" + productName);
    // The price comes off the money as it stands now: whatever the command
    // credited meanwhile is kept.
    player->statistics.subtract("money", price);
    g->save();
}
