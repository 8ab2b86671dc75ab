/*
 * Maps string keys to KCProperty entries and relays each entry's change callback to one listener,
 * with the key added. The setters go through assign. For an existing entry it changes the value in
 * place, so the entry's notify reaches changeHook; for a new key it builds the entry before
 * hooking it up. Copying points every copied entry's callback at the new map. load and save
 * convert between entries and XML child elements.
 */
#include "engine/core/KCPropertyMap.h"

#include <utility>

KCPropertyMap::KCPropertyMap(const KCPropertyMap& other)
{
    *this = other;
}

KCPropertyMap& KCPropertyMap::operator=(const KCPropertyMap& other)
{
    if (this == &other)
        return *this;
    m_entries = other.m_entries;
    // Copied entries still name the source map as their callback owner; without this step, their
    // changes would be reported through the other map.
    for (auto& [key, property] : m_entries)
        property.setCallback(this, &KCPropertyMap::changeHook);
    m_listenerArg = other.m_listenerArg;
    m_listener = other.m_listener;
    return *this;
}

template <class Set>
void KCPropertyMap::assign(const std::string& key, Set set)
{
    const auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        set(found->second);
        return;
    }
    KCProperty fresh;
    set(fresh);
    // std::map nodes keep their address while other keys are inserted or erased, so changeHook can
    // keep finding this entry by address.
    fresh.setCallback(this, &KCPropertyMap::changeHook);
    m_entries.emplace(key, std::move(fresh));
}

void KCPropertyMap::setBool(const std::string& key, bool value)
{
    assign(key, [&](KCProperty& p) { p.setBool(value); });
}

void KCPropertyMap::setInt(const std::string& key, int32_t value)
{
    assign(key, [&](KCProperty& p) { p.setInt(value); });
}

void KCPropertyMap::setUInt(const std::string& key, uint32_t value)
{
    assign(key, [&](KCProperty& p) { p.setUInt(value); });
}

void KCPropertyMap::setFloat(const std::string& key, float value)
{
    assign(key, [&](KCProperty& p) { p.setFloat(value); });
}

void KCPropertyMap::setString(const std::string& key, const std::string& value)
{
    assign(key, [&](KCProperty& p) { p.setString(value); });
}

void KCPropertyMap::setText(const std::string& key, const char* value)
{
    setString(key, std::string(value ? value : ""));
}

const KCProperty* KCPropertyMap::find(const std::string& key) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

KCProperty* KCPropertyMap::find(const std::string& key)
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

int32_t KCPropertyMap::getInt(const std::string& key, int32_t fallback) const
{
    const KCProperty* p = find(key);
    return p ? p->getInt() : fallback;
}

uint32_t KCPropertyMap::getUInt(const std::string& key, uint32_t fallback) const
{
    const KCProperty* p = find(key);
    return p ? p->getUInt() : fallback;
}

float KCPropertyMap::getFloat(const std::string& key, float fallback) const
{
    const KCProperty* p = find(key);
    return p ? p->getFloat() : fallback;
}

bool KCPropertyMap::getBool(const std::string& key, bool fallback) const
{
    const KCProperty* p = find(key);
    return p ? p->getBool() : fallback;
}

std::string KCPropertyMap::getString(const std::string& key, const std::string& fallback) const
{
    const KCProperty* p = find(key);
    return p ? p->getString() : fallback;
}

void KCPropertyMap::changeHook(KCPropertyMap* map, KCProperty& property)
{
    if (!map || !map->m_listener)
        return;
    // Entries do not store their key, so the key is found by comparing addresses: each change
    // costs a linear scan over the map.
    for (auto& [key, entry] : map->m_entries) {
        if (&entry == &property) {
            map->m_listener(map->m_listenerArg, key, entry);
            return;
        }
    }
}

void KCPropertyMap::load(pugi::xml_node node)
{
    if (node.empty())
        return;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // pugixml reads a missing attribute as empty text, so an element without "key" is stored
        // under the empty key.
        const std::string key = child.attribute("key").as_string();
        const std::string value = child.attribute("value").as_string();
        // Example: value "true" gives int 1 and text "1", so a later save writes "1", not "true".
        if (value == "true")
            setBool(key, true);
        else if (value == "false")
            setBool(key, false);
        else
            setString(key, value);
    }
}

void KCPropertyMap::save(pugi::xml_node node) const
{
    // The node is not cleared first, so saving twice into the same node appends every entry twice.
    for (const auto& [key, property] : m_entries) {
        pugi::xml_node param = node.append_child("param");
        param.append_attribute("key").set_value(key.c_str());
        param.append_attribute("value").set_value(property.getString().c_str());
    }
}
