#pragma once
#include "engine/core/KCProperty.h"

#include <map>
#include <pugixml.hpp>
#include <string>

// The engine's settings container: string keys to properties, filled from
// and written to XML ("param" elements with "key" and "value").
class KCPropertyMap {
public:
    using Listener = void (*)(void* arg, const std::string& key, KCProperty& property);
    using Entries = std::map<std::string, KCProperty>;

    KCPropertyMap() = default;
    KCPropertyMap(const KCPropertyMap& other);
    KCPropertyMap& operator=(const KCPropertyMap& other);
    virtual ~KCPropertyMap() = default;

    // Insert-or-assign. A new key is created silently; an existing one is
    // changed through its own setter, which tells the listener (except setBool).
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);
    void setUInt(const std::string& key, uint32_t value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    void setString(const std::string& key, const char* value) { setText(key, value); }
    // The zero-terminated form; null reads as empty text.
    void setText(const std::string& key, const char* value);

    // The entry of a key, or null.
    const KCProperty* find(const std::string& key) const;
    KCProperty* find(const std::string& key);
    // One form of a key, or the caller's default when the key is absent.
    int32_t getInt(const std::string& key, int32_t fallback = 0) const;
    uint32_t getUInt(const std::string& key, uint32_t fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;

    const Entries& entries() const { return m_entries; }

    void setListener(void* arg, Listener fn)
    {
        m_listenerArg = arg;
        m_listener = fn;
    }
    void* listenerArg() const { return m_listenerArg; }
    Listener listener() const { return m_listener; }

    // Adds (and overwrites) entries from the node's element children; never
    // clears. "true" / "false" (exactly) become bools, anything else text.
    void load(pugi::xml_node node);
    // Appends one "param" child per entry, in key order.
    void save(pugi::xml_node node) const;

    // Every entry's change callback: tells the listener which key changed.
    static void changeHook(KCPropertyMap* map, KCProperty& property);

private:
    template <class Set>
    void assign(const std::string& key, Set set);

    Entries m_entries;
    void* m_listenerArg = nullptr;
    Listener m_listener = nullptr;
};
