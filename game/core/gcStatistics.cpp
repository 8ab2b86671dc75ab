#include "game/core/gcStatistics.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/NumberText.h"

namespace {

// Integer arithmetic on saved values: a sum past the int range stops at its
// end instead of wrapping (a player's money must not turn negative), and a
// sum past the count's ceiling stops there.
int32_t saturatingAdd(int32_t a, int64_t b, int32_t ceiling = INT32_MAX)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, std::max(ceiling, a)));
}

// The standard counts; all but "hint_use" have a "_max" partner.
constexpr const char* kCounts[] = {"money", "hint_use", "without_hint_in_row", "without_error_in_row",
                                   "fail_level_in_row"};
constexpr const char* kBestTime = "level_time_min";
constexpr float kNoTime = 9999.0f;

bool hasMaximum(const std::string& name) { return name != "hint_use"; }

// The largest a count can be: money no more than every place that shows it
// shows whole, any other count the int range.
int32_t ceilingOf(const std::string& name)
{
    return name == "money" || name == "money_max" ? gcStatistics::kMostMoney : INT32_MAX;
}

} // namespace

void gcStatistics::init()
{
    for (const std::string name : kCounts) {
        setInt(name, 0);
        if (hasMaximum(name))
            setInt(name + "_max", 0);
    }
    setFloat(kBestTime, kNoTime);
}

const gcStatistics& gcStatistics::initial()
{
    static const gcStatistics standard = [] {
        gcStatistics made;
        made.init();
        return made;
    }();
    return standard;
}

void gcStatistics::saveChanged(pugi::xml_node node) const
{
    const gcStatistics& standard = initial();
    for (const auto& [key, property] : entries()) {
        if (const KCProperty* same = standard.find(key); same && same->getString() == property.getString())
            continue;
        pugi::xml_node param = node.append_child("param");
        param.append_attribute("key").set_value(key.c_str());
        param.append_attribute("value").set_value(property.getString().c_str());
    }
}

void gcStatistics::holdCount(const std::string& name)
{
    const KCProperty* entry = find(name);
    if (!entry)
        return;
    // Read as every saved integer is read, its leading decimal ("1e3" is 1),
    // and held to what the count can be: a number past its ceiling is the
    // ceiling, one below 0 is 0. The entry then holds that number as its
    // text too, so that what the screens show is what the next save writes.
    const std::string& text = entry->getString();
    const auto held =
        static_cast<int32_t>(std::clamp<int64_t>(parseInt64Part(text.c_str()), 0, ceilingOf(name)));
    if (text != toString(held))
        setInt(name, held);
}

void gcStatistics::afterReading()
{
    for (const std::string name : kCounts) {
        holdCount(name);
        if (hasMaximum(name))
            holdCount(name + "_max");
        const KCProperty* entry = find(name);
        const int32_t value = entry ? entry->getInt() : 0;
        if (hasMaximum(name))
            if (const KCProperty* maximum = find(name + "_max"); maximum && maximum->getInt() < value)
                setInt(name + "_max", value);
    }
    if (const KCProperty* best = find(kBestTime))
        if (!(best->getFloat() >= 0.0f && best->getFloat() <= kNoTime))
            setFloat(kBestTime, kNoTime);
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
    const int32_t value = saturatingAdd(entry->getInt(), delta, ceilingOf(name));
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
