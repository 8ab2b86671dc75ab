/*
 * Copies, indexes and combines transform blocks. getAbsolute follows the parent links recursively,
 * folding each parent's world transform into a copy of this block. worldToLocal takes that world
 * transform, uses offsetInAxes to bring the point into the block's axes, and then adds the hot
 * spot. A copy keeps the parent link, so the copy and its source share a parent.
 */
#include "engine/base/KS_TRANSFORM3_AUTO.h"

#include <cassert>
#include <cmath>

namespace KEV {

KS_TRANSFORM3_AUTO& KS_TRANSFORM3_AUTO::operator=(const KS_TRANSFORM3_AUTO& other)
{
    // Self-assignment returns early; the copy would otherwise change nothing.
    if (this == &other)
        return *this;
    for (int i = 0; i < 3; ++i) {
        hotspot[i] = other.hotspot[i];
        rotation[i] = other.rotation[i];
        scale[i] = other.scale[i];
        position[i] = other.position[i];
    }
    parent = other.parent;
    return *this;
}

void KS_TRANSFORM3_AUTO::copyWhole(const KS_TRANSFORM3_AUTO& other)
{
    *this = other;
    relX = other.relX;
    relY = other.relY;
}

float& KS_TRANSFORM3_AUTO::word(int i)
{
    assert(i >= 1 && i <= 12);
    float* groups[4] = {hotspot, rotation, scale, position};
    // Maps 1..12 onto four groups of three. For example, word 5 gives k = 4, which is group 1
    // (rotation), element 1. The clamp keeps the index within the arrays when asserts are compiled
    // out.
    int k = i - 1;
    if (k < 0) k = 0;
    if (k > 11) k = 11;
    return groups[k / 3][k % 3];
}

float KS_TRANSFORM3_AUTO::word(int i) const
{
    return const_cast<KS_TRANSFORM3_AUTO*>(this)->word(i);
}

KS_TRANSFORM3_AUTO KS_TRANSFORM3_AUTO::getAbsolute() const
{
    KS_TRANSFORM3_AUTO world(*this);
    if (parent)
        world.combineWithParent(parent->getAbsolute(), false, false, false);
    return world;
}

void KS_TRANSFORM3_AUTO::combineWithParent(const KS_TRANSFORM3_AUTO& p, bool skipOffset,
                                           bool skipRotation, bool skipScale)
{
    if (!skipScale) {
        for (int i = 0; i < 3; ++i)
            scale[i] *= p.scale[i];
        // Only x and y of the position are scaled; z keeps its value.
        position[0] *= p.scale[0];
        position[1] *= p.scale[1];
    }
    if (!skipOffset) {
        position[0] += p.position[0];
        position[1] += p.position[1];
    }
    if (!skipRotation) {
        // Only the parent's z rotation turns the position, about the parent's position. For
        // example, with a = pi/2 and an offset of (1, 0), the offset becomes (0, 1).
        const float a = p.rotation[2];
        if (a != 0.0f) {
            const float dx = position[0] - p.position[0];
            const float dy = position[1] - p.position[1];
            const float c = std::cos(a), s = std::sin(a);
            position[0] = p.position[0] + dx * c - dy * s;
            position[1] = p.position[1] + dy * c + dx * s;
        }
        for (int i = 0; i < 3; ++i)
            rotation[i] += p.rotation[i];
    }
}

void KS_TRANSFORM3_AUTO::worldToLocal(float& x, float& y, const KS_TRANSFORM3_AUTO& block)
{
    const KS_TRANSFORM3_AUTO w = block.getAbsolute();
    float dx = 0.0f;
    float dy = 0.0f;
    offsetInAxes(x, y, w, dx, dy);
    x = dx + w.hotspot[0];
    y = dy + w.hotspot[1];
}

void KS_TRANSFORM3_AUTO::offsetInAxes(float x, float y, const KS_TRANSFORM3_AUTO& world,
                                      float& dx, float& dy)
{
    dx = x - world.position[0];
    dy = y - world.position[1];
    const float a = world.rotation[2];
    if (a != 0.0f) {
        const float c = std::cos(-a), s = std::sin(-a);
        const float rx = dx * c - dy * s;
        const float ry = dy * c + dx * s;
        dx = rx;
        dy = ry;
    }
}

} // namespace KEV
