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
    for (const Case& c : cases)
        EXPECT_EQ(packColorFloat(c.c), c.packed) << std::hex << c.packed;
}

TEST(VertexColors, SetVertexColorWritesEveryVertex)
{
    KCVertex v[5];
    setVertexColor(v, 4, 0xFF102030u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i].color, 0xFF102030u);
    EXPECT_EQ(v[4].color, 0u);
    setVertexColor(nullptr, 4, 1u); // nothing to write: no crash
}
