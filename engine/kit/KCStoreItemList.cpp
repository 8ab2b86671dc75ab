/*
 * Builds the shop's top-level catalogue from XML and searches it in order, each item also
 * searching its own nested items.
 */
#include "engine/kit/KCStoreItemList.h"

#include <pugixml.hpp>

bool KCStoreItemList::load(const pugi::xml_node& root)
{
    if (!root)
        return false;
    // next_sibling() takes every following element whatever its name, so the first "item" only
    // marks where reading starts. Comments and text nodes are skipped, and new items are appended
    // to those already held.
    for (pugi::xml_node element = root.child("item"); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element)
            continue;
        auto item = std::make_unique<KCStoreItem>();
        item->load(element);
        m_items.push_back(std::move(item));
    }
    return true;
}

KCStoreItem* KCStoreItemList::find(const std::string& name, int32_t ownedCount) const
{
    for (const auto& item : m_items)
        if (KCStoreItem* found = item->find(name, ownedCount))
            return found;
    return nullptr;
}
