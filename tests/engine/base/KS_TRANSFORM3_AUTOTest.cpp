/*
 * Exercises KS_TRANSFORM3_AUTO: its twelve float words (hot spot, rotation, scale, position, in
 * that order), which fields assignment, copy construction and copyWhole carry over, and how
 * getAbsolute and combineWithParent fold parents into world values. worldToLocal is checked as the
 * reverse step for a point.
 */
#include <gtest/gtest.h>

#include "engine/base/KS_TRANSFORM3_AUTO.h"

#include <numbers>

using KEV::KS_TRANSFORM3_AUTO;

namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
}

TEST(Transform, NewBlockIsZeroWithUnitScale)
{
    KS_TRANSFORM3_AUTO t;
    // Words 7 to 9 are the scale, so a new block starts at unit scale with every other word zero.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(t.word(i), (i >= 7 && i <= 9) ? 1.0f : 0.0f) << "word " << i;
    EXPECT_EQ(t.word0, 0u);
    EXPECT_EQ(t.parent, nullptr);
    EXPECT_EQ(t.relX, 0.0f);
    EXPECT_EQ(t.relY, 0.0f);
}

TEST(Transform, WordsMapToNamedFieldsInOrder)
{
    KS_TRANSFORM3_AUTO t;
    for (int i = 1; i <= 12; ++i)
        t.word(i) = static_cast<float>(i);
    EXPECT_EQ(t.hotspot[0], 1.0f);
    EXPECT_EQ(t.rotation[2], 6.0f);
    EXPECT_EQ(t.scale[0], 7.0f);
    EXPECT_EQ(t.position[2], 12.0f);
    const KS_TRANSFORM3_AUTO& c = t;
    EXPECT_EQ(c.word(10), 10.0f);
}

TEST(Transform, AssignmentCopiesTransformProperButNotWordZeroOrRelativePair)
{
    KS_TRANSFORM3_AUTO parent;
    KS_TRANSFORM3_AUTO src;
    src.word0 = 77;
    for (int i = 1; i <= 12; ++i)
        src.word(i) = static_cast<float>(i);
    src.parent = &parent;
    src.relX = 0.25f;
    src.relY = 0.5f;

    KS_TRANSFORM3_AUTO dst;
    dst.word0 = 5;
    dst.relX = 9.0f;
    // Assignment takes the twelve words and the parent link but leaves dst's own word0 and relX as
    // they were.
    dst = src;
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(dst.word(i), src.word(i));
    EXPECT_EQ(dst.parent, &parent);
    EXPECT_EQ(dst.word0, 5u);
    EXPECT_EQ(dst.relX, 9.0f);

    // Copy construction likewise leaves word0 and the relative pair at 0 while copying position.
    KS_TRANSFORM3_AUTO copied(src);
    EXPECT_EQ(copied.word0, 0u);
    EXPECT_EQ(copied.relX, 0.0f);
    EXPECT_EQ(copied.position[0], 10.0f);

    KS_TRANSFORM3_AUTO whole;
    // copyWhole also carries relX, relY and the parent, yet word0 stays 0 instead of 77.
    whole.copyWhole(src);
    EXPECT_EQ(whole.relX, 0.25f);
    EXPECT_EQ(whole.relY, 0.5f);
    EXPECT_EQ(whole.word0, 0u);
    EXPECT_EQ(whole.parent, &parent);
}

TEST(Transform, ChildOfScaledTurnedParentKeepsItsPlace)
{
    KS_TRANSFORM3_AUTO parent;
    parent.position[0] = 100.0f;
    parent.position[1] = 100.0f;
    parent.scale[0] = parent.scale[1] = 2.0f;
    parent.rotation[2] = kHalfPi;

    KS_TRANSFORM3_AUTO child;
    child.position[0] = 10.0f;
    child.position[2] = 3.0f;
    child.rotation[2] = 0.5f;
    child.parent = &parent;

    // Offset (10,0) scaled by 2 is (20,0), a quarter turn makes it (0,20), plus (100,100) gives
    // (100,120); the rotations add.
    const KS_TRANSFORM3_AUTO w = child.getAbsolute();
    EXPECT_NEAR(w.position[0], 100.0f, 1e-4f);
    EXPECT_NEAR(w.position[1], 120.0f, 1e-4f);
    EXPECT_EQ(w.position[2], 3.0f); // z is never combined
    EXPECT_FLOAT_EQ(w.scale[0], 2.0f);
    EXPECT_FLOAT_EQ(w.rotation[2], 0.5f + kHalfPi);
    // The block itself is untouched.
    EXPECT_EQ(child.position[0], 10.0f);
}

TEST(Transform, ChainIsWalkedToTheTop)
{
    KS_TRANSFORM3_AUTO root, mid, leaf;
    root.position[0] = 100.0f;
    root.scale[0] = 2.0f;
    mid.position[0] = 10.0f;
    mid.parent = &root;
    leaf.position[0] = 1.0f;
    leaf.parent = &mid;
    // mid world x = 10*2 + 100 = 120, scale 2; leaf = 1*2 + 120.
    EXPECT_FLOAT_EQ(leaf.getAbsolute().position[0], 122.0f);
    EXPECT_FLOAT_EQ(leaf.getAbsolute().scale[0], 2.0f);
}

TEST(Transform, CombineSkipsWhatItIsTold)
{
    KS_TRANSFORM3_AUTO parent;
    parent.position[0] = 50.0f;
    parent.scale[0] = 3.0f;
    parent.rotation[2] = kHalfPi;

    struct Case {
        bool skipOffset, skipRotation, skipScale;
        float x, y, scale, rot;
    } cases[] = {
        {true, true, true, 10.0f, 0.0f, 1.0f, 0.0f},
        {false, true, true, 60.0f, 0.0f, 1.0f, 0.0f},
        {true, true, false, 30.0f, 0.0f, 3.0f, 0.0f},
        // Turned about the parent's position (50, 0) by 90 degrees.
        {true, false, true, 50.0f, -40.0f, 1.0f, kHalfPi},
    };
    // Skipping everything leaves (10,0); offset alone gives 10+50=60; scale alone 10*3=30; the
    // turn alone takes (-40,0) relative to (50,0) to (0,-40), so (50,-40).
    for (const Case& c : cases) {
        KS_TRANSFORM3_AUTO child;
        child.position[0] = 10.0f;
        child.combineWithParent(parent, c.skipOffset, c.skipRotation, c.skipScale);
        EXPECT_NEAR(child.position[0], c.x, 1e-4f);
        EXPECT_NEAR(child.position[1], c.y, 1e-4f);
        EXPECT_FLOAT_EQ(child.scale[0], c.scale);
        EXPECT_FLOAT_EQ(child.rotation[2], c.rot);
    }
}

TEST(Transform, WorldToLocalUndoesPositionAndRotationAndAddsHotSpot)
{
    KS_TRANSFORM3_AUTO block;
    block.position[0] = 100.0f;
    block.position[1] = 50.0f;
    block.hotspot[0] = 8.0f;
    block.hotspot[1] = 4.0f;
    float x = 110.0f, y = 50.0f;
    // (110,50) minus the position is (10,0); adding the hot spot (8,4) gives (18,4).
    KS_TRANSFORM3_AUTO::worldToLocal(x, y, block);
    EXPECT_FLOAT_EQ(x, 18.0f);
    EXPECT_FLOAT_EQ(y, 4.0f);

    block.rotation[2] = kHalfPi;
    x = 100.0f;
    y = 60.0f; // 10 px along the turned x axis
    // (100,60) is (0,10) from the position; undoing the quarter turn gives (10,0), then the hot
    // spot again gives (18,4).
    KS_TRANSFORM3_AUTO::worldToLocal(x, y, block);
    EXPECT_NEAR(x, 18.0f, 1e-4f);
    EXPECT_NEAR(y, 4.0f, 1e-4f);
}
