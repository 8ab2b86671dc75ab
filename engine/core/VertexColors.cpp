/*
 * Turns float colour channels into the packed ARGB bytes that vertices carry, and writes either
 * whole colours or only the alpha byte into vertex arrays.
 */
#include "engine/core/VertexColors.h"

#include "engine/base/KCVertex.h"

uint8_t colorByte(float channel)
{
    // The test is written as !(c > 0) so that NaN also lands here and gives 0.
    if (!(channel > 0.0f))
        return 0;
    if (channel >= 1.0f)
        return 255;
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5, which is 128.
    return static_cast<uint8_t>(channel * 255.0f + 0.5f);
}

uint32_t packColorFloat(const KEV::KS_COLORf& color)
{
    return uint32_t(colorByte(color.a)) << 24 | uint32_t(colorByte(color.r)) << 16 |
           uint32_t(colorByte(color.g)) << 8 | uint32_t(colorByte(color.b));
}

void setVertexColor(KCVertex* vertices, int count, uint32_t color)
{
    if (!vertices)
        return;
    for (int i = 0; i < count; ++i)
        vertices[i].color = color;
}

void setVertexAlpha(KCVertex* vertices, int count, float alpha)
{
    const uint32_t a = static_cast<uint32_t>(colorByte(alpha)) << 24;
    for (int i = 0; i < count; ++i)
        vertices[i].color = (vertices[i].color & 0x00FFFFFFu) | a;
}
