/*
 * Checks the parsers that read space-separated text into vectors, integer points, transforms and
 * colours, and the split of a packed ARGB colour into float channels. Each parser shown with short
 * input leaves the caller's value untouched. A part that is not a number reads as its leading
 * number, or 0.
 */
#include <gtest/gtest.h>

#include "engine/core/ValueParsers.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

TEST(ValueParsers, Vector2AndPoint2i)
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
    // Parts beyond the second are ignored; "abc" reads as 0 and "3px" as its leading 3.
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
    // Numbers outside the int range are clamped to the nearest limit rather than wrapped.
    parsePoint2i("99999999999 -99999999999", x, y);
    EXPECT_EQ(x, std::numeric_limits<int>::max());
    EXPECT_EQ(y, std::numeric_limits<int>::min());
}

TEST(ValueParsers, Vector3NeedsThreeParts)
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

TEST(ValueParsers, ColorARGB)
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
    // Parts are alpha, red, green and blue, each taken modulo 256 into its byte: 256 gives 0, 257
    // gives 1, -1 gives 255 and 511 gives 255, packing to 0x0001FFFF.
    for (const Case& c : cases) {
        uint32_t color = 0x12345678u;
        parseColorARGB(c.text, color);
        EXPECT_EQ(color, c.color) << c.text;
    }
}

TEST(ValueParsers, HexColor)
{
    struct Case {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"FF808080", 0xFF808080u}, {"ff0000", 0x00FF0000u}, {"0x10", 0x10u},
        {"zz", 0u},                {"123456789", 0xFFFFFFFFu}, {"", 0u},
    };
    // An optional 0x prefix is accepted. Unreadable or empty text gives 0, and a value too large
    // for 32 bits saturates to 0xFFFFFFFF rather than keeping its low digits.
    for (const Case& c : cases)
        EXPECT_EQ(parseHexColor(c.text), c.color) << c.text;
}

// A packed ARGB colour as the red, green, blue and alpha of 0..1 that
// particles and blinking hints fade between.
TEST(ValueParsers, ColorChannels)
{
    const KEV::KS_COLORf grey = colorChannels(parseHexColor("FF808080"));
    EXPECT_FLOAT_EQ(grey.r, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(grey.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(grey.b, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(grey.a, 1.0f);
    // Alpha sits in the top byte, so 0x40FF0080 splits into alpha 0x40, red 0xFF, green 0 and blue
    // 0x80, each divided by 255.
    const KEV::KS_COLORf c = colorChannels(0x40FF0080u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 64.0f / 255.0f);
}

TEST(ValueParsers, TransformFillsWordsInTextOrder)
{
    KEV::KS_TRANSFORM3_AUTO t;
    // The first three numbers land in words 10 to 12 and the remaining nine in words 1 to 9, so
    // word i reads i.
    parseTransform("10 11 12 1 2 3 4 5 6 7 8 9", t);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(t.word(i), static_cast<float>(i)) << "word " << i;

    KEV::KS_TRANSFORM3_AUTO u;
    // With only eleven numbers nothing is written: position keeps 0 and scale keeps 1.
    parseTransform("10 11 12 1 2 3 4 5 6 7 8", u);
    EXPECT_EQ(u.position[0], 0.0f);
    EXPECT_EQ(u.scale[0], 1.0f);
}

TEST(ValueParsers, HotSpotAndPlatformNames)
{
    const char* names[] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID", "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int code = 0; code < 9; ++code)
        EXPECT_EQ(parseHotSpot(names[code]), code);
    for (const char* other : {"hs_ur", "", "HS_UL ", "MID"})
        EXPECT_EQ(parseHotSpot(other), 4) << other;

    struct Case {
        const char* text;
        int code;
    } platforms[] = {{"OSX", 1}, {"o", 1}, {"ios", 2}, {"I", 2}, {"Android", 3}, {"a", 3},
                     {"", 0}, {"pc", 0}, {"0", 0}};
    for (const Case& c : platforms)
        EXPECT_EQ(parsePlatform(c.text), c.code) << c.text;
}

TEST(ValueParsers, PointLists)
{
    EXPECT_EQ(parsePointList("1 2|3 4"), (std::vector<KCPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(parsePointList("-5 6|"), (std::vector<KCPoint>{{-5, 6}}));
    EXPECT_EQ(parsePointList("7|x y"), (std::vector<KCPoint>{{0, 0}, {0, 0}})); // short or unreadable
    EXPECT_TRUE(parsePointList("").empty());
}
