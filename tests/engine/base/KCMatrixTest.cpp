#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/base/KCMatrix.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;

struct Point {
    float x, y, z;
};

Point apply(const KCMatrix& m, Point p)
{
    matrixTransformPoint(m, p.x, p.y, p.z);
    return p;
}

void expectPoint(Point actual, Point expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

TEST(Matrix, IdentityLeavesPointsAlone)
{
    KCMatrix m;
    matrixIdentity(m);
    EXPECT_EQ(m, matrixIdentity());
    expectPoint(apply(m, {3, -4, 5}), {3, -4, 5}, "identity");
}

TEST(Matrix, MultiplyAppliesTheSecondArgumentFirst)
{
    // matrixMultiply(a, b) = b x a: a point goes through b, then a.
    const KCMatrix a = matrixScaling(2, 2, 2);
    const KCMatrix b = matrixTranslation(10, 0, 0);
    expectPoint(apply(matrixMultiply(a, b), {1, 1, 0}), {22, 2, 0}, "b then a");
    expectPoint(apply(matrixMultiply(b, a), {1, 1, 0}), {12, 2, 0}, "a then b");
}

TEST(Matrix, RotationsTurnAboutZThenYThenX)
{
    struct Case {
        float x, y, z;
        Point in, out;
        const char* what;
    } cases[] = {
        // About z a positive angle turns x towards y (clockwise on a y-down screen).
        {0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}, "z"},
        {kHalfPi, 0, 0, {0, 1, 0}, {0, 0, 1}, "x"},
        {0, kHalfPi, 0, {0, 0, 1}, {1, 0, 0}, "y"},
        // z first, then x: (1,0,0) -> (0,1,0) -> (0,0,1).
        {kHalfPi, 0, kHalfPi, {1, 0, 0}, {0, 0, 1}, "z then x"},
        {0, 0, 0, {1, 2, 3}, {1, 2, 3}, "no angle"},
    };
    for (const Case& c : cases) {
        KCMatrix m = matrixIdentity();
        matrixRotateXYZ(m, c.x, c.y, c.z);
        expectPoint(apply(m, c.in), c.out, c.what);
    }
}

TEST(Matrix, RotationComesBeforeWhatTheMatrixAlreadyHeld)
{
    KCMatrix m = matrixTranslation(100, 0, 0);
    matrixRotateXYZ(m, 0, 0, kHalfPi);
    expectPoint(apply(m, {1, 0, 0}), {100, 1, 0}, "turned, then moved");
}

TEST(Matrix, TransformMovesByMinusHotSpotScalesTurnsAndPlaces)
{
    KEV::KS_TRANSFORM3_AUTO t;
    t.hotspot[0] = 32;
    t.hotspot[1] = 16;
    t.hotspot[2] = 99;  // the hot spot's z is not used
    t.scale[0] = 2;
    t.scale[1] = 3;
    t.rotation[2] = kHalfPi;
    t.position[0] = 500;
    t.position[1] = 400;
    t.position[2] = 7;
    KCMatrix m = matrixIdentity();
    transformToMatrix(m, t);
    // The hot spot lands on the position.
    expectPoint(apply(m, {32, 16, 0}), {500, 400, 7}, "hot spot");
    // (42, 16): 10 right of the hot spot, scaled to 20, turned to (0, 20).
    expectPoint(apply(m, {42, 16, 0}), {500, 420, 7}, "right of the hot spot");
    // (32, 17): 1 below, scaled to 3, turned to (-3, 0).
    expectPoint(apply(m, {32, 17, 0}), {497, 400, 7}, "below the hot spot");

    // The old matrix comes last.
    KCMatrix shifted = matrixTranslation(1000, 0, 0);
    transformToMatrix(shifted, t);
    expectPoint(apply(shifted, {32, 16, 0}), {1500, 400, 7}, "then the old matrix");
}

TEST(Matrix, TransformIgnoresTheParentLink)
{
    KEV::KS_TRANSFORM3_AUTO parent;
    parent.position[0] = 100;
    KEV::KS_TRANSFORM3_AUTO child;
    child.parent = &parent;
    child.position[0] = 5;
    KCMatrix m = matrixIdentity();
    transformToMatrix(m, child);
    expectPoint(apply(m, {0, 0, 0}), {5, 0, 0}, "own position only");
}

} // namespace
