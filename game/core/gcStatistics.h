#pragma once
#include "engine/core/KCPropertyMap.h"

#include <cstdint>
#include <string>

// The player's named statistics. Some have a high-water partner named by
// the statistic's name followed by "_max", which only ever rises with it.
// The operations act on entries that exist and leave unknown names alone.
class gcStatistics : public KCPropertyMap {
public:
    // The most money a player can have: seven digits are what the money
    // bar's pill, the shop's and the finish window's money line show whole.
    static constexpr int32_t kMostMoney = 9'999'999;

    // The standard entries: integers at 0, "level_time_min" 9999.0.
    void init();
    // The entry := 0; its maximum := max(maximum, 0).
    void reset(const std::string& name);
    // The entry += delta, stopping at the count's ceiling (money's is
    // kMostMoney, any other the int range); its maximum := max(maximum, new entry).
    void add(const std::string& name, int32_t delta);
    // The entry -= amount; the maximum stays.
    void subtract(const std::string& name, int32_t amount);

    // After reading saved statistics (an edited or damaged file may hold
    // any text): the standard counts and their maxima are whole numbers
    // within 0 ... their ceiling (money's kMostMoney, the others' the int
    // range), written back as they are shown; a maximum
    // is not below what it is the maximum of, and the best level time lies
    // within 0 ... 9999 (anything else is no time: 9999).
    void afterReading();
    // The standard entries as init makes them.
    static const gcStatistics& initial();
    // The entries as "param" children of the node, but those whose text
    // equals the initial one: reading starts from those.
    void saveChanged(pugi::xml_node node) const;

private:
    // A standard count as read: held to 0 ... its ceiling, as a number.
    void holdCount(const std::string& name);
    void raiseMaximum(const std::string& name, int32_t value);
};
