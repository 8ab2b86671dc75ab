#include "game/core/gcStatistics.h"

#include <algorithm>

namespace {

// Integer arithmetic on saved values: a sum past the int range stops at its
// end instead of wrapping (a player's money must not turn negative).
int32_t saturatingAdd(int32_t a, int64_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

} // namespace

void gcStatistics::init()
{
    for (const char* name :
         {"money", "money_max", "hint_use", "without_hint_in_row_max", "without_hint_in_row",
          "without_error_in_row_max", "without_error_in_row", "fail_level_in_row_max",
          "fail_level_in_row"})
        setInt(name, 0);
    setFloat("level_time_min", 9999.0f);
}

void gcStatistics::raiseMaximum(const std::string& name, int32_t value)
{
    const std::string partner = name + "_max";
    if (KCProperty* maximum = find(partner))
        if (value > maximum->getInt())
            setInt(partner, value);
}

void gcStatistics::reset(const std::string& name)
{
    if (!find(name))
        return;
    setInt(name, 0);
    raiseMaximum(name, 0);
}

void gcStatistics::add(const std::string& name, int32_t delta)
{
    const KCProperty* entry = find(name);
    if (!entry)
        return;
    const int32_t value = saturatingAdd(entry->getInt(), delta);
    setInt(name, value);
    raiseMaximum(name, value);
}

void gcStatistics::subtract(const std::string& name, int32_t amount)
{
    const KCProperty* entry = find(name);
    if (!entry)
        return;
    setInt(name, saturatingAdd(entry->getInt(), -static_cast<int64_t>(amount)));
}
