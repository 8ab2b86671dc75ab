/*
 * Checks packing float colours into ARGB words, and writing whole colours or only alpha across a
 * vertex array, with out-of-range, NaN and null input.
 */
#include <gtest/gtest.h>

#include "engine/core/VertexColors.h"
#include "engine/base/KCVertex.h"

#include <cstdint>
#include <limits>

TEST(VertexColors, PackColorFloat)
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
    // Each channel becomes its value times 255 plus 0.5, truncated and clamped to 0..255, and NaN
    // gives 0. So 0.999 gives 255.2 and stays 255, while 0.001 gives 0.755 and packs as 0.
    for (const Case& c : cases)
        EXPECT_EQ(packColorFloat(c.c), c.packed) << std::hex << c.packed;
}

TEST(VertexColors, SetVertexColorWritesEveryVertex)
{
    KCVertex v[5];
    setVertexColor(v, 4, 0xFF102030u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i].color, 0xFF102030u);
    // Only the first count vertices are written; a default-built vertex keeps colour 0.
    EXPECT_EQ(v[4].color, 0u);
    setVertexColor(nullptr, 4, 1u); // nothing to write: no crash
}

// Widgets fade by alpha alone: the colour under it stays.
TEST(VertexColors, SetVertexAlphaKeepsTheColour)
{
    const struct {
        float alpha;
        uint32_t byte;
    } cases[] = {{1.0f, 0xFF}, {2.0f, 0xFF}, {0.5f, 0x80}, {0.0f, 0x00}, {-1.0f, 0x00},
                 {std::numeric_limits<float>::quiet_NaN(), 0x00}};
    for (const auto& c : cases) {
        KCVertex v[3];
        for (KCVertex& vertex : v)
            vertex.color = 0x12345678u;
        setVertexAlpha(v, 2, c.alpha);
        EXPECT_EQ(colorByte(c.alpha), c.byte) << c.alpha;
        // Only the top byte changes: alpha 0.5 gives 0x80, so 0x12345678 becomes 0x80345678.
        EXPECT_EQ(v[0].color, c.byte << 24 | 0x345678u) << c.alpha;
        EXPECT_EQ(v[1].color, c.byte << 24 | 0x345678u) << c.alpha;
        EXPECT_EQ(v[2].color, 0x12345678u) << c.alpha; // past the count: untouched
    }
}
