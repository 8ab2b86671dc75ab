/*
 * Tests gcStatistics against freshly initialised instances: the entries init creates, how add,
 * subtract and reset move a value together with its "_max" partner, and what reaches a listener.
 * Each test builds its own object, so no state carries between them.
 */
#include "game/core/gcStatistics.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(gcStatistics, InitSetsTheStandardEntries)
{
    gcStatistics s;
    s.init();
    for (const char* name :
         {"money", "money_max", "hint_use", "without_hint_in_row_max", "without_hint_in_row",
          "without_error_in_row_max", "without_error_in_row", "fail_level_in_row_max",
          "fail_level_in_row"}) {
        ASSERT_NE(s.find(name), nullptr) << name;
        EXPECT_EQ(s.getInt(name), 0) << name;
    }
    // The one float entry starts at 9999 rather than 0; with the nine ints above it makes the ten
    // entries counted next.
    EXPECT_EQ(s.getFloat("level_time_min"), 9999.0f);
    EXPECT_EQ(s.entries().size(), 10u);
}

TEST(gcStatistics, OperationsAndTheirMaximum)
{
    // Each row sets a value and its "_max" partner, applies one operation, then expects both; for
    // example, money 5 with maximum 5 plus 10 gives 15 and lifts the maximum to 15, while a
    // maximum of 40 stays 40.
    struct Case {
        const char* what;
        const char* name;
        int start, startMax;
        // With '0' the row calls reset and its arg is ignored.
        char op;  // '+', '-', '0'
        int arg;
        int value, max;
    } cases[] = {
        {"add raises the maximum", "money", 5, 5, '+', 10, 15, 15},
        {"add below the maximum keeps it", "money", 5, 40, '+', 10, 15, 40},
        {"negative add never lowers it", "money", 5, 5, '+', -3, 2, 5},
        {"subtract leaves it", "money", 30, 30, '-', 25, 5, 30},
        {"reset keeps a positive maximum", "money", 7, 9, '0', 0, 0, 9},
        {"reset raises a negative maximum to 0", "money", -4, -2, '0', 0, 0, 0},
        {"add stops at the int range", "without_error_in_row", INT_MAX - 1, 0, '+', 5, INT_MAX, INT_MAX},
        {"subtract stops at the int range", "money", INT_MIN + 1, 0, '-', 5, INT_MIN, 0},
        // Money never grows past what its places show whole, whatever pays it.
        {"add stops money at its ceiling", "money", gcStatistics::kMostMoney - 1, 0, '+', 5,
         gcStatistics::kMostMoney, gcStatistics::kMostMoney},
        {"a bonus on money at its ceiling leaves it there", "money", gcStatistics::kMostMoney,
         gcStatistics::kMostMoney, '+', 1000, gcStatistics::kMostMoney, gcStatistics::kMostMoney},
        {"the most an add can bring stops money at its ceiling", "money", 0, 0, '+', INT_MAX,
         gcStatistics::kMostMoney, gcStatistics::kMostMoney},
        {"money spent at its ceiling", "money", gcStatistics::kMostMoney, gcStatistics::kMostMoney, '-', 100,
         gcStatistics::kMostMoney - 100, gcStatistics::kMostMoney},
        {"another count goes past money's ceiling", "without_error_in_row", gcStatistics::kMostMoney, 0, '+',
         1, gcStatistics::kMostMoney + 1, gcStatistics::kMostMoney + 1},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        // A fresh object per row keeps one case's clamped values from feeding the next.
        gcStatistics s;
        s.init();
        s.setInt(name, c.start);
        // The partner is set after the value, so the row's startMax is what the operation begins
        // from.
        s.setInt(name + "_max", c.startMax);
        if (c.op == '+')
            s.add(name, c.arg);
        else if (c.op == '-')
            s.subtract(name, c.arg);
        else
            s.reset(name);
        EXPECT_EQ(s.getInt(name), c.value) << c.what;
        EXPECT_EQ(s.getInt(name + "_max"), c.max) << c.what;
    }
}

// hint_use has no "_max" partner and add creates none; operations on a name init never made create
// neither entry.
TEST(gcStatistics, EntriesWithoutPartnerOrMissing)
{
    gcStatistics s;
    s.init();
    s.add("hint_use", 2);
    EXPECT_EQ(s.getInt("hint_use"), 2);
    EXPECT_EQ(s.find("hint_use_max"), nullptr);
    s.add("unknown", 3);
    s.subtract("unknown", 3);
    s.reset("unknown");
    EXPECT_EQ(s.find("unknown"), nullptr);
    EXPECT_EQ(s.find("unknown_max"), nullptr);
}

TEST(gcStatistics, ChangesReachTheListener)
{
    gcStatistics s;
    s.init();
    std::vector<std::string> keys;
    // The listener gets back the pointer passed as its first argument; a lambda with no captures
    // converts to the plain function pointer required.
    s.setListener(&keys, [](void* arg, const std::string& key, KCProperty&) {
        static_cast<std::vector<std::string>*>(arg)->push_back(key);
    });
    s.add("money", 10);
    // One add reports the value, then its raised maximum, in that order.
    EXPECT_EQ(keys, (std::vector<std::string>{"money", "money_max"}));
}

} // namespace
