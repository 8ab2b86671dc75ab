/*
 * Checks two helpers: cubicBezier3 evaluates a 3D cubic Bezier curve at a parameter, and
 * angleBetween2 gives the angle from one 2D vector to another in the range (0, 2π].
 */
#include <gtest/gtest.h>

#include "engine/core/Geometry.h"

#include <cmath>
#include <numbers>

TEST(Geometry, CubicBezier)
{
    const KEVPoint3 p0{0, 0, 0}, p1{0, 1, 0}, p2{1, 1, 0}, p3{1, 0, 2};
    // At t 0.5 the weights are 1/8, 3/8, 3/8, 1/8: x = 3/8 + 1/8 = 0.5, y = 3/8 + 3/8 = 0.75, z =
    // 2 * 1/8 = 0.25.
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
    // Angles run counterclockwise, so a clockwise quarter turn reads 2π - π/2. A parallel or zero
    // vector gives 2π, not 0.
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
    for (const Case& c : cases)
        EXPECT_NEAR(angleBetween2(c.a, c.b), c.angle, 1e-5f);
    // Nearly parallel vectors whose rounded cosine passes 1 still give a number.
    const float a = angleBetween2({0.1f, 0.3f}, {0.3f, 0.9f});
    EXPECT_FALSE(std::isnan(a));
    const float b = angleBetween2({0.1f, 0.3f}, {-0.3f, -0.9f});
    EXPECT_FALSE(std::isnan(b));
}
