#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/G_ANIMATION.h"
#include "engine/core/G_SPRITE.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCPropertyMap.h"

namespace pugi {
class xml_node;
}

// A number printed on the board (a clue, a stroke's place) keeps this many
// pixels clear on either side within the room it has across: neighbouring
// numbers never touch, nor a line between them.
constexpr int32_t kNumberClearance = 2;

// The text in the font takes no more than `room` pixels across, its
// clearance included. A missing font fits.
bool gcFitsAcross(const KCFont* font, std::wstring_view text, int32_t room);

// Geometry of one level's board, read from the level file's "settings"
// element, plus the looks and numbers the gameplay fills in from its
// effects document. One lives in the gameplay object.
class gcBoardLayout {
public:
    gcBoardLayout() = default;
    gcBoardLayout(const gcBoardLayout&) = delete;
    gcBoardLayout& operator=(const gcBoardLayout&) = delete;

    // Reads the six attributes and three sprites, then computes the derived
    // fields. False when the node, an attribute or a sprite is missing, or
    // when the geometry cannot make a board (a cell size or grid below 1,
    // negative block counts, a size beyond 32 bits); fields read before the
    // failure keep their values.
    bool load(const pugi::xml_node& settings);

    // The block counts, the board size, its corner and the cell origin from
    // the read fields.
    void computeDerived();

    // Cell under a point in game pixels: the uniform grid from the cell
    // origin, block shifts ignored. False when the point lies left of or
    // above the origin; the caller checks the grid bounds.
    bool cellIndexAt(float x, float y, int& column, int& row) const;

    // "open_delay" of the gameplay numbers, 0 when absent.
    float openDelay() const;

    int32_t elW = 0, elH = 0;
    int32_t shiftX = 0, shiftY = 0;
    int32_t cols = 0, rows = 0;
    int32_t blockW = 0, blockH = 0;
    int32_t width = 0, height = 0;
    float posX = 0.0f, posY = 0.0f;
    float left = 0.0f, top = 0.0f;
    float originX = 0.0f, originY = 0.0f;
    uint32_t bonusCount = 0;
    int32_t blocksX = 0, blocksY = 0;

    KEV::G_SPRITE block;
    KEV::G_SPRITE selectionYes;
    KEV::G_SPRITE selectionNo;

    // Effect templates by name ("square", "cross", "hint", ...).
    std::map<std::string, KEV::G_ANIMATION> animations;
    // The cell size the cell animations and the clue numbers' places are
    // made for (0: not said); a board of other cells shows the animations
    // scaled to its own and its numbers moved to the middle of its lines.
    float animationCell = 0.0f;
    // Gameplay numbers ("open_delay", "end_level_time", ...).
    KCPropertyMap numbers;
    // Font style of the stroke counter ("font_selected"), and the narrower
    // font it is drawn in on cells too small for its places ("fntNarrow";
    // null: none).
    KCFontStyle fontSelected;
    KCFont* fontSelectedNarrow = nullptr;

    // The template of that name, or null.
    const KEV::G_ANIMATION* animation(const std::string& name) const;
};
