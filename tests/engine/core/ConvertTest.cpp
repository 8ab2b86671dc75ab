/*
 * Table-driven checks of the Convert.h helpers: splitting, parsing of numbers, vectors, colours
 * and transforms, number formatting, independence from the process locale, colour packing, vertex
 * colouring, callbacks and two geometry functions. Parsers given too few parts leave their output
 * unchanged, while a part that is no number reads as 0.
 */
#include <gtest/gtest.h>

#include "engine/core/Convert.h"
#include "engine/base/KCVertex.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <numbers>

using Parts = std::vector<std::string>;

TEST(Split, Table)
{
    struct Case {
        const char* text;
        char delimiter;
        bool drop;
        Parts parts;
    } cases[] = {
        {"a b c", ' ', true, {"a", "b", "c"}},
        {"a b c", ' ', false, {"a ", "b ", "c"}},
        {" a", ' ', true, {"", "a"}},    // leading delimiter: empty first part
        {"a ", ' ', true, {"a"}},        // trailing: no empty last part
        {"a  b", ' ', true, {"a", "", "b"}},
        {"", ' ', true, {}},
        {"abc", ',', true, {"abc"}},
    };
    for (const Case& c : cases) {
        // splitString is called without a drop flag and is expected to match only the rows that
        // drop the delimiter.
        EXPECT_EQ(splitToList(c.delimiter, c.drop, c.text), c.parts) << '"' << c.text << '"';
        if (c.drop) {
            EXPECT_EQ(splitString(c.text, c.delimiter), c.parts) << '"' << c.text << '"';
        }
    }
}

TEST(Split, ByString)
{
    EXPECT_EQ(splitByString("gameplay::buy::hint", "::"), (Parts{"gameplay", "buy", "hint"}));
    // As with a single character, a leading separator yields an empty first part and a trailing
    // one no last part; an empty separator returns the whole text.
    EXPECT_EQ(splitByString("::a::", "::"), (Parts{"", "a"}));
    EXPECT_EQ(splitByString("a:b", "::"), (Parts{"a:b"}));
    EXPECT_EQ(splitByString("abc", ""), (Parts{"abc"}));
}

TEST(Split, ReplaceAllTurnsBackslashes)
{
    EXPECT_EQ(replaceAll("data\\share\\main/x.xml"), "data/share/main/x.xml");
}

TEST(Parse, Vector2AndPoint2i)
{
    struct Case {
        const char* text;
        float x, y;
    } cases[] = {
        {"12", 7.0f, 8.0f}, // too few parts: unchanged
        {"", 7.0f, 8.0f},
        {"1 2 3", 1.0f, 2.0f},
        {"1.5 -2.25", 1.5f, -2.25f},
        {"abc 4", 0.0f, 4.0f},
        {"3px 4", 3.0f, 4.0f},
    };
    // Fewer than two parts leave v at (7,8), extra parts are ignored, a word reads as 0, and "3px"
    // keeps its leading number.
    for (const Case& c : cases) {
        KEV::KS_VECTOR2 v{7.0f, 8.0f};
        parseVector2(c.text, v);
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
    }
    int x = 5, y = 6;
    parsePoint2i("9", x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    parsePoint2i("3 -4", x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -4);
    // Values beyond int range clamp to the int limits rather than wrap.
    parsePoint2i("99999999999 -99999999999", x, y);
    EXPECT_EQ(x, std::numeric_limits<int>::max());
    EXPECT_EQ(y, std::numeric_limits<int>::min());
}

TEST(Parse, Vector3NeedsThreeParts)
{
    float v[3] = {1.0f, 2.0f, 3.0f};
    parseVector3("5 6", v);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    parseVector3("5 6 7", v);
    EXPECT_EQ(v[0], 5.0f);
    EXPECT_EQ(v[2], 7.0f);
}

TEST(Parse, ColorARGB)
{
    struct Case {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"255 0 128 64", 0xFF008040u},
        {"256 257 -1 511", 0x0001FFFFu}, // a true modulo 256, negatives included
        {"1 2 3", 0x12345678u},          // too few: unchanged
        {"x 1 2 3", 0x00010203u},
    };
    // Parts are alpha, red, green, blue, each reduced modulo 256 to 0..255: 256 is 0, 257 is 1, -1
    // and 511 are 255.
    for (const Case& c : cases) {
        uint32_t color = 0x12345678u;
        parseColorARGB(c.text, color);
        EXPECT_EQ(color, c.color) << c.text;
    }
}

TEST(Parse, HexColor)
{
    struct Case {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"FF808080", 0xFF808080u}, {"ff0000", 0x00FF0000u}, {"0x10", 0x10u},
        {"zz", 0u},                {"123456789", 0xFFFFFFFFu}, {"", 0u},
    };
    // Hex with or without 0x; text with no hex digits and the empty string give 0, and nine digits
    // saturate to 0xFFFFFFFF.
    for (const Case& c : cases)
        EXPECT_EQ(parseHexColor(c.text), c.color) << c.text;
}

TEST(Parse, TransformFillsWordsInTextOrder)
{
    KEV::KS_TRANSFORM3_AUTO t;
    // Text order is position first: the first three numbers land in words 10 to 12, the rest in
    // words 1 to 9.
    parseTransform("10 11 12 1 2 3 4 5 6 7 8 9", t);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(t.word(i), static_cast<float>(i)) << "word " << i;

    KEV::KS_TRANSFORM3_AUTO u;
    // Eleven numbers are one short, so u keeps its defaults, position 0 and scale 1.
    parseTransform("10 11 12 1 2 3 4 5 6 7 8", u);
    EXPECT_EQ(u.position[0], 0.0f);
    EXPECT_EQ(u.scale[0], 1.0f);
}

TEST(Convert, ToString)
{
    EXPECT_EQ(toString(-42), "-42");
    EXPECT_EQ(toString(4294967295u), "4294967295");
    EXPECT_EQ(toString(2.5f), "2.5");
    EXPECT_EQ(toString(1.0f), "1");
    // Floats print with six significant digits, so 1234567 turns to exponent form.
    EXPECT_EQ(toString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(toString(0.1f), "0.1");
    EXPECT_EQ(toString(true), "1");
    EXPECT_EQ(toString(false), "0");
    EXPECT_EQ(toWString(-7), L"-7");
    EXPECT_EQ(toWString(7u), L"7");
}

TEST(Convert, FromString)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"42", true, 42}, {" -3", true, -3}, {"12abc", true, 12},
        {"abc", false, 0}, {"", false, 0},   {"99999999999", false, 0},
    };
    // fromString skips leading spaces, ignores trailing text and fails out of int range;
    // stringToInt gives 0 in each failing row.
    for (const Case& c : cases) {
        int v = -1;
        EXPECT_EQ(fromString(c.text, v), c.ok) << c.text;
        EXPECT_EQ(stringToInt(c.text), c.value) << c.text;
    }
    float f = 0.0f;
    EXPECT_TRUE(fromString("2.75", f));
    EXPECT_EQ(f, 2.75f);
    unsigned u = 0;
    // 4000000000 exceeds the int range but is read whole into unsigned.
    EXPECT_TRUE(fromString("4000000000", u));
    EXPECT_EQ(u, 4000000000u);
    unsigned long ul = 0;
    EXPECT_TRUE(fromString("123", ul));
    EXPECT_EQ(ul, 123ul);
}

TEST(Convert, StringToBool)
{
    struct Case {
        const char* text;
        bool value;
    } cases[] = {
        {"true", true}, {"false", false}, {"True", false}, {"1", true},
        {"0", false},   {"-5", true},     {"yes", false},  {"", false},
    };
    // Only the exact word "true" or a nonzero integer is true; "True" and "yes" are false.
    for (const Case& c : cases)
        EXPECT_EQ(stringToBool(c.text), c.value) << c.text;
}

namespace {
// A C++ locale with a decimal comma, built here so the test needs no
// installed system locale.
struct CommaPunct : std::numpunct<char> {
    // Decimal comma, dot as thousands separator, groups of three digits.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST(Convert, NumbersIgnoreTheProcessLocale)
{
    // The C library locale too, when the machine has a decimal-comma one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            break;
    // global returns the locale it replaced; it and the C locale "C" are put back before any
    // assertion runs.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    KEV::KS_VECTOR2 v;
    parseVector2("1.5 2.5", v);
    float f = 0.0f;
    const bool ok = fromString("0.25", f);
    const std::string text = toString(2.5f);
    // Even with a thousands separator in force, the integer prints without grouping.
    const std::string big = toString(1234567);
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, 2.5f);
    EXPECT_TRUE(ok);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(text, "2.5");
    EXPECT_EQ(big, "1234567");
}

TEST(Colour, PackColorFloat)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        KEV::KS_COLORf c;
        uint32_t packed;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f, 1.0f}, 0xFFFF0000u},
        {{0.5f, 0.5f, 0.5f, 1.0f}, 0xFF808080u}, // 127.5 + 0.5 = 128
        {{0.2f, 0.0f, 1.0f, 0.5f}, 0x803300FFu}, // 51.5 -> 51; 128
        {{-1.0f, 2.0f, 0.999f, 0.0f}, 0x0000FFFFu},
        {{nan, 0.0f, 0.0f, nan}, 0x00000000u},
        {{0.001f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
    };
    // Each channel times 255 plus 0.5 is truncated and clamped to 0..255, NaN giving 0, packed as
    // alpha, red, green, blue: 0.2 gives 51.5, so 51.
    for (const Case& c : cases)
        EXPECT_EQ(packColorFloat(c.c), c.packed) << std::hex << c.packed;
}

TEST(Colour, SetVertexColorWritesEveryVertex)
{
    KCVertex v[5];
    // Only the first count vertices change; v[4] keeps its zero colour.
    setVertexColor(v, 4, 0xFF102030u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i].color, 0xFF102030u);
    EXPECT_EQ(v[4].color, 0u);
    setVertexColor(nullptr, 4, 1u); // nothing to write: no crash
}

namespace {
int32_t twice(int32_t x) { return 2 * x; }
} // namespace

TEST(Callbacks, CreateAndInvoke)
{
    // No record gives -108, a record without a function gives 0.
    EXPECT_EQ(invokeCallback(nullptr, 5), -108);
    auto record = createCallbackRecord(nullptr);
    EXPECT_EQ(invokeCallback(record.get(), 5), 0);

    record = createCallbackRecord(&twice);
    EXPECT_EQ(record->arg, 0);
    EXPECT_EQ(record->name, "");
    record->arg = 21;
    EXPECT_EQ(invokeCallback(record.get(), 5), 10);
    EXPECT_EQ(invokeCallback(record.get(), 0), 42); // 0 means the record's own argument
}

TEST(Geometry, CubicBezier)
{
    const KEVPoint3 p0{0, 0, 0}, p1{0, 1, 0}, p2{1, 1, 0}, p3{1, 0, 2};
    // At t=0.5 the weights are 1/8, 3/8, 3/8, 1/8: y = 3/8 + 3/8 = 0.75, z = 2/8 = 0.25.
    const auto mid = cubicBezier3(0.5f, p0, p1, p2, p3);
    EXPECT_FLOAT_EQ(mid[0], 0.5f);
    EXPECT_FLOAT_EQ(mid[1], 0.75f);
    EXPECT_FLOAT_EQ(mid[2], 0.25f);
    EXPECT_EQ(cubicBezier3(0.0f, p0, p1, p2, p3), p0);
    EXPECT_EQ(cubicBezier3(1.0f, p0, p1, p2, p3), p3);
    // Outside 0..1 the curve extrapolates: (1-2)^3 * 0 + ... = 8*p3 - 12*p2 + 6*p1.
    const auto beyond = cubicBezier3(2.0f, p0, p1, p2, p3);
    EXPECT_FLOAT_EQ(beyond[0], 8.0f - 12.0f);
}

TEST(Geometry, AngleBetween2)
{
    constexpr float twoPi = 6.2831855f;
    constexpr float pi = std::numbers::pi_v<float>;
    struct Case {
        KEV::KS_VECTOR2 a, b;
        float angle;
    } cases[] = {
        {{1, 0}, {0, 1}, pi / 2},
        {{1, 0}, {0, -1}, twoPi - pi / 2},
        {{1, 0}, {-1, 0}, twoPi - pi},
        {{1, 0}, {3, 0}, twoPi}, // same direction: cross 0, so 2 pi
        {{0, 0}, {1, 0}, twoPi},
    };
    // The angle turns from a towards b, x towards y, so a quarter turn the other way is 3 pi/2;
    // the same direction and a zero vector give 2 pi, never 0.
    for (const Case& c : cases)
        EXPECT_NEAR(angleBetween2(c.a, c.b), c.angle, 1e-5f);
    // Nearly parallel vectors whose rounded cosine passes 1 still give a number.
    const float a = angleBetween2({0.1f, 0.3f}, {0.3f, 0.9f});
    EXPECT_FALSE(std::isnan(a));
    const float b = angleBetween2({0.1f, 0.3f}, {-0.3f, -0.9f});
    EXPECT_FALSE(std::isnan(b));
}
