/*
 * Reads a board's geometry from XML, refuses sizes that cannot make a board, derives its size and
 * corner, and maps points to cells.
 */
#include "game/play/gcBoardLayout.h"

#include <cstdlib>
#include <limits>

#include <pugixml.hpp>

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"

namespace {

// A missing attribute returns false and leaves both outputs unchanged.
bool readIntPair(const pugi::xml_node& node, const char* name, int32_t& a, int32_t& b)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        return false;
    // The values pass through plain ints because the parser takes int references.
    int x = a;
    int y = b;
    parsePoint2i(attr.value(), x, y);
    a = x;
    b = y;
    return true;
}

bool fitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Blocks needed to hold `cells` cells of `perBlock` each, rounded up; 0 when
// the board has no blocks in that direction.
int32_t blockCount(int32_t cells, int32_t perBlock)
{
    if (perBlock == 0)
        return 0;
    // Rounds up. For example, 10 cells in blocks of 5 give 2 blocks, and 11 cells give 3.
    return cells / perBlock + (cells % perBlock != 0 ? 1 : 0);
}

int64_t boardExtent(int32_t blocks, int32_t cell, int32_t perBlock, int32_t shift)
{
    // Computed in 64 bits so load can check the range before computeDerived narrows it. The shift
    // is taken off once more than there are blocks. For example, 2 blocks of 5 cells of 20 with
    // shift 3 give 200 - 9 = 191.
    return int64_t(blocks) * (int64_t(cell) * perBlock) - (int64_t(blocks) + 1) * shift;
}

} // namespace

bool gcFitsAcross(const KCFont* font, std::wstring_view text, int32_t room)
{
    // For example, a text 10 pixels wide needs a room of at least 14.
    return !font || font->lineWidth(text) + 2 * kNumberClearance <= room;
}

bool gcBoardLayout::load(const pugi::xml_node& settings)
{
    if (!settings)
        return false;
    // Short-circuit order: a failure partway leaves the earlier pairs already written.
    if (!readIntPair(settings, "elSize", elW, elH) || !readIntPair(settings, "grid", cols, rows) ||
        !readIntPair(settings, "block", blockW, blockH) ||
        !readIntPair(settings, "shiftBlock", shiftX, shiftY))
        return false;
    pugi::xml_attribute position = settings.attribute("position");
    if (!position)
        return false;
    // Starts from the current position, which the parsed text then overwrites.
    KEV::KS_VECTOR2 pos{posX, posY};
    parseVector2(position.value(), pos);
    posX = pos.x;
    posY = pos.y;
    pugi::xml_attribute bonuses = settings.attribute("bonuses");
    if (!bonuses)
        return false;
    bonusCount = parseUInt32Part(bonuses.value());

    pugi::xml_node blockNode = settings.child("block");
    pugi::xml_node yesNode = settings.child("selection_yes");
    pugi::xml_node noNode = settings.child("selection_no");
    if (!blockNode || !yesNode || !noNode)
        return false;
    block.load(blockNode);
    selectionYes.load(yesNode);
    selectionNo.load(noNode);

    // A board needs at least one cell of at least one pixel; the block
    // counts divide the grid. Anything else would place no cell where the
    // pointer maps or divide by zero.
    if (elW < 1 || elH < 1 || cols < 1 || rows < 1 || blockW < 0 || blockH < 0)
        return false;
    // The extents are checked in 64 bits first, so the int32 casts in computeDerived cannot
    // overflow.
    int64_t w = boardExtent(blockCount(cols, blockW), elW, blockW, shiftX);
    int64_t h = boardExtent(blockCount(rows, blockH), elH, blockH, shiftY);
    // The cell count must fit as well, since cols times rows can exceed 32 bits on its own.
    if (!fitsInt32(w) || !fitsInt32(h) || !fitsInt32(int64_t(cols) * rows))
        return false;
    computeDerived();
    return true;
}

void gcBoardLayout::computeDerived()
{
    blocksX = blockCount(cols, blockW);
    blocksY = blockCount(rows, blockH);
    width = int32_t(boardExtent(blocksX, elW, blockW, shiftX));
    height = int32_t(boardExtent(blocksY, elH, blockH, shiftY));
    // The board is centred on its position. The cell origin then lies one shift before its corner.
    left = posX - float(width) * 0.5f;
    top = posY - float(height) * 0.5f;
    originX = left - float(shiftX);
    originY = top - float(shiftY);
}

bool gcBoardLayout::cellIndexAt(float x, float y, int& column, int& row) const
{
    // Guards the divisions below when no valid layout has been loaded.
    if (elW < 1 || elH < 1)
        return false;
    float fx = x - originX;
    float fy = y - originY;
    // Far outside the board (or not a number) cannot be truncated safely.
    constexpr float limit = 2.0e9f;
    // A NaN fails every comparison here, so it is refused too.
    if (!(fx > -limit && fx < limit && fy > -limit && fy < limit))
        return false;
    int dx = int(fx);
    int dy = int(fy);
    if (dx < 0 || dy < 0)
        return false;
    // For example, with 20-pixel cells a point 45 pixels right of the origin falls in column 2.
    column = dx / elW;
    row = dy / elH;
    return true;
}

float gcBoardLayout::openDelay() const
{
    return numbers.getFloat("open_delay", 0.0f);
}

const KEV::G_ANIMATION* gcBoardLayout::animation(const std::string& name) const
{
    auto it = animations.find(name);
    return it == animations.end() ? nullptr : &it->second;
}
