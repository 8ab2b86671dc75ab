#pragma once
#include "engine/core/G_ANIMATION.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEV {

// One condition of a trophy, and also the form in which the game hands a
// named value to test: a condition read from a file fills only the form its
// type names, a value from the game carries its number in every form.
struct KS_TROPHY_CONDITION {
    enum Type : int32_t { TYPE_BOOL = 0, TYPE_FLOAT = 1, TYPE_INT = 2, TYPE_UINT = 3 };
    enum Operator : int32_t {
        OP_GREATER = 0,        // ">"
        OP_LESS = 1,           // "<"
        OP_EQUAL = 2,          // "=="
        OP_NOT_EQUAL = 3,      // "!="
        OP_GREATER_EQUAL = 4,  // ">="
        OP_LESS_EQUAL = 5,     // "<="
    };

    std::string name;
    bool boolValue = false;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    uint32_t uintValue = 0;
    int32_t valueType = TYPE_BOOL;
    int32_t op = OP_GREATER_EQUAL;

    // A named value in every form (the unsigned form of a negative number
    // is its 32-bit pattern).
    static KS_TROPHY_CONDITION value(const std::string& name, int32_t number);
    // The integer forms are the number truncated (0 for NaN, saturating).
    static KS_TROPHY_CONDITION value(const std::string& name, float number);
};

// An achievement: a name (the key the game asks by), a service id, a
// description, two pictures (earned and not), a bonus and one condition on a
// named value.
class G_TROPHY {
public:
    G_TROPHY() = default;
    G_TROPHY(const G_TROPHY&) = delete;
    G_TROPHY& operator=(const G_TROPHY&) = delete;

    // Every part is optional; a condition lacking "value_type", "value" or
    // "operator" is skipped.
    void load(const pugi::xml_node& element);

    // False for a trophy already earned. With exactly one condition the
    // trophy is earned when it holds (a result of 1.0 or more); with none or
    // several never.
    bool checkConditions(KS_TROPHY_CONDITION value);

    std::string name;
    std::string serviceId;  // "gc_id"
    std::string description;
    G_ANIMATION openImage;
    G_ANIMATION closedImage;
    int32_t bonus = 0;
    bool earned = false;
    std::vector<KS_TROPHY_CONDITION> conditions;
};

} // namespace KEV

// How far a value has come towards a condition: 0.0 when the names differ;
// else 1.0 (holds) or 0.0 for the comparisons, and for "==" and ">=" on
// numbers the ratio value / target (the integer quotient for the integer
// types), which reaches 1.0 when the target is reached. A zero integer
// target gives 0.0.
double testTrophyCondition(const KEV::KS_TROPHY_CONDITION& condition,
                           const KEV::KS_TROPHY_CONDITION& value);
