#pragma once
#include "engine/kit/KC_IGP_WRAPPER_I.h"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

// The products the in-app store sells and the backend that sells them (the
// simulated one unless another is put in place).
class KCStoreConfig {
public:
    // The application key used when the configuration names none. The game
    // passes it to load, so that a setting can stand in for it; it is never
    // written to any log.
    static constexpr const char* DEFAULT_APP_KEY = "3c7a1e9b52d08f46ae1b7c93d0e25f684ba1c07e";

    // No products, no delegate, the simulated backend.
    KCStoreConfig();
    ~KCStoreConfig();
    KCStoreConfig(const KCStoreConfig&) = delete;
    KCStoreConfig& operator=(const KCStoreConfig&) = delete;

    // The process's one configuration, made on first use.
    static KCStoreConfig& instance();

    // Appends a product per "item" child of the root, then initialises the
    // backend with the root's "app_key" (else the given key) and asks it for
    // the products. Returns the backend's init result (true without one).
    bool load(const pugi::xml_node& root, const std::string& builtInAppKey, void* windowHandle);

    KCStoreProduct* findByProductId(const std::string& productId) const;
    KCStoreProduct* findByName(const std::string& name) const;

    const std::vector<std::unique_ptr<KCStoreProduct>>& products() const { return m_products; }
    KEV::KC_IGP_DELEGATE* delegate() const { return m_delegate; }
    void setDelegate(KEV::KC_IGP_DELEGATE* delegate) { m_delegate = delegate; }
    KEV::KC_IGP_WRAPPER_I* backend() const { return m_backend.get(); }
    // Puts another backend (or none) in place of the current one.
    void setBackend(std::unique_ptr<KEV::KC_IGP_WRAPPER_I> backend);

private:
    // Records are held by pointer: the delegate and a pending purchase keep
    // pointers to them while more may be appended.
    std::vector<std::unique_ptr<KCStoreProduct>> m_products;
    KEV::KC_IGP_DELEGATE* m_delegate = nullptr;
    std::unique_ptr<KEV::KC_IGP_WRAPPER_I> m_backend;
};
