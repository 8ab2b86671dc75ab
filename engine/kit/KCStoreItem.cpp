#include "engine/kit/KCStoreItem.h"

#include "engine/core/XmlValues.h"

#include <pugixml.hpp>

// Each pair maps an XML attribute to the property key it is stored under; only InAppKey is
// renamed, to "inapp".
void KCStoreItem::load(const pugi::xml_node& element)
{
    static const char* const texts[][2] = {
        {"name", "name"},   {"price", "price"}, {"annotation", "annotation"},
        {"image", "image"}, {"InAppKey", "inapp"}, {"value", "value"},
    };
    for (const auto& [attribute, key] : texts)
        setString(key, element.attribute(attribute).value());
    setBool("endless", readFlag(element.attribute("endless")));

    // Nested items load recursively, in document order.
    for (pugi::xml_node child : element.children("item")) {
        auto item = std::make_unique<KCStoreItem>();
        item->load(child);
        m_items.push_back(std::move(item));
    }
}

KCStoreItem* KCStoreItem::find(const std::string& name, int32_t ownedCount)
{
    // The item is checked before its children. For example, a "lives" tier with value 3 matches an
    // owned count of 2 but not 3, so the search then goes on to the next "lives" tier.
    if (getString("name") == name && (getBool("endless") || ownedCount < getValue()))
        return this;
    for (const auto& item : m_items)
        if (KCStoreItem* found = item->find(name, ownedCount))
            return found;
    return nullptr;
}
