/*
 * Pins the text conversions that the readers and writers use. toString and toWString format ints,
 * unsigned values, bools, floats and doubles, while fromString and stringToInt read leading
 * numbers. stringToBool takes "true" or a nonzero integer, and the *Part readers and
 * truncateSeconds saturate instead of overflowing. One test switches both the C and the C++ global
 * locale to decimal-comma ones, to show that none of these follow the process locale.
 */
#include <gtest/gtest.h>

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"

#include <clocale>
#include <climits>
#include <limits>
#include <locale>
#include <string>

TEST(NumberText, ToString)
{
    EXPECT_EQ(toString(-42), "-42");
    EXPECT_EQ(toString(4294967295u), "4294967295");
    // Floats keep six significant digits, so 1234567 turns into exponent form and whole values
    // drop their point.
    EXPECT_EQ(toString(2.5f), "2.5");
    EXPECT_EQ(toString(1.0f), "1");
    EXPECT_EQ(toString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(toString(0.1f), "0.1");
    EXPECT_EQ(toString(true), "1");
    EXPECT_EQ(toString(false), "0");
    EXPECT_EQ(toWString(-7), L"-7");
    EXPECT_EQ(toWString(7u), L"7");
}

TEST(NumberText, FromString)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"42", true, 42}, {" -3", true, -3}, {"12abc", true, 12},
        {"abc", false, 0}, {"", false, 0},   {"99999999999", false, 0},
    };
    // Leading spaces and trailing text are accepted, so "12abc" gives 12; empty, non-numeric or
    // out-of-range text fails, and stringToInt then gives 0.
    for (const Case& c : cases) {
        int v = -1;
        EXPECT_EQ(fromString(c.text, v), c.ok) << c.text;
        EXPECT_EQ(stringToInt(c.text), c.value) << c.text;
    }
    float f = 0.0f;
    EXPECT_TRUE(fromString("2.75", f));
    EXPECT_EQ(f, 2.75f);
    unsigned u = 0;
    // An unsigned target accepts values beyond the int range.
    EXPECT_TRUE(fromString("4000000000", u));
    EXPECT_EQ(u, 4000000000u);
    unsigned long ul = 0;
    EXPECT_TRUE(fromString("123", ul));
    EXPECT_EQ(ul, 123ul);
}

TEST(NumberText, StringToBool)
{
    struct Case {
        const char* text;
        bool value;
    } cases[] = {
        {"true", true}, {"false", false}, {"True", false}, {"1", true},
        {"0", false},   {"-5", true},     {"yes", false},  {"", false},
    };
    // Only the exact lower-case "true", or text that reads as a nonzero integer, counts as true;
    // "True" and "yes" do not.
    for (const Case& c : cases)
        EXPECT_EQ(stringToBool(c.text), c.value) << c.text;
}

namespace {
// A C++ locale with a decimal comma, built here so the test needs no
// installed system locale.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST(NumberText, NumbersIgnoreTheProcessLocale)
{
    // The C library locale too, when the machine has a decimal-comma one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            break;
    // CommaPunct makes ',' the decimal point and '.' a separator grouped by three, so any
    // conversion that followed the global locale would give 2,5 or 1.234.567.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    KEV::KS_VECTOR2 v;
    parseVector2("1.5 2.5", v);
    float f = 0.0f;
    const bool ok = fromString("0.25", f);
    const std::string text = toString(2.5f);
    const std::string big = toString(1234567);
    // Results are taken first and both globals restored before any check, so the rest of the test
    // run works in the classic locale.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, 2.5f);
    EXPECT_TRUE(ok);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(text, "2.5");
    EXPECT_EQ(big, "1234567");
}

// The profile and trophy readers: 64-bit counts, 32-bit unsigned values as
// strtoul would give them in 32 bits, doubles for volumes and times.
TEST(NumberText, WideLeadingNumbers)
{
    const struct {
        const char* text;
        int64_t int64;
        uint32_t uint32;
        double real;
    } cases[] = {
        {"12", 12, 12u, 12.0},
        {"-1", -1, 0xFFFFFFFFu, -1.0},          // "-" negates modulo 2^32
        {"-2x", -2, 0xFFFFFFFEu, -2.0},
        {"4294967296", 4294967296, 0xFFFFFFFFu, 4294967296.0}, // past 32 bits: saturates
        {"99999999999999999999", INT64_MAX, 0xFFFFFFFFu, 99999999999999999999.0},
        {" 0.5", 0, 0u, 0.5},
        {"abc", 0, 0u, 0.0},
        {"", 0, 0u, 0.0},
    };
    // The int64 reader saturates at INT64_MAX, and the uint32 reader wraps a leading minus modulo
    // 2^32 and saturates past 32 bits. Both integer readers stop at '.', so " 0.5" gives 0 while
    // the double reader gives 0.5, and text without digits gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(parseInt64Part(c.text), c.int64) << '"' << c.text << '"';
        EXPECT_EQ(parseUInt32Part(c.text), c.uint32) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(parseDoublePart(c.text), c.real) << '"' << c.text << '"';
    }
    // The optional second argument is the base.
    EXPECT_EQ(parseUInt32Part("ff", 16), 0xFFu);
    // A null pointer gives 0 instead of being read.
    EXPECT_EQ(parseInt64Part(nullptr), 0);
    EXPECT_EQ(parseUInt32Part(nullptr), 0u);
    EXPECT_EQ(parseDoublePart(nullptr), 0.0);
}

TEST(NumberText, TruncateSecondsNeverReachesAnUndefinedConversion)
{
    const struct {
        double seconds;
        int64_t whole;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e300, INT64_MAX},
        {-1e300, INT64_MIN},
        {9223372036854775808.0, INT64_MAX},
    };
    // Truncation is toward zero, NaN gives 0, and values outside the int64 range clamp to its
    // ends; 2^63 itself lies past INT64_MAX and clamps too.
    for (const auto& c : cases)
        EXPECT_EQ(truncateSeconds(c.seconds), c.whole) << c.seconds;
}

// What the profile writes reads back the same.
TEST(NumberText, DoublesWriteAsPercentG)
{
    EXPECT_EQ(toString(50.0), "50");
    EXPECT_EQ(toString(35.5), "35.5");
    EXPECT_EQ(toString(0.1), "0.1");
    // 0.75 written out and read back gives the same double.
    EXPECT_DOUBLE_EQ(parseDoublePart(toString(0.75).c_str()), 0.75);
}
