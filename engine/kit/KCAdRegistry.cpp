/*
 * Keeps one wrapper per advertising provider. load turns each child element into a property map;
 * addFromProperties maps its "name" to an id, asks the virtual create for a wrapper and keeps the
 * wrapper only when its init succeeds. find and destroy read and empty that same map.
 */
#include "engine/kit/KCAdRegistry.h"

#include <iterator>
#include <pugixml.hpp>

#include "engine/core/KCPropertyMap.h"

KCAdRegistry::~KCAdRegistry() = default;

KCAdRegistry& KCAdRegistry::instance()
{
    static KCAdRegistry registry;
    return registry;
}

int32_t KCAdRegistry::adProviderFromName(const std::string& providerName)
{
    // A name's position in this array is its provider id, so the order must match the enum values
    // 0 to 11: "unityads" at index 11 gives AD_UNITYADS.
    static const char* const names[] = {"iad",     "iad_fs",   "admob",           "chartboost",
                                        "adbuddiz", "adcolony", "plumvale",        "flurry",
                                        "millennialmedia",      "sponsorpay",      "tapjoy",
                                        "unityads"};
    for (int32_t id = 0; id < static_cast<int32_t>(std::size(names)); ++id)
        if (providerName == names[id])
            return id;
    return AD_UNKNOWN;
}

std::unique_ptr<KIAdWrapper> KCAdRegistry::create(int32_t id)
{
    // AD_UNKNOWN (13) and any negative id stop here, so an unknown provider name ends
    // addFromProperties with false.
    if (id < AD_IAD || id > AD_UNITYADS)
        return nullptr;
    return std::make_unique<KCAdWrapperTest>(this);
}

bool KCAdRegistry::load(const pugi::xml_node& node)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        KCPropertyMap properties;
        properties.load(child);
        addFromProperties(properties);
    }
    return true;
}

bool KCAdRegistry::addFromProperties(const KCPropertyMap& properties)
{
    const int32_t id = adProviderFromName(properties.getString("name"));
    // A repeated provider is dropped before any wrapper is made, so the first one registered
    // stays.
    if (m_wrappers.count(id))
        return false;
    std::unique_ptr<KIAdWrapper> wrapper = create(id);
    if (!wrapper || !wrapper->init(properties))
        return false;
    m_wrappers[id] = std::move(wrapper);
    return true;
}

KIAdWrapper* KCAdRegistry::find(int32_t id) const
{
    const auto found = m_wrappers.find(id);
    return found == m_wrappers.end() ? nullptr : found->second.get();
}

void KCAdRegistry::destroy()
{
    m_wrappers.clear();
}
