/*
 * A nine-slice frame. load names each part's texture, and linkParts parents the parts to the frame
 * transform and sets the wrap flags. acquire loads the textures and derives the minimum size from
 * the corner sprites alone. layout stretches the edges and the middle over the space between the
 * corners and pins every part to the middle's boundary. Edges keep their own thickness: only their
 * length follows the frame's size.
 */
#include "engine/ui/KCFrame9.h"

#include <algorithm>

#include <pugixml.hpp>

namespace {

// Attribute names in part order.
constexpr const char* kAttributes[KCFrame9::PartCount] = {"ul", "up", "ur", "rt", "dr",
                                                          "dn", "dl", "lt", "mid"};

} // namespace

void KCFrame9::load(const pugi::xml_node& element)
{
    for (int i = 0; i < PartCount; ++i)
        parts[i].setTextureName(element.attribute(kAttributes[i]).value());
}

void KCFrame9::linkParts()
{
    for (auto& part : parts)
        part.transform->parent = &transform;
    // The edges wrap along their length: upper and lower in U, left and right in V, the middle in
    // both. The corners' flags are left as they are.
    auto setFlags = [this](Part part, bool wrapU, bool wrapV) {
        uint32_t& flags = parts[part].flags;
        flags = wrapU ? (flags | kWrapU) : (flags & ~kWrapU);
        flags = wrapV ? (flags | kWrapV) : (flags & ~kWrapV);
    };
    setFlags(Upper, true, false);
    setFlags(Lower, true, false);
    setFlags(Left, false, true);
    setFlags(Right, false, true);
    setFlags(Middle, true, true);
}

bool KCFrame9::hasTexture(Part part) const
{
    return parts[part].holdsTexture();
}

float KCFrame9::partWidth(Part first, Part second) const
{
    // The first part that holds a texture wins. For example, leftWidth uses the lower-left width
    // when the upper left has no texture, and gives 0 when neither has one.
    if (hasTexture(first))
        return parts[first].width;
    if (hasTexture(second))
        return parts[second].width;
    return 0.0f;
}

float KCFrame9::partHeight(Part first, Part second) const
{
    if (hasTexture(first))
        return parts[first].height;
    if (hasTexture(second))
        return parts[second].height;
    return 0.0f;
}

float KCFrame9::leftWidth() const
{
    return partWidth(UpperLeft, LowerLeft);
}

float KCFrame9::rightWidth() const
{
    return partWidth(UpperRight, LowerRight);
}

float KCFrame9::topHeight() const
{
    return partHeight(UpperLeft, UpperRight);
}

float KCFrame9::bottomHeight() const
{
    return partHeight(LowerLeft, LowerRight);
}

void KCFrame9::acquire()
{
    for (auto& part : parts)
        part.acquireTexture();
    // For example, corners 16 wide on each side give minWidth 32, and a width of 20 is raised to
    // 32.
    minWidth = leftWidth() + rightWidth();
    minHeight = topHeight() + bottomHeight();
    width = std::max(width, minWidth);
    height = std::max(height, minHeight);
    layout();
}

void KCFrame9::layout()
{
    const float lw = leftWidth(), rw = rightWidth();
    const float th = topHeight(), bh = bottomHeight();
    // After acquire the width and height are at least their minimums, so the inner sizes are not
    // negative.
    const float innerW = width - lw - rw;
    const float innerH = height - th - bh;

    auto resize = [this](Part part, float w, float h) {
        parts[part].setSize(w, h);
    };
    resize(Middle, innerW, innerH);
    resize(Upper, innerW, parts[Upper].height);
    resize(Lower, innerW, parts[Lower].height);
    resize(Left, parts[Left].width, innerH);
    resize(Right, parts[Right].width, innerH);

    // Each part stands with its anchor on the middle's matching corner or
    // side; the middle itself is centred on the frame's position.
    const float hx = innerW * 0.5f, hy = innerH * 0.5f;
    struct Place {
        Part part;
        unsigned anchor;
        float x, y;
    };
    const Place places[PartCount] = {
        {Middle, 4, 0.0f, 0.0f},  {UpperLeft, 8, -hx, -hy}, {Upper, 7, 0.0f, -hy},
        {UpperRight, 6, hx, -hy}, {Left, 5, -hx, 0.0f},     {Right, 3, hx, 0.0f},
        {LowerLeft, 2, -hx, hy},  {Lower, 1, 0.0f, hy},     {LowerRight, 0, hx, hy},
    };
    for (const Place& p : places) {
        KEV::G_SPRITE& sprite = parts[p.part];
        // Each part gets its own anchor code before its position, so the offsets above place that
        // anchor point.
        sprite.setHotSpotCode(p.anchor);
        sprite.transform->position[0] = p.x;
        sprite.transform->position[1] = p.y;
        sprite.transform->position[2] = 0.0f;
    }
}

void KCFrame9::draw()
{
    // Parts with no texture are skipped and leave a gap.
    for (auto& part : parts) {
        if (part.holdsTexture())
            part.draw();
    }
}
