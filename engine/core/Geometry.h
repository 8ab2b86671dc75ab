#pragma once
// A little 2-D and 3-D geometry for the animators and the game's flights.
#include <array>

#include "engine/core/KS_VECTOR2.h"

using KEVPoint3 = std::array<float, 3>;
KEVPoint3 cubicBezier3(float t, const KEVPoint3& p0, const KEVPoint3& p1, const KEVPoint3& p2,
                       const KEVPoint3& p3);
// The angle from a to b in (0, 2 pi]; 2 pi when either vector is zero.
float angleBetween2(const KEV::KS_VECTOR2& a, const KEV::KS_VECTOR2& b);
// The distance between two points of three coordinates.
float length3(const float* from, const float* to);
