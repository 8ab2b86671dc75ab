#pragma once
#include <cstdint>
#include <string>

class KCStoreConfig;

// One product the store knows, from the store configuration; the backend
// fills in availability and prices.
struct KCStoreProduct {
    enum Type : int32_t { CONSUMABLE = 0, NON_CONSUMABLE = 1, OTHER = 2 };

    bool available = false;
    int32_t type = OTHER;
    std::string name;
    std::string productId;
    std::string priceText;       // as the store shows it
    std::string priceValueText;
    double price = 0.0;
};

namespace KEV {

// Told by the store backend what happens; implemented by the game object.
// A backend reports a purchase as: started, then (on success) succeeded with
// the product, then finished ("failed" with no product and the flag 1).
class KC_IGP_DELEGATE {
public:
    // The products (availability and prices) have been received.
    virtual void openShop(KCStoreConfig* config) = 0;
    virtual void onPurchaseStarted() = 0;
    // The purchase is over: with a product and flag 0 it failed; the test
    // backend passes no product and 1 after every success.
    virtual void onPurchaseFailed(const KCStoreProduct* product, int32_t flag) = 0;
    virtual void onPurchaseSucceeded(const KCStoreProduct* product) = 0;

protected:
    ~KC_IGP_DELEGATE() = default;
};

// A store backend. Every backend reports through the store configuration's
// delegate, in the order KC_IGP_DELEGATE gives.
class KC_IGP_WRAPPER_I {
public:
    KC_IGP_WRAPPER_I() = default;
    KC_IGP_WRAPPER_I(const KC_IGP_WRAPPER_I&) = delete;
    KC_IGP_WRAPPER_I& operator=(const KC_IGP_WRAPPER_I&) = delete;
    virtual ~KC_IGP_WRAPPER_I() = default;

    // Keeps the key and the configuration; the window handle is not used.
    virtual bool init(const std::string& applicationKey, void* windowHandle,
                      KCStoreConfig* config);
    virtual void requestProducts() = 0;
    // Asks the store for what the player bought before (restoring
    // purchases); nothing in a backend without such a service.
    virtual void restorePurchases() {}
    // False when the purchase could not be started.
    virtual bool purchase(const std::string& productId) = 0;
    // The player turned a purchase down; nothing in a backend that has
    // nothing to cancel.
    virtual void cancelPurchase() {}
    // Once per frame.
    virtual void update() = 0;

    KCStoreConfig* config() const { return m_config; }
    const std::string& applicationKey() const { return m_applicationKey; }

protected:
    KCStoreConfig* m_config = nullptr;
    std::string m_applicationKey;
};

} // namespace KEV
