/*
 * Evaluates a point on a cubic Bézier curve, the turning angle between two 2-D vectors and the
 * distance between two 3-D points.
 */
#include "engine/core/Geometry.h"

#include <cmath>

KEVPoint3 cubicBezier3(float t, const KEVPoint3& p0, const KEVPoint3& p1, const KEVPoint3& p2,
                       const KEVPoint3& p3)
{
    // The end points come back exactly at t = 0 and t = 1, with no rounding from the weights.
    if (t == 0.0f)
        return p0;
    if (t == 1.0f)
        return p3;
    const float u = 1.0f - t;
    // Bernstein weights; at t = 0.5 they are 0.125, 0.375, 0.375, 0.125.
    const float w0 = u * u * u, w1 = 3.0f * t * u * u, w2 = 3.0f * t * t * u, w3 = t * t * t;
    KEVPoint3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = w0 * p0[i] + w1 * p1[i] + w2 * p2[i] + w3 * p3[i];
    return out;
}

float angleBetween2(const KEV::KS_VECTOR2& a, const KEV::KS_VECTOR2& b)
{
    constexpr float twoPi = 6.2831855f;
    const float lengths = std::sqrt(a.x * a.x + a.y * a.y) * std::sqrt(b.x * b.x + b.y * b.y);
    if (lengths == 0.0f)
        return twoPi;
    // Rounding can push the cosine of (anti)parallel vectors just past 1.
    float cosine = (a.x * b.x + a.y * b.y) / lengths;
    cosine = std::fmin(1.0f, std::fmax(-1.0f, cosine));
    const float angle = std::acos(cosine);
    const float cross = a.x * b.y - a.y * b.x;
    // A non-positive cross product takes the reflex side: a = (1, 0), b = (0, -1) gives acos π/2,
    // cross -1, result 3π/2; equal directions give 2π.
    return cross > 0.0f ? angle : twoPi - angle;
}

float length3(const float* from, const float* to)
{
    const float dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
