#pragma once
#include <cstdint>

// The renderer's quad vertex (36 bytes): position, normal (always 0),
// packed ARGB colour with blue in the lowest byte, one texture coordinate.
struct KCVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    uint32_t color = 0;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(KCVertex) == 36, "quad vertex layout");

// The renderer's point-sprite vertex (20 bytes).
struct KCPointVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float size = 0.0f;
    uint32_t color = 0;
};
static_assert(sizeof(KCPointVertex) == 20, "point vertex layout");
