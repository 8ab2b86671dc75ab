#pragma once
#include "engine/core/KCBotList.h"
#include "engine/kit/KC_IGP_WRAPPER_I.h"

namespace KEV {

// The simulated store: every product is available at the price "TEST", and
// any purchase completes 2.0 seconds of frame time after it was asked for.
class KC_IGP_WRAPPER_TEST : public KC_IGP_WRAPPER_I {
public:
    static constexpr float PURCHASE_DELAY = 2.0f;

    void requestProducts() override;
    // Starts the purchase of a known product. False, telling nobody, for an
    // unknown product id and while another purchase is pending (that one is
    // left to complete).
    bool purchase(const std::string& productId) override;
    // Ticks the purchase timer.
    void update() override;

    const KCStoreProduct* pending() const { return m_pending; }

private:
    void complete();

    KCStoreProduct* m_pending = nullptr;
    KCBotList m_bots;
};

} // namespace KEV
