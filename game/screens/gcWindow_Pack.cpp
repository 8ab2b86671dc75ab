#include "game/screens/gcWindow_Pack.h"

#include <pugixml.hpp>

#include "engine/base/WideText.h"
#include "engine/kit/KCAdRegistry.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCStoreConfig.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

KCWindow* gcWindow_Pack::create()
{
    return new gcWindow_Pack();
}

void gcWindow_Pack::registerType()
{
    registerWindowType(kTypeName, &create);
}

gcWindow_Pack::~gcWindow_Pack()
{
    // The packs belong to the game's pack list, not to this window's list.
    if (m_pages)
        while (!m_pages->items.empty())
            m_pages->removeItem(m_pages->items.front());
}

int32_t gcWindow_Pack::packKind() const
{
    return name == "Tutorial" ? KCPack::KIND_TUTORIAL : KCPack::KIND_MAIN;
}

void gcWindow_Pack::onLoad(const pugi::xml_node& root)
{
    loadPages(root, "pages");
    if (!m_pages)
        return;
    for (KCPack& pack : packs().findGroup(packKind()))
        m_pages->appendItem(&pack);
    m_pages->placeItems();
}

void gcWindow_Pack::onGuiLoaded(const pugi::xml_node&)
{
    attachPageIndicator();
}

void gcWindow_Pack::onShow()
{
    open("Pack_Title");
    fillCards();
}

void gcWindow_Pack::onShown()
{
    setCurrentPageOnly(false);
}

void gcWindow_Pack::onHide()
{
    setCurrentPageOnly(true);
    hideIfShown("Pack_Title");
}

void gcWindow_Pack::refresh()
{
    fillCards();
}

void gcWindow_Pack::onButton(int32_t) {}

void gcWindow_Pack::fillCards()
{
    if (!m_pages)
        return;
    bool beforeFirstClosed = true;
    KCPagesItem* previous = nullptr;
    for (KCPagesItem* item : m_pages->items) {
        const bool isOpen = item->properties.getInt("is_open") != 0;
        showCardOpenState(*item, isOpen, beforeFirstClosed, previous);
        if (auto* pack = dynamic_cast<KCPack*>(item)) {
            if (isOpen)
                setLabel(pack->gui.get(), cardId(*pack, "gui_score"),
                         std::to_wstring(pack->getStars()) + L"/" +
                             std::to_wstring(3 * pack->levelCount()));
            else
                setLabel(pack->gui.get(), cardId(*pack, "gui_required"),
                         utf8ToWide(pack->properties.getString("condition_to_pass")));
            // A pack for sale says what it costs beside the stars that open
            // it too; bought or opened, it shows no price.
            const bool sold = pack->properties.getInt("is_lock") != 0;
            const int32_t price = cardId(*pack, "gui_price");
            showWidget(pack->gui.get(), price, sold);
            // The store's price where the store sells it, without the coin.
            const KCStoreProduct* product = sold ? storeProductOf(*pack) : nullptr;
            showWidget(pack->gui.get(), cardId(*pack, "gui_price_coin"), sold && !product);
            if (sold)
                setLabel(pack->gui.get(), price,
                         product ? storePriceText(product) : std::to_wstring(pack->properties.getUInt("price")));
        }
        previous = item;
    }
}

const KCStoreProduct* gcWindow_Pack::storeProductOf(const KCPack& pack)
{
    return storeProduct(pack.properties.getString("inapp"));
}

KCPack* gcWindow_Pack::findPack(const std::string& packName)
{
    if (KCPack* pack = packs().findByName(packName, KCPack::KIND_MAIN))
        return pack;
    return packs().findByName(packName, KCPack::KIND_TUTORIAL);
}

void gcWindow_Pack::enterPack(KCPack* pack)
{
    packs().currentPack = pack;
    if (gcIScreenGame* g = game())
        g->showLevels(0);
}

void gcWindow_Pack::onItemClick(KCPagesItem* item)
{
    playSound("btnclick");
    chosenPack = item->properties.getString("name");
    KCPack* pack = findPack(chosenPack);
    if (!pack)
        return;
    const bool free = editionFlag("free");
    const bool locked = pack->properties.getInt("is_lock") != 0;
    const bool isOpen = pack->properties.getInt("is_open") != 0;
    if (isOpen && !locked) {
        hideIfShown("Packs");
        enterPack(pack);
        if (free)
            if (gcIScreenGame* g = game())
                g->showAd("from_packs_to_levels");
        return;
    }
    if (!locked) {
        open("confirm_pack_is_close");
        return;
    }
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(open("confirm_pack_buy"));
    if (!confirm)
        return;
    if (!free) {
        confirm->resultCallback.set(this, &buyPackAnswer);
        // Where the store sells the pack, the yes pays the store's price, not
        // coins: the question names that price in words of its own.
        if (const KCStoreProduct* product = storeProductOf(*pack)) {
            const std::wstring own = confirm->messageTemplate;
            confirm->messageTemplate = localised("confirm_txt_pack_buy_store");
            confirm->formatMessage(storePriceText(product));
            confirm->messageTemplate = own;
        } else {
            confirm->formatMessage(std::to_wstring(pack->properties.getUInt("price")));
        }
    } else {
        confirm->resultCallback.set(this, &unlockAnswer);
        if (editionFlag("pack_logic_stars"))
            confirm->formatMessage(utf8ToWide(pack->properties.getString("condition_to_pass")));
    }
}

void gcWindow_Pack::unlockAnswer(void* self, int32_t answer)
{
    auto* window = static_cast<gcWindow_Pack*>(self);
    if (answer == 0) {
        if (KIAdWrapper* offers = KCAdRegistry::instance().find(KCAdRegistry::AD_SPONSORPAY))
            offers->showOfferwall();
        return;
    }
    if (answer != 1)
        return;
    KCPack* pack = findPack(window->chosenPack);
    gcPlayer* player = currentPlayer();
    // Only a pack that is still locked is paid for: the answer may come
    // after another card was clicked, or after the pack was opened otherwise.
    if (!pack || !player || pack->properties.getInt("is_lock") == 0)
        return;
    const int64_t price = pack->properties.getUInt("price");
    const int64_t money = player->statistics.getInt("money");
    if (price > money) {
        open("confirm_pack_buy_dont_have_money");
        return;
    }
    player->statistics.subtract("money", static_cast<int32_t>(price));
    pack->properties.setBool("is_lock", false);
    pack->properties.setBool("is_open", true);
    if (pack->levelCount() > 0)
        pack->firstLevel()->properties.setBool("is_open", true);
    if (KCWindow* list = windows().find("Packs"))
        list->refresh();
    if (gcIScreenGame* g = game())
        g->save();
}

void gcWindow_Pack::buyPackAnswer(void* self, int32_t answer)
{
    auto* window = static_cast<gcWindow_Pack*>(self);
    KEV::KC_IGP_WRAPPER_I* backend = KCStoreConfig::instance().backend();
    if (answer == -1) {
        if (backend)
            backend->cancelPurchase();
        return;
    }
    if (answer != 1)
        return;
    KCPack* pack = findPack(window->chosenPack);
    // A pack that is no longer locked is not bought a second time.
    if (!pack || pack->properties.getInt("is_lock") == 0)
        return;
    const KCStoreProduct* product = storeProductOf(*pack);
    if (product && backend) {
        backend->purchase(product->productId);
        return;
    }
    // No store sells it (the edition without the store): the shop's pack
    // offer sells it for coins, rather than the yes doing nothing.
    open("Shop");
}
