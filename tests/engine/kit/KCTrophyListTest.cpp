/*
 * Tests trophy conditions and KCTrophyList. testTrophyCondition compares a target condition with a
 * reported value of the same name and returns a score. For ">=" and "==" the score is the value
 * divided by the target: an integer for int and uint, a ratio for float. For the other operators
 * it is 1 or 0, the truth of the relation. KCTrophyList reads trophies and their conditions from
 * XML, check marks a trophy earned when a value meets its condition, and it announces the trophy
 * once through the event list it was given.
 */
#include "engine/kit/KCTrophyList.h"

#include "engine/core/KCEventList.h"
#include "engine/core/KCResourceManager.h"
#include "support/ResourceSandbox.h"

#include <cmath>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using KEV::G_TROPHY;
using KEV::KS_TROPHY_CONDITION;
using C = KS_TROPHY_CONDITION;

namespace {

// Builds a target condition and stores the number in the member that matches the type; uint and
// any unknown type use uintValue.
C condition(const char* name, int32_t type, int32_t op, double number)
{
    C c;
    c.name = name;
    c.valueType = type;
    c.op = op;
    switch (type) {
    case C::TYPE_BOOL:
        c.boolValue = number != 0.0;
        break;
    case C::TYPE_FLOAT:
        c.floatValue = static_cast<float>(number);
        break;
    case C::TYPE_INT:
        c.intValue = static_cast<int32_t>(number);
        break;
    default:
        c.uintValue = static_cast<uint32_t>(number);
        break;
    }
    return c;
}

TEST(testTrophyCondition, TableOfTypesAndOperators)
{
    // Worked rows: int ">=" 1000 gives 2 for 2500 and 0 for 999. ">" 5 gives 1 for 6, not 6/5,
    // because only ">=" and "==" divide. A target of 0 gives 0 instead of dividing. INT32_MIN over
    // -1 gives 2147483648, which needs a result wider than int32. uint ">" 5 is 1 for 4294967295
    // because the comparison is unsigned. NaN makes "!=" true and ">" false.
    struct Case {
        int32_t type, op;
        double target, value, expected;
    } cases[] = {
        // "money_max" int ">=" 1000: integer quotient.
        {C::TYPE_INT, C::OP_GREATER_EQUAL, 1000, 999, 0.0},
        {C::TYPE_INT, C::OP_GREATER_EQUAL, 1000, 2500, 2.0},
        {C::TYPE_INT, C::OP_EQUAL, 1000, 1000, 1.0},
        {C::TYPE_INT, C::OP_GREATER, 5, 6, 1.0},
        {C::TYPE_INT, C::OP_GREATER, 5, 5, 0.0},
        {C::TYPE_INT, C::OP_LESS, -1, -2, 1.0},
        {C::TYPE_INT, C::OP_NOT_EQUAL, 3, 3, 0.0},
        {C::TYPE_INT, C::OP_LESS_EQUAL, 3, 3, 1.0},
        {C::TYPE_INT, C::OP_GREATER_EQUAL, 0, 50, 0.0},  // no target: not earned
        {C::TYPE_INT, C::OP_EQUAL, -1, INT32_MIN, 2147483648.0},
        {C::TYPE_INT, 7, 1, 1, 0.0},  // operator outside the table
        // The same target as float: a ratio.
        {C::TYPE_FLOAT, C::OP_GREATER_EQUAL, 1000, 999, 0.999f},
        {C::TYPE_FLOAT, C::OP_EQUAL, 4, 10, 2.5},
        {C::TYPE_FLOAT, C::OP_LESS_EQUAL, 1.5, 1.5, 1.0},
        {C::TYPE_FLOAT, C::OP_NOT_EQUAL, 1.5, NAN, 1.0},
        {C::TYPE_FLOAT, C::OP_GREATER, 1.5, NAN, 0.0},
        // Unsigned: unsigned comparison and quotient.
        {C::TYPE_UINT, C::OP_GREATER, 5, 4294967295.0, 1.0},
        {C::TYPE_UINT, C::OP_GREATER_EQUAL, 3, 10, 3.0},
        {C::TYPE_UINT, C::OP_EQUAL, 0, 10, 0.0},
        {C::TYPE_UINT, C::OP_LESS, 3, 2, 1.0},
        // Bool: truth of the relation.
        {C::TYPE_BOOL, C::OP_GREATER_EQUAL, 1, 1, 1.0},
        {C::TYPE_BOOL, C::OP_GREATER_EQUAL, 0, 1, 0.0},  // ">=" on bools is "=="
        {C::TYPE_BOOL, C::OP_EQUAL, 0, 0, 1.0},
        {C::TYPE_BOOL, C::OP_GREATER, 0, 1, 1.0},
        {C::TYPE_BOOL, C::OP_LESS_EQUAL, 1, 0, 1.0},
        {C::TYPE_BOOL, C::OP_NOT_EQUAL, 1, 0, 1.0},
        {9, C::OP_GREATER, 0, 1, 0.0},  // type outside the table
    };
    for (const Case& c : cases) {
        const C target = condition("money_max", c.type, c.op, c.target);
        // Integer inputs go through int64_t so that 4294967295 is in range before narrowing to
        // int32_t; the uint rows then set uintValue directly.
        C value = std::isnan(c.value) ? C::value("money_max", NAN)
                  : c.type == C::TYPE_FLOAT ? C::value("money_max", float(c.value))
                                            : C::value("money_max", int32_t(int64_t(c.value)));
        if (c.type == C::TYPE_UINT)
            value.uintValue = static_cast<uint32_t>(c.value);
        EXPECT_DOUBLE_EQ(testTrophyCondition(target, value), c.expected)
            << "type " << c.type << " op " << c.op << " target " << c.target << " value "
            << c.value;
    }
}

TEST(testTrophyCondition, NamesMustMatchExactly)
{
    const C target = condition("money_max", C::TYPE_INT, C::OP_GREATER_EQUAL, 10);
    // Names are compared exactly and case-sensitively. A mismatch scores 0, while the matching
    // name scores 5000/10 = 500.
    EXPECT_EQ(testTrophyCondition(target, C::value("money", 5000)), 0.0);
    EXPECT_EQ(testTrophyCondition(target, C::value("Money_max", 5000)), 0.0);
    EXPECT_EQ(testTrophyCondition(target, C::value("money_max", 5000)), 500.0);
}

TEST(KS_TROPHY_CONDITION, ValuesCarryEveryForm)
{
    // C::value fills every member: -1 becomes true, -1.0f and 0xFFFFFFFF as uint. A float is
    // truncated toward zero, 1e20f clamps to each integer type's maximum, and NaN gives 0.
    const C i = C::value("x", -1);
    EXPECT_TRUE(i.boolValue);
    EXPECT_EQ(i.floatValue, -1.0f);
    EXPECT_EQ(i.intValue, -1);
    EXPECT_EQ(i.uintValue, 0xFFFFFFFFu);
    const C f = C::value("x", 2.75f);
    EXPECT_EQ(f.intValue, 2);
    EXPECT_EQ(f.uintValue, 2u);
    const C huge = C::value("x", 1e20f);
    EXPECT_EQ(huge.intValue, INT32_MAX);
    EXPECT_EQ(huge.uintValue, UINT32_MAX);
    EXPECT_EQ(C::value("x", NAN).intValue, 0);
}

// "skipped" has three conditions that each lack one of type, value and operator; "odd" has an
// unknown type and operator. "fast" gives its open image as a nested FILE element instead of an
// attribute.
const char* const kTrophies = R"(<trophies>
    <trophy name="rich" gc_id="com.game.rich" desc="rich_desc" image_open="open.png"
            image_close="closed.png" bonus="25">
        <condition name="money_max" value_type="int" value="1000" operator="&gt;="/>
    </trophy>
    <trophy name="careful">
        <condition name="without_error_in_row_max" value_type="uint" value="5" operator="=="/>
        <condition name="hint_use" value_type="int" value="0" operator="=="/>
    </trophy>
    <trophy name="skipped">
        <condition name="a" value="1" operator="&gt;"/>
        <condition name="b" value_type="float" operator="&gt;"/>
        <condition name="c" value_type="float" value="1"/>
        <condition name="odd" value_type="double" value="yes" operator="=&lt;"/>
    </trophy>
    <trophy name="none"/>
    <trophy name="fast"><image_open><FILE>fast.png</FILE></image_open>
        <condition name="level_time_min" value_type="float" value="30.5" operator="&lt;="/>
    </trophy>
</trophies>)";

class KCTrophyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.load_string(kTrophies));
        ASSERT_TRUE(list.loadNode(doc.child("trophies")));
        // Earning is announced only if an event list is set. The listener turns
        // EVENT_TROPHY_EARNED into a recorded name.
        list.setEventList(&hub);
        listener.listen(KCTrophyList::EVENT_TROPHY_EARNED,
                        KEV::makeCallback<&KCTrophyListTest::onEarned>(this));
        hub.add(&listener);
    }
    void onEarned(G_TROPHY* trophy) { announced.push_back(trophy->name); }

    pugi::xml_document doc;
    KCTrophyList list;
    KCEventList hub;
    KEV::gListener listener;
    std::vector<std::string> announced;
};

TEST_F(KCTrophyListTest, ReadsTrophiesInDocumentOrder)
{
    ASSERT_EQ(list.trophies().size(), 5u);
    const G_TROPHY* rich = list.find("rich");
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich, list.trophies()[0].get());
    EXPECT_EQ(rich->serviceId, "com.game.rich");
    EXPECT_EQ(rich->description, "rich_desc");
    EXPECT_EQ(rich->openImage.textureName(), "open.png");
    EXPECT_EQ(rich->closedImage.textureName(), "closed.png");
    EXPECT_EQ(rich->bonus, 25);
    EXPECT_FALSE(rich->earned);
    ASSERT_EQ(rich->conditions.size(), 1u);
    EXPECT_EQ(rich->conditions[0].valueType, C::TYPE_INT);
    EXPECT_EQ(rich->conditions[0].op, C::OP_GREATER_EQUAL);
    EXPECT_EQ(rich->conditions[0].intValue, 1000);

    EXPECT_EQ(list.find("careful")->conditions.size(), 2u);
    EXPECT_EQ(list.find("careful")->conditions[0].uintValue, 5u);
    // Lacking type, value or operator: skipped; unknown names read as bool
    // and ">=".
    const auto& odd = list.find("skipped")->conditions;
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].name, "odd");
    EXPECT_EQ(odd[0].valueType, C::TYPE_BOOL);
    // The unknown type falls back to bool, and the text "yes" reads as true.
    EXPECT_TRUE(odd[0].boolValue);
    EXPECT_EQ(odd[0].op, C::OP_GREATER_EQUAL);
    EXPECT_EQ(list.find("fast")->openImage.textureName(), "fast.png");
    EXPECT_FLOAT_EQ(list.find("fast")->conditions[0].floatValue, 30.5f);

    // Trophy names are case-sensitive; a null node fails to load, and clear empties the list.
    EXPECT_EQ(list.find("Rich"), nullptr);
    EXPECT_FALSE(list.loadNode(pugi::xml_node()));
    list.clear();
    EXPECT_TRUE(list.trophies().empty());
}

TEST_F(KCTrophyListTest, EarningIsAnnouncedOnce)
{
    EXPECT_FALSE(list.check("rich", C::value("money_max", 999)));
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(list.check("rich", C::value("money", 5000)));
    // 2500 against 1000 scores 2, which earns the trophy and announces it. Before that, 999 scored
    // 0 and a value with a different name scored 0.
    EXPECT_TRUE(list.check("rich", C::value("money_max", 2500)));
    EXPECT_TRUE(list.find("rich")->earned);
    EXPECT_EQ(announced, (std::vector<std::string>{"rich"}));
    // Already earned: not again.
    EXPECT_FALSE(list.check("rich", C::value("money_max", 5000)));
    EXPECT_EQ(announced.size(), 1u);

    // 12.0 meets "<=" 30.5, a relation that scores 1, so fast is earned too.
    EXPECT_TRUE(list.check("fast", C::value("level_time_min", 12.0f)));
    EXPECT_EQ(announced, (std::vector<std::string>{"rich", "fast"}));
}

TEST_F(KCTrophyListTest, TrophiesWithoutOneConditionAreNeverEarned)
{
    // No single value earns careful, which has two conditions, or none, which has no conditions; a
    // name that is not a trophy also returns false.
    EXPECT_FALSE(list.check("careful", C::value("without_error_in_row_max", 5)));
    EXPECT_FALSE(list.check("careful", C::value("hint_use", 0)));
    EXPECT_FALSE(list.check("none", C::value("anything", 1)));
    EXPECT_FALSE(list.check("missing", C::value("money_max", 5000)));
    EXPECT_TRUE(announced.empty());
}

TEST_F(KCTrophyListTest, EarnedWithoutHubAnnouncesNothing)
{
    list.setEventList(nullptr);
    // Without an event list the trophy is still earned and check returns true; only the
    // announcement is skipped.
    EXPECT_TRUE(list.check("rich", C::value("money_max", 1000)));
    EXPECT_TRUE(announced.empty());
}

TEST(KCTrophyList, LoadsFromTheNamedResourceAndReleasesIt)
{
    kevtest::ResourceSandbox sandbox;
    sandbox.write("trophies.xml", kTrophies);
    sandbox.write("other.xml", "<root/>");
    sandbox.manager().mount("");
    KCTrophyList list;
    // A missing resource and an XML file without a trophies root both fail and leave the list
    // empty.
    EXPECT_FALSE(list.load("absent.xml"));
    EXPECT_FALSE(list.load("other.xml"));
    EXPECT_TRUE(list.trophies().empty());
    ASSERT_TRUE(list.load("trophies.xml"));
    EXPECT_EQ(list.trophies().size(), 5u);
    // After loading, the resource's reference count is back to 0, so the list keeps no hold on it.
    EXPECT_EQ(sandbox.manager().getByName("trophies.xml")->refCount, 0);
}

} // namespace
