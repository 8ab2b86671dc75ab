/*
 * Reads trophies and their conditions from XML and scores a reported value against a condition.
 * load fills a G_TROPHY's names, images, bonus and condition list. KS_TROPHY_CONDITION::value
 * builds the reported side with every field filled, so it can be read as whichever type the
 * condition names. testTrophyCondition compares by the condition's type and operator, giving 1 or
 * 0, or a ratio of value to target for == and >=. checkConditions marks the trophy earned once
 * that score reaches 1.
 */
#include "engine/kit/G_TROPHY.h"

#include "engine/core/NumberText.h"
#include "engine/core/XmlValues.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <pugixml.hpp>

namespace KEV {

namespace {

int32_t typeFromText(const char* text)
{
    // Any type text not matched below falls back to bool.
    if (std::strcmp(text, "float") == 0)
        return KS_TROPHY_CONDITION::TYPE_FLOAT;
    if (std::strcmp(text, "int") == 0)
        return KS_TROPHY_CONDITION::TYPE_INT;
    if (std::strcmp(text, "uint") == 0)
        return KS_TROPHY_CONDITION::TYPE_UINT;
    return KS_TROPHY_CONDITION::TYPE_BOOL;
}

int32_t operatorFromText(const char* text)
{
    // A name's position is returned as its operator code, so this order and the OP_ constants have
    // to agree.
    static const char* const names[] = {">", "<", "==", "!=", ">=", "<="};
    for (int32_t i = 0; i < 6; ++i)
        if (std::strcmp(text, names[i]) == 0)
            return i;
    // An unrecognized operator becomes >=.
    return KS_TROPHY_CONDITION::OP_GREATER_EQUAL;
}

// A condition read from a file holds only the form of its type.
bool readCondition(const pugi::xml_node& element, KS_TROPHY_CONDITION& out)
{
    const pugi::xml_attribute type = element.attribute("value_type");
    const pugi::xml_attribute value = element.attribute("value");
    const pugi::xml_attribute op = element.attribute("operator");
    // A condition missing any of these three attributes is not added by load; its name is
    // optional.
    if (!type || !value || !op)
        return false;
    out.name = element.attribute("name").value();
    out.valueType = typeFromText(type.value());
    switch (out.valueType) {
    case KS_TROPHY_CONDITION::TYPE_FLOAT:
        out.floatValue = static_cast<float>(parseDoublePart(value.value()));
        break;
    case KS_TROPHY_CONDITION::TYPE_INT:
        out.intValue = readInt(value.value());
        break;
    case KS_TROPHY_CONDITION::TYPE_UINT:
        out.uintValue = parseUInt32Part(value.value());
        break;
    // Unknown type texts were mapped to bool, so they are read here too.
    default:
        out.boolValue = readFlag(value);
        break;
    }
    out.op = operatorFromText(op.value());
    return true;
}

double truth(bool holds) { return holds ? 1.0 : 0.0; }

// The comparisons shared by every type; "==" and ">=" on numbers give the
// ratio instead, which the caller supplies.
template <typename T>
double compare(int32_t op, T v, T c, double ratio)
{
    switch (op) {
    case KS_TROPHY_CONDITION::OP_GREATER:
        return truth(v > c);
    case KS_TROPHY_CONDITION::OP_LESS:
        return truth(v < c);
    case KS_TROPHY_CONDITION::OP_EQUAL:
    // The ratio reaches 1 when the value meets or passes the target, so both operators act like >=
    // in checkConditions: with an int target of 10, a value of 25 gives 2 and earns, while 9 gives
    // 0.
    case KS_TROPHY_CONDITION::OP_GREATER_EQUAL:
        return ratio;
    case KS_TROPHY_CONDITION::OP_NOT_EQUAL:
        return truth(v != c);
    case KS_TROPHY_CONDITION::OP_LESS_EQUAL:
        return truth(v <= c);
    default:
        return 0.0;
    }
}

} // namespace

KS_TROPHY_CONDITION KS_TROPHY_CONDITION::value(const std::string& name, int32_t number)
{
    KS_TROPHY_CONDITION v;
    v.name = name;
    // Every field is filled so the value can be tested against a condition of any type.
    v.boolValue = number != 0;
    v.floatValue = static_cast<float>(number);
    v.intValue = number;
    v.uintValue = static_cast<uint32_t>(number);
    v.valueType = TYPE_INT;
    return v;
}

KS_TROPHY_CONDITION KS_TROPHY_CONDITION::value(const std::string& name, float number)
{
    KS_TROPHY_CONDITION v = value(name, 0);
    // The whole part is clamped into each integer type's range before narrowing, so a huge or
    // negative float cannot overflow the casts.
    const int64_t whole = truncateSeconds(number);
    v.intValue = static_cast<int32_t>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX));
    v.uintValue = static_cast<uint32_t>(std::clamp<int64_t>(whole, 0, UINT32_MAX));
    v.boolValue = number != 0.0f;
    v.floatValue = number;
    v.valueType = TYPE_FLOAT;
    return v;
}

void G_TROPHY::load(const pugi::xml_node& element)
{
    name = element.attribute("name").value();
    serviceId = element.attribute("gc_id").value();
    description = element.attribute("desc").value();
    // An image attribute sets only the texture name; a child element of the same name is loaded
    // afterwards, on top of it.
    if (const pugi::xml_attribute file = element.attribute("image_open"))
        openImage.setTextureName(file.value());
    if (const pugi::xml_attribute file = element.attribute("image_close"))
        closedImage.setTextureName(file.value());
    bonus = readInt(element.attribute("bonus").value());
    if (const pugi::xml_node sprite = element.child("image_open"))
        openImage.load(sprite);
    if (const pugi::xml_node sprite = element.child("image_close"))
        closedImage.load(sprite);

    // The walk starts at the first condition child but visits every following sibling, so any
    // later element with the three attributes is read as a condition too.
    for (pugi::xml_node node = element.child("condition"); node; node = node.next_sibling()) {
        KS_TROPHY_CONDITION condition;
        if (node.type() == pugi::node_element && readCondition(node, condition))
            conditions.push_back(condition);
    }
}

bool G_TROPHY::checkConditions(KS_TROPHY_CONDITION value)
{
    // Only a trophy with exactly one condition can be earned here; once earned, later calls return
    // false.
    if (earned || conditions.size() != 1)
        return false;
    // Any score of 1 or more counts, so a ratio of 2 earns just as a true comparison does.
    earned = testTrophyCondition(conditions.front(), value) >= 1.0;
    return earned;
}

} // namespace KEV

double testTrophyCondition(const KEV::KS_TROPHY_CONDITION& condition,
                           const KEV::KS_TROPHY_CONDITION& value)
{
    using C = KEV::KS_TROPHY_CONDITION;
    using KEV::compare;
    using KEV::truth;
    // Names must match exactly; a value reported under another name scores 0.
    if (condition.name != value.name)
        return 0.0;
    switch (condition.valueType) {
    case C::TYPE_BOOL:
        // Bools compare as ints, so > holds only for true against false.
        return compare<int>(condition.op, value.boolValue, condition.boolValue,
                            truth(value.boolValue == condition.boolValue));
    case C::TYPE_FLOAT:
        // There is no zero test here: with IEEE floats a target of 0.0 gives infinity for a
        // positive value (earned) and NaN for 0.0 (not earned).
        return compare<float>(condition.op, value.floatValue, condition.floatValue,
                              double(value.floatValue / condition.floatValue));
    case C::TYPE_INT: {
        // In 64 bits: the quotient of INT_MIN by -1 is a number too.
        const int64_t c = condition.intValue;
        // A zero target gives 0 without dividing; integer division truncates, so 19 against 10
        // gives 1.
        return compare<int32_t>(condition.op, value.intValue, condition.intValue,
                                c == 0 ? 0.0 : double(int64_t(value.intValue) / c));
    }
    case C::TYPE_UINT: {
        // Unsigned division truncates as well: a target of 8 with a value of 15 gives 1, with 7
        // gives 0.
        const uint32_t c = condition.uintValue;
        return compare<uint32_t>(condition.op, value.uintValue, c,
                                 c == 0 ? 0.0 : double(value.uintValue / c));
    }
    default:
        return 0.0;
    }
}
