/*
 * A plain pair of floats, x and y, both starting at zero.
 */
#pragma once

namespace KEV {

struct KS_VECTOR2 {
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace KEV
