#pragma once
// Colours as the vertices carry them: packed ARGB, alpha in the top byte,
// blue in the lowest.
#include <cstdint>

#include "engine/core/KS_COLORf.h"

struct KCVertex;

// One channel as a byte: 0 at or below 0 (and for NaN), 255 at or above 1,
// else trunc(c * 255 + 0.5).
uint8_t colorByte(float channel);
uint32_t packColorFloat(const KEV::KS_COLORf& color);

void setVertexColor(KCVertex* vertices, int count, uint32_t color);
// Writes the alpha byte into every vertex colour, the rest kept.
void setVertexAlpha(KCVertex* vertices, int count, float alpha);
