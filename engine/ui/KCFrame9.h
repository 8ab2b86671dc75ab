#pragma once
#include "engine/core/G_SPRITE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

namespace pugi {
class xml_node;
}

// A resizable rectangular frame drawn from nine sprites: four corners, four
// edges and a middle. Not a widget: its owner loads it, links it, sizes it,
// acquires its textures and draws it.
//
// The frame is centred on its transform's position: the middle part sits on
// it, and every other part stands against the middle's side or corner.
class KCFrame9 {
public:
    // The parts clockwise from the upper left, the middle last; also the
    // order they are drawn in.
    enum Part {
        UpperLeft,
        Upper,
        UpperRight,
        Right,
        LowerRight,
        Lower,
        LowerLeft,
        Left,
        Middle,
        PartCount
    };

    // Flag bits of the sprites: edges wrap their texture along their length.
    static constexpr uint32_t kWrapU = 0x8000;
    static constexpr uint32_t kWrapV = 0x10000;

    KCFrame9() = default;
    KCFrame9(const KCFrame9&) = delete;
    KCFrame9& operator=(const KCFrame9&) = delete;

    // Reads the texture names from the attributes "ul", "up", "ur", "lt",
    // "mid", "rt", "dl", "dn" and "dr"; an absent one is the empty name. A
    // part holding a texture swaps it for the new one at once.
    void load(const pugi::xml_node& element);
    // Hangs every part under the frame's transform and sets the edge flags.
    void linkParts();
    // Acquires the nine textures, computes the minimum size, raises the size
    // to it, then lays the parts out.
    void acquire();
    // Sizes the edges and the middle and places every part around the
    // middle.
    void layout();
    // The parts that hold a texture, in part order.
    void draw();

    bool hasTexture(Part part) const;
    // Widths of the side columns (the upper corner's, else the lower
    // corner's, else 0) and heights of the top and bottom rows (the left
    // corner's, else the right corner's, else 0).
    float leftWidth() const;
    float rightWidth() const;
    float topHeight() const;
    float bottomHeight() const;

    KEV::KS_TRANSFORM3_AUTO transform;
    KEV::G_SPRITE parts[PartCount];
    float width = 0.0f;
    float height = 0.0f;
    float minWidth = 0.0f;
    float minHeight = 0.0f;

private:
    float partWidth(Part first, Part second) const;
    float partHeight(Part first, Part second) const;
};
