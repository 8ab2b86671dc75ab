/*
 * Simulates a store. requestProducts marks each configured product available at a zero price and
 * opens the shop, and purchase holds one product pending while a sleep bot runs. update, called
 * once per frame, ticks the bot; once the list is empty, the purchase completes, reporting success
 * and then the closing failed call.
 */
#include "engine/kit/KC_IGP_WRAPPER_TEST.h"

#include "engine/core/KC_BOT_SLEEP.h"
#include "engine/kit/KCStoreConfig.h"

namespace KEV {

void KC_IGP_WRAPPER_TEST::requestProducts()
{
    // Without a configuration, nothing is marked and no delegate is told.
    if (!m_config)
        return;
    for (const auto& product : m_config->products()) {
        product->available = true;
        product->price = 0.0;
        product->priceValueText = "0";
        product->priceText = "TEST";
    }
    if (KC_IGP_DELEGATE* delegate = m_config->delegate())
        delegate->openShop(m_config);
}

bool KC_IGP_WRAPPER_TEST::purchase(const std::string& productId)
{
    // Only one purchase can be pending at a time.
    if (m_pending || !m_config)
        return false;
    KCStoreProduct* product = m_config->findByProductId(productId);
    if (!product)
        return false;
    m_pending = product;
    if (KC_IGP_DELEGATE* delegate = m_config->delegate())
        delegate->onPurchaseStarted();
    // The sleep bot is the only bot added, so its end empties the list.
    m_bots.add(new KC_BOT_SLEEP(nullptr, PURCHASE_DELAY));
    return true;
}

void KC_IGP_WRAPPER_TEST::update()
{
    m_bots.update();
    // The timer is the list's only object: the list empties when it ends.
    if (m_pending && m_bots.empty())
        complete();
}

void KC_IGP_WRAPPER_TEST::complete()
{
    // Cleared first, so that the delegate may start the next purchase.
    const KCStoreProduct* product = m_pending;
    m_pending = nullptr;
    KC_IGP_DELEGATE* delegate = m_config ? m_config->delegate() : nullptr;
    // Without a delegate the purchase ends silently, though it is still cleared.
    if (!delegate)
        return;
    // Success is reported first, then the closing onPurchaseFailed with no product and flag 1.
    delegate->onPurchaseSucceeded(product);
    delegate->onPurchaseFailed(nullptr, 1);
}

} // namespace KEV
