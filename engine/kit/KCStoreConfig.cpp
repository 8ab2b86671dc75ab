/*
 * Reads the store's products from XML into the process-wide configuration and starts its backend,
 * which is the simulated one unless replaced. The simulated backend calls the delegate's openShop
 * during load, so a delegate set afterwards misses it. Products are owned here and found by linear
 * search on id or name.
 */
#include "engine/kit/KCStoreConfig.h"

#include "engine/kit/KC_IGP_WRAPPER_TEST.h"

#include <pugixml.hpp>

namespace KEV {

// The base init keeps the key and configuration and always succeeds.
bool KC_IGP_WRAPPER_I::init(const std::string& applicationKey, void*, KCStoreConfig* config)
{
    m_applicationKey = applicationKey;
    m_config = config;
    return true;
}

} // namespace KEV

namespace {

int32_t productType(const char* text)
{
    // Only the first character counts, in either case: "consumable" gives CONSUMABLE,
    // "non_consumable" gives NON_CONSUMABLE, and anything else gives OTHER.
    switch (text[0]) {
    case 'C':
    case 'c':
        return KCStoreProduct::CONSUMABLE;
    case 'N':
    case 'n':
        return KCStoreProduct::NON_CONSUMABLE;
    default:
        return KCStoreProduct::OTHER;
    }
}

} // namespace

KCStoreConfig::KCStoreConfig() : m_backend(std::make_unique<KEV::KC_IGP_WRAPPER_TEST>()) {}

KCStoreConfig::~KCStoreConfig() = default;

KCStoreConfig& KCStoreConfig::instance()
{
    // Built on first call and kept until exit; later calls return the same object.
    static KCStoreConfig config;
    return config;
}

bool KCStoreConfig::load(const pugi::xml_node& root, const std::string& builtInAppKey,
                         void* windowHandle)
{
    // Products are appended, so loading twice lists each one twice, and the finders return the
    // first copy.
    for (pugi::xml_node item = root.child("item"); item; item = item.next_sibling("item")) {
        auto product = std::make_unique<KCStoreProduct>();
        product->name = item.attribute("name").value();
        product->productId = item.attribute("product_id").value();
        product->type = productType(item.attribute("type").value());
        m_products.push_back(std::move(product));
    }
    if (!m_backend)
        return true;
    // The attribute's text is used whenever the attribute exists, so the given key applies only
    // when app_key is absent.
    const pugi::xml_attribute key = root.attribute("app_key");
    const bool ready = m_backend->init(key ? std::string(key.value()) : builtInAppKey,
                                       windowHandle, this);
    // Products are requested only after a successful init.
    if (ready)
        m_backend->requestProducts();
    return ready;
}

KCStoreProduct* KCStoreConfig::findByProductId(const std::string& productId) const
{
    // The first product with that id wins.
    for (const auto& product : m_products)
        if (product->productId == productId)
            return product.get();
    return nullptr;
}

KCStoreProduct* KCStoreConfig::findByName(const std::string& name) const
{
    for (const auto& product : m_products)
        if (product->name == name)
            return product.get();
    return nullptr;
}

void KCStoreConfig::setBackend(std::unique_ptr<KEV::KC_IGP_WRAPPER_I> backend)
{
    // The previous backend is destroyed here, together with any purchase it had pending.
    m_backend = std::move(backend);
}
