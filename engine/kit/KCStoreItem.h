#pragma once
#include "engine/core/KCPropertyMap.h"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

// One item of the shop's catalogue: its properties ("name", "price",
// "annotation", "image", "inapp", "value", "endless") and its nested items.
// Items sharing a name are tiers: "value" is the owned count at which a
// tier ends, and an endless tier never ends.
class KCStoreItem : public KCPropertyMap {
public:
    KCStoreItem() = default;
    KCStoreItem(const KCStoreItem&) = delete;
    KCStoreItem& operator=(const KCStoreItem&) = delete;

    // The attributes become properties (missing: empty text, and false for
    // "endless"); each child "item" becomes a nested item.
    void load(const pugi::xml_node& element);

    // This item when its name matches and it is endless or the owned count
    // is below its value; otherwise the first match among the nested items,
    // depth first; null when none.
    KCStoreItem* find(const std::string& name, int32_t ownedCount);
    using KCPropertyMap::find;  // a property by key
    int32_t getValue() const { return getInt("value"); }

    const std::vector<std::unique_ptr<KCStoreItem>>& items() const { return m_items; }

private:
    std::vector<std::unique_ptr<KCStoreItem>> m_items;
};
