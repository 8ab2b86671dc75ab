#pragma once
#include "engine/kit/KCStoreItem.h"

#include <memory>
#include <string>
#include <vector>

// The shop's catalogue, in document order.
class KCStoreItemList {
public:
    // One item per element from the root's first child "item" on (every
    // following sibling element counts); false for a missing root.
    bool load(const pugi::xml_node& root);
    // The first item of the list, in order, whose find matches.
    KCStoreItem* find(const std::string& name, int32_t ownedCount) const;
    void clear() { m_items.clear(); }

    const std::vector<std::unique_ptr<KCStoreItem>>& items() const { return m_items; }

private:
    std::vector<std::unique_ptr<KCStoreItem>> m_items;
};
