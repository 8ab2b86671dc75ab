#pragma once
#include <cstdint>

namespace KEV {

// The transform block every drawable, widget and window carries. Word 0 is
// no part of the value; words 1-12 are floats (hot spot, rotation in radians,
// scale, position in game pixels); word 13 links to the parent block; words
// 14 and 15 hold the position as fractions of the 1024 x 768 game area.
struct KS_TRANSFORM3_AUTO {
    uint32_t word0 = 0;
    float hotspot[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    KS_TRANSFORM3_AUTO* parent = nullptr;
    float relX = 0.0f;
    float relY = 0.0f;

    KS_TRANSFORM3_AUTO() = default;
    // A copy is a new block holding the transform proper (words 1-13) of the
    // source; word 0 and the relative pair start out zero.
    KS_TRANSFORM3_AUTO(const KS_TRANSFORM3_AUTO& other) { *this = other; }
    // Copies the transform proper (words 1-13, the parent link included);
    // word 0 and the relative pair are left alone.
    KS_TRANSFORM3_AUTO& operator=(const KS_TRANSFORM3_AUTO& other);
    // Copies words 1-15: the transform proper and the relative pair.
    void copyWhole(const KS_TRANSFORM3_AUTO& other);

    // The float words 1 to 12 by number, for animators that interpolate them.
    // Numbers outside 1..12 are a programming error (asserted).
    float& word(int i);
    float word(int i) const;

    // The world transform: this block combined with its whole parent chain.
    KS_TRANSFORM3_AUTO getAbsolute() const;
    // Folds a parent's world transform into this block (scale, then offset,
    // then rotation about the parent's position). Position z is never combined.
    void combineWithParent(const KS_TRANSFORM3_AUTO& parentWorld, bool skipOffset = false,
                           bool skipRotation = false, bool skipScale = false);
    // Turns a world point into the block's local frame (hit tests of widgets).
    static void worldToLocal(float& x, float& y, const KS_TRANSFORM3_AUTO& block);
    // A world point's offset from a world block's position, turned back by the
    // block's rotation about z: the point along the block's own axes.
    static void offsetInAxes(float x, float y, const KS_TRANSFORM3_AUTO& world, float& dx,
                             float& dy);
};

} // namespace KEV
