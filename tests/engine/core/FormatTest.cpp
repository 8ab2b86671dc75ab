/*
 * Checks the formatting helpers against expected strings. formatWString fills a fixed wide buffer
 * from a printf-like template and typed arguments, and formatWStringV does the same from a span of
 * KCFormatArg. formatString writes narrow text and returns a length, and formatTime turns seconds
 * into clock text. The cases pin down what callers rely on: mismatched or missing arguments,
 * truncation at capacity, null inputs and non-finite numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/Format.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Formats into a 128-character buffer and returns it as a wstring. Seeding buf[0] with '?' makes a
// call that writes nothing fail the comparison instead of passing as empty text.
template <class... A>
std::wstring fmt(const wchar_t* format, const A&... args)
{
    wchar_t buf[128];
    buf[0] = L'?';
    formatWString(buf, 128, format, args...);
    return buf;
}

} // namespace

TEST(WideFormat, Conversions)
{
    const std::wstring name = L"Ann";
    struct Case {
        std::wstring got, want;
    } cases[] = {
        {fmt(L"%05d", 42), L"00042"},
        {fmt(L"%5d", 42), L"   42"},
        {fmt(L"%d", 0), L"0"},
        {fmt(L"%i|%ld", 7, 8L), L"7|8"},
        {fmt(L"%d", -42), L"-42"},
        {fmt(L"%05d", -42), L"-0042"},
        {fmt(L"%d", std::numeric_limits<int32_t>::min()), L"-2147483648"},
        {fmt(L"%u", 4000000000u), L"4000000000"},
        {fmt(L"%03u", 7u), L"007"},
        {fmt(L"%5s|", L"ab"), L"   ab|"},
        {fmt(L"%05s|", L"ab"), L"   ab|"}, // text is never zero-padded
        {fmt(L"%s!", name), L"Ann!"},
        {fmt(L"%ls", std::wstring_view(L"view")), L"view"},
        {fmt(L"%f", 2.5), L"2.500000"},
        {fmt(L"%.2f", 3.14159), L"3.14"},
        {fmt(L"%8.3f", -1.5f), L"  -1.500"},
        {fmt(L"%08.2f", -1.5), L"-0001.50"},
        {fmt(L"%.0f", 2.5), L"2"},
        {fmt(L"%f", std::numeric_limits<double>::infinity()), L"inf"},
        {fmt(L"100%%"), L"100%"},
        {fmt(L"%q"), L"q"},
        {fmt(L"%3q"), L"q"},
        {fmt(L"a%"), L"a"},     // ends inside a directive
        {fmt(L"a%05"), L"a"},
        {fmt(L"%d of %d", 3, 10), L"3 of 10"},
        {fmt(L"\u00e9t\u00e9 %s", L"\u0416"), L"\u00e9t\u00e9 \u0416"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// An argument that does not fit its directive prints nothing but is still used up, so in "%d %s
// %d" the 2 goes to %s and the last %d gets 3. %d cuts doubles toward zero (2.9 to 2, -2.9 to -2),
// turns NaN into 0 and prints 5000000000 in full.
TEST(WideFormat, WrongOrMissingArgumentsFormatNothing)
{
    struct Case {
        std::wstring got, want;
    } cases[] = {
        // A template from data with a stray "%s" and no argument for it.
        {fmt(L"Delete %s?"), L"Delete ?"},
        {fmt(L"%d %s %d", 1, 2, 3), L"1  3"},
        {fmt(L"[%d]", L"text"), L"[]"},
        {fmt(L"[%f]", L"text"), L"[]"},
        // Numbers convert among themselves.
        {fmt(L"%d", 2.9), L"2"},
        {fmt(L"%d", -2.9), L"-2"},
        {fmt(L"%d", std::nan("")), L"0"},
        {fmt(L"%.1f", 3), L"3.0"},
        {fmt(L"%d", 5000000000LL), L"5000000000"},
        {fmt(L"%u", -5), L"-5"},
        // A null text ends the output at once.
        {fmt(L"a%sb%d", static_cast<const wchar_t*>(nullptr), 1), L"a"},
        {fmt(L"a%sb", nullptr), L"a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// Capacity 4 leaves room for three characters and the terminator, so "00042" becomes "000" and
// buf[4] keeps its '#'. Capacity 1 holds only the terminator.
TEST(WideFormat, StopsAtCapacity)
{
    wchar_t buf[6];
    for (wchar_t& c : buf)
        c = L'#';
    formatWString(buf, 4, L"%05d", 42);
    EXPECT_EQ(std::wstring(buf), L"000");
    EXPECT_EQ(buf[4], L'#');

    formatWString(buf, 1, L"abc");
    EXPECT_EQ(buf[0], L'\0');

    // A huge width or precision from data fills up to the limit and stops.
    wchar_t big[16];
    // The width pads with spaces before the digit, so the 15 usable places fill with spaces and
    // the '1' never fits.
    formatWString(big, 16, L"%99999999999d", 1);
    EXPECT_EQ(std::wstring(big), std::wstring(15, L' '));
    formatWString(big, 16, L"%.99999999999f", 1.0);
    EXPECT_EQ(std::wstring(big), L"1." + std::wstring(13, L'0'));
}

// A null buffer or zero capacity writes nothing, and a null format leaves the buffer as it was, so
// buf[0] stays 'x'.
TEST(WideFormat, NullBufferZeroCapacityOrNullFormatDoNothing)
{
    wchar_t buf[4] = {L'x', L'y', 0, 0};
    formatWString(nullptr, 4, L"abc");
    formatWString(buf, 0, L"abc");
    EXPECT_EQ(buf[0], L'x');
    formatWString(buf, 4, nullptr);
    EXPECT_EQ(buf[0], L'x');
}

TEST(WideFormat, ListFormTakesAnArgumentSpan)
{
    const KCFormatArg args[] = {KCFormatArg(L"two"), KCFormatArg(2)};
    wchar_t buf[32];
    formatWStringV(buf, 32, L"%s=%d", KCFormatArgs(args));
    EXPECT_EQ(std::wstring(buf), L"two=2");
}

TEST(NarrowFormat, PrintsInTheClassicLocale)
{
    char buf[32];
    // The return value is the full length of the text, as with snprintf: 8 for "x:5:1.50", and 5
    // for "12345" even with no buffer. Capacity 4 keeps "123".
    const int n = formatString(buf, sizeof buf, "%s:%d:%.2f", "x", 5, 1.5);
    EXPECT_EQ(std::string(buf), "x:5:1.50");
    EXPECT_EQ(n, 8);
    EXPECT_EQ(formatString(nullptr, 10, "%d", 12345), 5);
    formatString(buf, 4, "%d", 12345);
    EXPECT_EQ(std::string(buf), "123");
}

// Under an hour the text is MM:SS, from an hour on HH:MM:SS. Fractions are dropped (75.9 gives
// 01:15, 59.99 gives 00:59) and NaN reads as 00:00.
TEST(ClockText, FormatTime)
{
    struct Case {
        float seconds;
        const wchar_t* text;
    } cases[] = {
        {75.9f, L"01:15"}, {3725.0f, L"01:02:05"}, {0.0f, L"00:00"}, {59.99f, L"00:59"},
        {3600.0f, L"01:00:00"}, {36000.0f, L"10:00:00"},
        {std::numeric_limits<float>::quiet_NaN(), L"00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTime(c.seconds), c.text) << c.seconds;
    EXPECT_FALSE(formatTime(1e30f).empty()); // no undefined conversion
}
