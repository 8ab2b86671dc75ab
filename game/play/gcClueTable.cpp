/*
 * Builds one clue list per row and per column from the solution cells, crosses clues as opened
 * cells settle their lines, and lays out and draws one side's numbers and crosses. gcClueTable
 * listens on the hub: a right or wrong open runs the cell's row and column through the crossing
 * rules, and an undone open uncrosses the clues whose runs hold the undone cells. Crosses still
 * playing are queued in m_animating, which holds pointers into rowClues and columnClues and is
 * emptied whenever those lists are rebuilt. gcClueStyle points at one side's lists after layout.
 * It caches the laid number quads and lays them again only when the font state or a clue changes.
 */
#include "game/play/gcClueTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <pugixml.hpp>

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/KCFont.h"
#include "game/play/gcBoardEvent.h"
#include "game/play/gcBoardLayout.h"
#include "game/rules/Crossing.h"

// ---------------------------------------------------------------- gcClue

void gcClue::cross()
{
    // A second cross leaves the clue and its animation as they are, which is why crossLine can
    // call cross on every flagged clue.
    if (crossed)
        return;
    crossed = true;
    gcShowEndFrame(crossAnimation);
}

// There is no guard, so uncrossing a clue that is not crossed is harmless; the table's
// updateCrosses drops an uncrossed clue from its queue at the next tick.
void gcClue::uncross()
{
    crossed = false;
    crossAnimation.playing = false;
}

// There are three shapes: a single cell, a horizontal run or a vertical run. min and max let start
// lie past end. The length-0 clue of an empty row 2 of width 5 spans (0,2)-(4,2), so it contains
// (3,2).
bool gcClue::contains(int32_t column, int32_t row) const
{
    if (startCol == endCol && startRow == endRow)
        return column == startCol && row == startRow;
    if (startRow == endRow)
        return row == startRow && column >= std::min(startCol, endCol) &&
               column <= std::max(startCol, endCol);
    return column == startCol && row >= std::min(startRow, endRow) &&
           row <= std::max(startRow, endRow);
}

// ---------------------------------------------------------- line rules

namespace {

// One row or column of the board seen as positions 0..size-1.
struct Line {
    const gcElementList* cells;
    int32_t width;
    int32_t height;
    bool isRow;
    int32_t index;

    int32_t size() const { return isRow ? width : height; }
    const gcElement* at(int32_t pos) const
    {
        // Positions run along the line and index picks the line; a cell outside the list or a null
        // list reads as no cell, so it counts as neither filled nor opened.
        int32_t c = isRow ? pos : index;
        int32_t r = isRow ? index : pos;
        // The cells are in row-major order: in a column line with index 2 on a board of width 5,
        // pos 3 gives c=2, r=3 and i=3*5+2=17.
        size_t i = size_t(r) * size_t(width) + size_t(c);
        return (cells && i < cells->size()) ? (*cells)[i] : nullptr;
    }
    bool filled(int32_t pos) const
    {
        const gcElement* e = at(pos);
        return e && e->type == GEElement::FILL;
    }
    // The line's picture and opened cells, as the rules read them.
    nonogram::LineCells state() const
    {
        nonogram::LineCells line;
        for (int32_t p = 0; p < size(); ++p) {
            const gcElement* e = at(p);
            line.filled.push_back(e && e->type == GEElement::FILL);
            line.opened.push_back(e && e->opened);
        }
        return line;
    }
};

// One line's step of the crossing pass. True when a clue was crossed by the
// rules (a wholly settled line crosses everything but does not count).
bool crossLine(const Line& line, gcClueLine& clues)
{
    // crossed has one slot per clue, but only clues of positive length add a run, so an empty
    // line's placeholder has a flag and no run.
    std::vector<nonogram::Run> runs;
    std::vector<bool> crossed;
    for (const gcClue& c : clues) {
        // A run's start is its position along the line: the start column for a row, the start row
        // for a column.
        if (c.length > 0)
            runs.push_back({line.isRow ? c.startCol : c.startRow, c.length});
        crossed.push_back(c.crossed);
    }
    const bool byRule = nonogram::crossSettled(line.state(), runs, crossed);
    // Flags set by the rules are applied through cross(), so clues that were already crossed are
    // left untouched.
    for (size_t i = 0; i < clues.size(); ++i)
        if (crossed[i])
            clues[i].cross();
    return byRule;
}

// Clues of one line: its runs; a line without any gets a single clue of
// length 0 spanning it.
gcClueLine buildLine(const Line& line)
{
    // The solution's filled mask of the line, one entry per position, is what runsIn splits into
    // runs.
    std::vector<bool> filled;
    for (int32_t p = 0; p < line.size(); ++p)
        filled.push_back(line.filled(p));
    gcClueLine clues;
    for (const nonogram::Run& run : nonogram::runsIn(filled)) {
        gcClue c;
        c.startCol = c.endCol = line.isRow ? run.start : line.index;
        c.startRow = c.endRow = line.isRow ? line.index : run.start;
        (line.isRow ? c.endCol : c.endRow) = run.end();
        c.length = run.length;
        clues.push_back(c);
    }
    // For example, an empty row 2 of width 5 gets one clue from (0,2) to (4,2) with length 0,
    // printed as 0.
    if (clues.empty()) {
        gcClue c;
        c.startCol = line.isRow ? 0 : line.index;
        c.startRow = line.isRow ? line.index : 0;
        c.endCol = line.isRow ? line.size() - 1 : line.index;
        c.endRow = line.isRow ? line.index : line.size() - 1;
        c.length = 0;
        clues.push_back(c);
    }
    return clues;
}

} // namespace

// ----------------------------------------------------------- gcClueTable

gcClueTable::gcClueTable(KCEventList* hub) : m_hub(hub)
{
    // Right and wrong opens both go to onCellOpened, because either one settles the cell for the
    // rules.
    listen(CELL_OPENED_RIGHT, KEV::makeCallback<&gcClueTable::onCellOpened>(this));
    listen(CELL_OPENED_WRONG, KEV::makeCallback<&gcClueTable::onCellOpened>(this));
    listen(OPEN_UNDONE, KEV::makeCallback<&gcClueTable::onOpenUndone>(this));
    // The table registers with the hub only when there is one; the destructor takes it out under
    // the same test.
    if (m_hub)
        m_hub->add(this);
}

gcClueTable::~gcClueTable()
{
    if (m_hub)
        m_hub->remove(this);
}

void gcClueTable::build(const gcElementList* cellList, int32_t cols, int32_t rows)
{
    // Clearing first keeps a rebuild from appending to the old lists and drops the queued pointers
    // into them.
    clear();
    cells = cellList;
    width = cols;
    height = rows;
    for (int32_t r = 0; r < rows; ++r)
        rowClues.push_back(buildLine(Line{cells, width, height, true, r}));
    for (int32_t c = 0; c < cols; ++c)
        columnClues.push_back(buildLine(Line{cells, width, height, false, c}));
    // The texts are set here and set again by gcClueStyle::layout.
    for (gcClueLines* lines : {&rowClues, &columnClues})
        for (gcClueLine& line : *lines)
            for (gcClue& c : line)
                c.text = std::to_wstring(c.length);
}

void gcClueTable::clear()
{
    // m_animating goes first: it points into the lists cleared next.
    m_animating.clear();
    rowClues.clear();
    columnClues.clear();
    cells = nullptr;
    width = height = 0;
}

void gcClueTable::onCellOpened(gcElement* cell)
{
    if (cell)
        updateCrossed(cell->row, cell->column);
}

void gcClueTable::onOpenUndone(gcElementList* list)
{
    if (list)
        uncrossCells(*list);
}

void gcClueTable::updateCrossed(int32_t row, int32_t column)
{
    // Before build, or for a cell outside the board, this returns without any change.
    if (row < 0 || row >= height || column < 0 || column >= width ||
        size_t(row) >= rowClues.size() || size_t(column) >= columnClues.size())
        return;
    const Line rowLine{cells, width, height, true, row};
    const Line columnLine{cells, width, height, false, column};
    // Only the column's crossings by rule call for another pass.
    bool again = false;
    // The row is run again on every pass, but only the column's result decides whether another
    // pass follows.
    do {
        crossLine(rowLine, rowClues[size_t(row)]);
        again = crossLine(columnLine, columnClues[size_t(column)]);
    } while (again);
    // Queuing after the loop catches clues crossed on any pass; watchLine skips clues that are
    // already queued.
    watchLine(rowClues[size_t(row)]);
    watchLine(columnClues[size_t(column)]);
}

void gcClueTable::watchLine(gcClueLine& line)
{
    // Only crossed clues whose cross is still playing are added, and each one only once.
    for (gcClue& c : line)
        if (c.crossed && c.crossAnimation.playing &&
            std::find(m_animating.begin(), m_animating.end(), &c) == m_animating.end())
            m_animating.push_back(&c);
}

void gcClueTable::updateCrosses()
{
    // The queue is compacted in place and keeps its order. For [a,b,c] where b stops playing, kept
    // ends at 2 and the queue is [a,c]. A clue uncrossed meanwhile is dropped without a tick.
    size_t kept = 0;
    for (gcClue* c : m_animating) {
        if (c->crossed)
            c->crossAnimation.update();
        if (c->crossed && c->crossAnimation.playing)
            m_animating[kept++] = c;
    }
    m_animating.resize(kept);
}

void gcClueTable::uncrossCells(const gcElementList& list)
{
    // A clue stands for cells of its own line only: the cell's row and
    // column are all there is to look at.
    for (const gcElement* cell : list) {
        if (!cell)
            continue;
        // The slot for the row or column is null when that index lies outside the built lists.
        gcClueLine* lines[2] = {
            cell->row >= 0 && size_t(cell->row) < rowClues.size() ? &rowClues[size_t(cell->row)] : nullptr,
            cell->column >= 0 && size_t(cell->column) < columnClues.size() ? &columnClues[size_t(cell->column)]
                                                                           : nullptr};
        // Only clues whose run holds the cell are uncrossed; the other clues of the line stay
        // crossed. A placeholder clue spans its whole line, so any undone cell in it uncrosses the
        // placeholder.
        for (gcClueLine* line : lines)
            if (line)
                for (gcClue& c : *line)
                    if (c.crossed && c.contains(cell->column, cell->row))
                        c.uncross();
    }
}

// ----------------------------------------------------------- gcClueStyle

bool gcClueStyle::load(const pugi::xml_node& element)
{
    if (!element)
        return false;
    pugi::xml_attribute aFont = element.attribute("font");
    pugi::xml_attribute aColor = element.attribute("font_color");
    pugi::xml_attribute aCross = element.attribute("font_cross");
    pugi::xml_attribute aInterval = element.attribute("interval");
    pugi::xml_attribute aShift = element.attribute("shift_first");
    // All five required attributes are checked before any field is written, so a failed load
    // leaves the style as it was.
    if (!aFont || !aColor || !aCross || !aInterval || !aShift)
        return false;
    fontName = aFont.value();
    // font_narrow is optional. When it is absent, the name is empty and findFont does not look up
    // a narrow font.
    narrowFontName = element.attribute("font_narrow").value();
    plainColor = parseHexColor(aColor.value());
    crossedColor = parseHexColor(aCross.value());
    interval = parseIntPart(aInterval.value());
    KEV::KS_VECTOR2 shiftFirst{shiftFirstX, shiftFirstY};
    parseVector2(aShift.value(), shiftFirst);
    shiftFirstX = shiftFirst.x;
    shiftFirstY = shiftFirst.y;
    crossTemplate.load(element);
    return true;
}

void gcClueStyle::layout(gcClueLines& clueLines, float ax, float ay, int32_t shift, int32_t size,
                         int32_t count, int32_t block)
{
    lines = &clueLines;
    anchorX = ax;
    anchorY = ay;
    lineShift = shift;
    cellSize = size;
    lineCount = count;
    blockSize = block;

    // p is the position along the side's lines (y for rows, x for columns), and nearest is the
    // crosswise place of the number next to the board.
    int32_t p = int32_t(rowSide ? anchorY + shiftFirstY : anchorX + shiftFirstX);
    const int32_t nearest = int32_t(rowSide ? anchorX - shiftFirstX : anchorY - shiftFirstY);
    for (int32_t i = 0; i < count && size_t(i) < clueLines.size(); ++i) {
        if (block != 0 && i % block == 0)
            p -= shift;
        gcClueLine& line = clueLines[size_t(i)];
        int32_t away = nearest;
        // Clues are placed last to first from nearest, each one interval further from the board,
        // so a line's last clue stands next to it.
        for (auto it = line.rbegin(); it != line.rend(); ++it) {
            it->textX = rowSide ? away : p;
            it->textY = rowSide ? p : away;
            it->text = std::to_wstring(it->length);
            // Each clue gets a fresh copy of the template, moved to its number, and starts
            // uncrossed.
            it->crossAnimation = crossTemplate;
            it->crossAnimation.transform->position[0] += float(it->textX);
            it->crossAnimation.transform->position[1] += float(it->textY);
            it->crossed = false;
            away -= interval;
        }
        p += size;
    }
}

// These are all the font settings the laid quads depend on; any change makes drawNumbers lay them
// again.
gcClueStyle::LaidFont gcClueStyle::laidFontNow() const
{
    LaidFont now;
    now.font = font;
    now.generation = font->generation();
    now.plainColor = plainColor;
    now.crossedColor = crossedColor;
    for (int i = 0; i < 3; ++i) {
        now.hotspot[i] = font->transform.hotspot[i];
        now.rotation[i] = font->transform.rotation[i];
        now.scale[i] = font->transform.scale[i];
    }
    now.parent = font->transform.parent;
    return now;
}

bool gcClueStyle::laidFromTheClues() const
{
    // This walks the clues in the same order drawNumbers records them; a clue added, missing or
    // changed makes it false.
    size_t k = 0;
    for (const gcClueLine& line : *lines)
        for (const gcClue& c : line) {
            if (k == m_laidFrom.size())
                return false;
            const LaidNumber& n = m_laidFrom[k++];
            if (n.x != c.textX || n.y != c.textY || n.crossed != c.crossed || n.text != c.text)
                return false;
        }
    return k == m_laidFrom.size();
}

void gcClueStyle::drawNumbers() const
{
    if (!font || !lines)
        return;
    // A big board has thousands of numbers and they change only when a clue
    // is crossed or the board is laid out again: laid once into world
    // places, they are drawn again as a few submissions instead of a layout,
    // a transform and a submission each, every frame.
    const LaidFont now = laidFontNow();
    // The numbers are laid again only when the font settings or any clue differ from the last
    // laying.
    if (!(now == m_laidFont) || !laidFromTheClues()) {
        m_laid.clear();
        m_laidFrom.clear();
        // The laying uses alignment 4, and the caller's alignment is put back afterwards.
        const int savedAlignment = font->alignment;
        font->alignment = 4;
        for (const gcClueLine& line : *lines)
            for (const gcClue& c : line) {
                m_laidFrom.push_back({c.textX, c.textY, c.crossed, c.text});
                // The colour is set per number before its quads are appended, so crossed and plain
                // numbers share one vertex list.
                font->color = c.crossed ? crossedColor : plainColor;
                font->appendText(float(c.textX), float(c.textY), c.text, m_laid);
            }
        font->alignment = savedAlignment;
        m_laidFont = now;
    }
    font->drawLaid(m_laid);
    // The font is left in the last number's colour, as drawing each did.
    if (!m_laidFrom.empty())
        font->color = m_laidFrom.back().crossed ? crossedColor : plainColor;
}

void gcClueStyle::drawCrosses() const
{
    if (!lines)
        return;
    // Only crossed clues draw a cross; the style's updateCrosses ticks every crossed clue, unlike
    // the table's queue.
    for (gcClueLine& line : *lines)
        for (gcClue& c : line)
            if (c.crossed)
                c.crossAnimation.draw();
}

void gcClueStyle::updateCrosses()
{
    if (!lines)
        return;
    for (gcClueLine& line : *lines)
        for (gcClue& c : line)
            if (c.crossed)
                c.crossAnimation.update();
}

void gcClueStyle::acquireSprites()
{
    // The template is handled along with the clues' copies, before the test for lines.
    crossTemplate.acquireTexture();
    if (!lines)
        return;
    for (gcClueLine& line : *lines)
        for (gcClue& c : line)
            c.crossAnimation.acquireTexture();
}

void gcClueStyle::releaseSprites()
{
    crossTemplate.releaseTexture();
    if (!lines)
        return;
    for (gcClueLine& line : *lines)
        for (gcClue& c : line)
            c.crossAnimation.releaseTexture();
}

void gcClueStyle::findFont(const KCFonts* fonts)
{
    // font goes back to the regular font, which undoes any earlier useNarrowFont(true).
    regularFont = fonts ? fonts->find(fontName) : nullptr;
    narrowFont = fonts && !narrowFontName.empty() ? fonts->find(narrowFontName) : nullptr;
    font = regularFont;
}

bool gcClueStyle::crowded() const
{
    if (!lines || !regularFont)
        return false;
    // The check always uses the regular font, so the answer does not depend on which font is in
    // use.
    const int32_t room = rowSide ? interval : cellSize;
    for (const gcClueLine& line : *lines)
        for (const gcClue& c : line)
            if (!gcFitsAcross(regularFont, c.text, room))
                return true;
    return false;
}

void gcClueStyle::useNarrowFont(bool narrow)
{
    // The narrow font is used only when both fonts were found; otherwise the regular one, which
    // may be null.
    font = narrow && narrowFont && regularFont ? narrowFont : regularFont;
}
