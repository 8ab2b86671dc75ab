/*
 * Runs the live board of one level. init builds the cells from the element children of a node in
 * row-major order, marks random filled cells as bonuses, builds the clue table and places the
 * numbers. Dragging works on the stroke list: a press starts it, moves replace it with a straight
 * run from its first cell, and opening it hands the cells to the command history as one undoable
 * open. Events from the hub keep the revealed list in step with opens and undos. Script words
 * arrive through onCommand and start animators through builders registered from outside.
 */
#include "game/play/gcProcess.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <pugixml.hpp>

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/XmlValues.h"
#include "engine/core/LoadError.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCRedraw.h"
#include "game/play/gcBoardEvent.h"
#include "game/play/gcCommand_Open.h"

namespace {

// Gives -1, 0 or 1 from two comparisons, so sign(-7) is -1 and sign(0) is 0.
int32_t sign(int32_t v) { return (v > 0) - (v < 0); }

// The -1s are set before parsing. When parsePoint2i leaves them as they are, cellAt gets an
// off-board position and returns null. The result is true for any text.
bool readPosition(const std::string& text, int& column, int& row)
{
    column = -1;
    row = -1;
    parsePoint2i(text, column, row);
    return true;
}

// Gives 0 when fromString leaves the value untouched.
float readNumber(const std::string& text)
{
    float v = 0.0f;
    fromString(text, v);
    return v;
}

} // namespace

// m_random starts from a random device seed until setRandomSeed replaces it.
gcProcess::gcProcess(gcBoardLayout* layout_, KCEventList* hub)
    : clueTable(hub), layout(layout_), m_hub(hub), m_random(std::random_device{}())
{
    rowStyle.rowSide = true;
    columnStyle.rowSide = false;
    // Creates the four list entries up front, so the const methods that use m_lists.at (cellAt,
    // progress, the const list) always find them.
    for (int32_t key : {LIST_ALL, LIST_FILLED, LIST_REVEALED, LIST_SELECTION})
        m_lists[key];
    listen(LEVEL_STARTED, KEV::makeCallback<&gcProcess::onLevelStarted>(this));
    // Right and wrong opens both reach onCellRevealed, which counts only filled cells.
    listen(CELL_OPENED_RIGHT, KEV::makeCallback<&gcProcess::onCellRevealed>(this));
    listen(CELL_OPENED_WRONG, KEV::makeCallback<&gcProcess::onCellRevealed>(this));
    listen(OPEN_UNDONE, KEV::makeCallback<&gcProcess::onOpenUndone>(this));
    // Without a hub the process neither receives events nor posts them.
    if (m_hub)
        m_hub->add(this);
}

gcProcess::~gcProcess()
{
    // Cells are deleted while the process is still registered, and only then is it removed from
    // the hub.
    clear();
    if (m_hub)
        m_hub->remove(this);
}

// ------------------------------------------------------------ level life

bool gcProcess::init(const pugi::xml_node& gElements)
{
    // A failed start before this one may have left nothing, or a previous
    // level everything: start from an empty board either way.
    clear();
    // The styles load first. If either step fails, clearing again deletes any cells createCells
    // had already made.
    if (!loadClueStyles() || !createCells(gElements)) {
        clear();
        return false;
    }
    // The order matters: bonuses pick from the filled list, the clues scan the full list, and
    // their layout needs the built clue table.
    placeBonuses();
    buildClues(clueTable, m_lists[LIST_ALL], layout->cols, layout->rows);
    layoutClues();
    return true;
}

void gcProcess::clear()
{
    // The history and the animators point at cells: they go first.
    commands.clear();
    bots.clear();
    m_watch.clear();
    // Only LIST_ALL owns the cells. The other lists hold the same pointers and are only emptied,
    // so deleting through them too would free cells twice.
    for (gcElement* cell : m_lists[LIST_ALL])
        delete cell;
    for (auto& entry : m_lists)
        entry.second.clear();
    clueTable.clear();
    // A stroke left from the previous level does not carry into the next one.
    selecting = false;
}

bool gcProcess::createCells(const pugi::xml_node& gElements)
{
    if (!gElements || !layout)
        return false;
    const gcBoardLayout& l = *layout;
    // A block size of 0 is allowed and means the grid has no block gaps on that axis.
    if (l.elW < 1 || l.elH < 1 || l.cols < 1 || l.rows < 1 || l.blockW < 0 || l.blockH < 0)
        return false;
    // Every cell of the grid must exist exactly once: the pointer mapping
    // and the clue scans index the list as rows x cols.
    size_t nodes = 0;
    // Only element nodes count, here and in the building loop, so text or comment nodes cannot
    // shift cells off their grid places.
    for (pugi::xml_node n = gElements.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            ++nodes;
    if (nodes != size_t(l.cols) * size_t(l.rows))
        return false;

    gcElementList& all = m_lists[LIST_ALL];
    gcElementList& filled = m_lists[LIST_FILLED];
    m_watch.columns = l.cols;
    // Positions are cell centres. For example, originX 10 and elW 20 put the first centre at 20
    // and its left edge at 10.
    const float firstX = l.originX + float(l.elW) * 0.5f;
    float x = firstX;
    float y = l.originY + float(l.elH) * 0.5f;
    int32_t c = 0;
    int32_t r = 0;
    for (pugi::xml_node n = gElements.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        // The cell type comes from the node's "type" attribute. Row and column come from the
        // running counters, not from the node.
        auto* cell = new gcElement(GEElement::Type(attributeInt(n.attribute("type"))), r, c);
        cell->watch = &m_watch;
        cell->width = l.elW;
        cell->height = l.elH;
        cell->transform.position[0] = x;
        cell->transform.position[1] = y;
        cell->transform.position[2] = 0.0f;
        cell->left = x - float(l.elW) * 0.5f;
        cell->top = y - float(l.elH) * 0.5f;
        all.push_back(cell);
        if (cell->type == GEElement::FILL)
            filled.push_back(cell);

        c += 1;
        // After every blockW-th cell of a row, x moves by minus shiftX. With elW 20, blockW 5 and
        // shiftX -4, the sixth centre is firstX + 104 instead of firstX + 100.
        if (l.blockW != 0 && c % l.blockW == 0)
            x -= float(l.shiftX);
        x += float(l.elW);
        // At the end of a row, x goes back to the first column, so a block shift taken on the
        // row's last cell does not carry over. y gets the same block shift after every blockH
        // rows.
        if (c == l.cols) {
            r += 1;
            c = 0;
            x = firstX;
            if (l.blockH != 0 && r % l.blockH == 0)
                y -= float(l.shiftY);
            y += float(l.elH);
        }
    }
    // LIST_ALL now holds row * cols + column at each index, which cellAt relies on.
    return true;
}

void gcProcess::placeBonuses()
{
    const gcElementList& filled = m_lists[LIST_FILLED];
    if (filled.empty() || !layout)
        return;
    // A copy is shuffled so the filled list keeps board order. The first bonusCount cells of the
    // copy become bonuses, capped at the number of filled cells.
    gcElementList shuffled = filled;
    std::shuffle(shuffled.begin(), shuffled.end(), m_random);
    size_t count = std::min<size_t>(layout->bonusCount, shuffled.size());
    for (size_t i = 0; i < count; ++i)
        shuffled[i]->bonus = true;
}

void gcProcess::buildClues(gcClueTable& table, const gcElementList& cells, int32_t cols, int32_t rows)
{
    table.build(&cells, cols, rows);
}

bool gcProcess::loadClueStyles()
{
    // A missing manager, resource or document all lead to the same load error and false.
    KCResource* res = g_resourceManager ? g_resourceManager->getByName(m_clueStyleDocument) : nullptr;
    pugi::xml_document* doc = res ? g_resourceManager->loadXml(res) : nullptr;
    if (!doc) {
        showLoadError(m_clueStyleDocument);
        return false;
    }
    return loadClueStyles(doc->first_child());
}

bool gcProcess::loadClueStyles(const pugi::xml_node& root)
{
    if (!root)
        return false;
    // The && stops early, so the column style is not loaded when the row style fails.
    return rowStyle.load(root.child("numbersLeft")) && columnStyle.load(root.child("numbersUp"));
}

void gcProcess::layoutClues()
{
    if (!layout)
        return;
    const gcBoardLayout& l = *layout;
    // The numbers' places along their lines are set for the cell size the
    // cell pictures are drawn for; on a board of other cells they move by
    // half the difference, to stay on the middle of their lines.
    const float made = l.animationCell;
    // With elH 40 and animationCell 32, the row numbers move 4 pixels along their lines. An
    // animationCell of 0 moves nothing.
    const float alongRows = made > 0.0f ? (float(l.elH) - made) * 0.5f : 0.0f;
    const float alongColumns = made > 0.0f ? (float(l.elW) - made) * 0.5f : 0.0f;
    rowStyle.layout(clueTable.rowClues, l.left, l.top + alongRows, l.shiftY, l.elH, l.rows, l.blockH);
    columnStyle.layout(clueTable.columnClues, l.left + alongColumns, l.top, l.shiftX, l.elW, l.cols,
                       l.blockW);
}

void gcProcess::attachSprites()
{
    for (gcElement* cell : m_lists[LIST_ALL])
        cell->attachSprites(*layout);
    rowStyle.acquireSprites();
    columnStyle.acquireSprites();
    rowStyle.findFont(m_fonts);
    columnStyle.findFont(m_fonts);
    // Both sides in one font: when some number would crowd its neighbours,
    // every number of the board takes the narrower one.
    const bool crowded = rowStyle.crowded() || columnStyle.crowded();
    rowStyle.useNarrowFont(crowded);
    columnStyle.useNarrowFont(crowded);
    chooseCounterFont();
}

void gcProcess::chooseCounterFont()
{
    // Without a narrow font in the layout, the layout's font is kept even when it does not fit.
    m_counterFont = layout ? layout->fontSelected.font : nullptr;
    if (!m_counterFont || !layout->fontSelectedNarrow)
        return;
    // A stroke runs along one row or column: its last place is at most the
    // longer side, and every place of the board is printed in one font.
    const std::wstring widest = std::to_wstring(std::max(layout->cols, layout->rows));
    if (!gcFitsAcross(m_counterFont, widest, layout->elW))
        m_counterFont = layout->fontSelectedNarrow;
}

void gcProcess::releaseSprites()
{
    for (gcElement* cell : m_lists[LIST_ALL])
        cell->releaseSprites();
    rowStyle.releaseSprites();
    columnStyle.releaseSprites();
}

void gcProcess::update()
{
    // The clue crosses update first, then the animators, then the watch of cells.
    clueTable.updateCrosses();
    bots.update();
    m_watch.update();
}

void gcProcess::draw()
{
    // Only the cells that ever showed something (in board order).
    const gcElementList& shown = m_watch.touched;
    // Separate passes layer the drawing: every square, then every cross, then selection
    // animations, then the stroke. Clue numbers, clue crosses and animators come last, on top.
    for (gcElement* cell : shown)
        if (cell->opened && cell->type == GEElement::FILL)
            cell->square.draw();
    for (gcElement* cell : shown)
        if (cell->opened && cell->type != GEElement::FILL)
            cell->cross.draw();
    for (gcElement* cell : shown)
        if (cell->selection.playing)
            cell->selection.draw();
    drawStroke();
    rowStyle.drawNumbers();
    columnStyle.drawNumbers();
    rowStyle.drawCrosses();
    columnStyle.drawCrosses();
    bots.draw();
}

void gcProcess::drawStroke()
{
    // Each stroke cell shows the marker of the current tool. A tool other than FILL or CROSS marks
    // nothing.
    const gcElementList& stroke = m_lists[LIST_SELECTION];
    for (gcElement* cell : stroke) {
        if (tool == GEElement::FILL)
            cell->selectionYes.draw();
        else if (tool == GEElement::CROSS)
            cell->selectionNo.draw();
    }
    KCFont* font = m_counterFont;
    // Places are printed only for strokes of two or more cells, numbered 1..n from the stroke's
    // first cell.
    if (stroke.size() < 2 || !font)
        return;
    // The font is shared: the counter stands on the cells' centres in its
    // own style, and the font's alignment is left as it was.
    const int savedAlignment = font->alignment;
    font->color = layout->fontSelected.color;
    font->alignment = layout->fontSelected.alignment;
    int place = 1;
    for (gcElement* cell : stroke)
        font->print(cell->centreX(), cell->centreY(), L"%i", place++);
    font->alignment = savedAlignment;
}

// ------------------------------------------------------------ cells

gcElement* gcProcess::cellAt(int32_t column, int32_t row) const
{
    // Off-board or empty-board requests give null. For example, 10 columns with column 3, row 2
    // gives index 23.
    const gcElementList& all = m_lists.at(LIST_ALL);
    if (all.empty() || !layout || column < 0 || column >= layout->cols || row < 0 ||
        row >= layout->rows)
        return nullptr;
    size_t i = size_t(row) * size_t(layout->cols) + size_t(column);
    return i < all.size() ? all[i] : nullptr;
}

gcElement* gcProcess::cellAtPoint(float x, float y) const
{
    int column = 0;
    int row = 0;
    // The layout turns the point into a column and row, and cellAt checks them against the board.
    if (!layout || !layout->cellIndexAt(x, y, column, row))
        return nullptr;
    return cellAt(column, row);
}

gcElement* gcProcess::cellUnderPointer() const
{
    if (!g_input)
        return nullptr;
    return cellAtPoint(float(g_input->mouse.x), float(g_input->mouse.y));
}

// ------------------------------------------------------------ strokes

bool gcProcess::onMouseDown(GEElement::Type newTool)
{
    // A press off the board does nothing and reports false.
    gcElement* cell = cellUnderPointer();
    if (!cell)
        return false;
    return beginSelection(newTool, cell->column, cell->row, false);
}

bool gcProcess::beginSelection(GEElement::Type newTool, int32_t column, int32_t row, bool force)
{
    gcElement* cell = cellAt(column, row);
    // A blocked cell refuses to start a stroke unless force is set.
    if (!cell || (cell->blocked && !force))
        return false;
    // The old selection is cleared first in its own tool. STROKE_BEGUN is posted before selecting
    // is set; STROKE_FIRST_CELL follows once the one-cell stroke is in place.
    setSelection({}, tool);
    gcPostCellTool(m_hub, STROKE_BEGUN, cell, newTool);
    selecting = true;
    setSelection({cell}, newTool);
    gcPostCellTool(m_hub, STROKE_FIRST_CELL, cell, newTool);
    return true;
}

bool gcProcess::onMouseMove(GEElement::Type newTool)
{
    gcElement* cell = cellUnderPointer();
    // Both branches report false. On the board the stroke or hover is extended; off it,
    // pointerLeft runs.
    if (cell) {
        extendSelection(newTool, cell->column, cell->row, false);
        return false;
    }
    pointerLeft();
    return false;
}

void gcProcess::pointerLeft()
{
    if (!selecting)
        setSelection({}, tool); // the cell under the pointer is no longer lit
}

bool gcProcess::extendSelection(GEElement::Type newTool, int32_t column, int32_t row, bool force)
{
    gcElementList& stroke = m_lists[LIST_SELECTION];
    // A move that stays on the stroke's last cell changes nothing and posts no events.
    if (!stroke.empty() && stroke.back()->column == column && stroke.back()->row == row)
        return false;
    gcElement* target = cellAt(column, row);
    if (!target || (target->blocked && !force))
        return false;
    // Outside a stroke, the cell under the pointer is lit alone. The previous hover is cleared
    // first.
    if (!selecting)
        setSelection({}, tool);
    // During a stroke, the run always starts again from the stroke's first cell, so moving back
    // shortens it.
    gcElementList run = (selecting && !stroke.empty()) ? straightRun(stroke.front(), column, row)
                                                       : gcElementList{target};
    replaceSelection(newTool, std::move(run));
    return true;
}

void gcProcess::replaceSelection(GEElement::Type newTool, gcElementList run)
{
    // run is never empty here. It is either the target or a straight run, which always holds the
    // on-board first cell. Both events carry its last cell.
    gcElement* last = run.back();
    gcPostCellTool(m_hub, STROKE_CHANGING, last, newTool);
    setSelection(std::move(run), newTool);
    gcPostCellTool(m_hub, STROKE_CHANGED, last, newTool);
}

void gcProcess::setSelection(gcElementList cells, GEElement::Type newTool)
{
    gcElementList& stroke = m_lists[LIST_SELECTION];
    // The markers show the stroke's cells in its tool, the counter their
    // places: a tool alone changes nothing drawn while no cell is marked.
    if (cells != stroke || (!cells.empty() && newTool != tool))
        requestRedraw();
    stroke = std::move(cells);
    tool = newTool;
}

void gcProcess::stepDirection(int32_t colA, int32_t rowA, int32_t colB, int32_t rowB, int32_t& dx,
                              int32_t& dy)
{
    int32_t ddx = colB - colA;
    int32_t ddy = rowB - rowA;
    // A tie goes along the row: from (2,2) to (5,5), ddx and ddy are both 3, giving dx 1 and dy 0.
    // The same cell gives 0, 0.
    if (std::abs(ddy) <= std::abs(ddx)) {
        dx = sign(ddx);
        dy = 0;
    } else {
        dx = 0;
        dy = sign(ddy);
    }
}

gcElementList gcProcess::straightRun(const gcElement* first, int32_t column, int32_t row) const
{
    gcElementList run;
    if (!first)
        return run;
    int32_t dx = 0;
    int32_t dy = 0;
    stepDirection(first->column, first->row, column, row, dx, dy);
    // The target projected on the run's line.
    int32_t endCol = dy == 0 ? column : first->column;
    int32_t endRow = dy == 0 ? first->row : row;
    int32_t c = first->column;
    int32_t r = first->row;
    for (;;) {
        if (gcElement* cell = cellAt(c, r))
            run.push_back(cell);
        // The second test ends a one-cell run, when the target is the first cell.
        if ((c == endCol && r == endRow) || (dx == 0 && dy == 0))
            break;
        c += dx;
        r += dy;
    }
    return run;
}

bool gcProcess::openSelection(GEElement::Type openTool, bool force)
{
    gcElementList& stroke = m_lists[LIST_SELECTION];
    // The blocked check looks only at the stroke's first cell.
    if (!selecting || stroke.empty())
        return false;
    if (stroke.front()->blocked && !force)
        return false;
    // The cells are copied before setSelection empties the stroke, so the open still gets them.
    gcElementList cells = stroke;
    setSelection({}, tool);
    selecting = false;
    // The delay comes from the layout, and is 0 without one.
    runOpen(cells, openTool, layout ? layout->openDelay() : 0.0f);
    return true;
}

void gcProcess::runOpen(const gcElementList& cells, GEElement::Type openTool, float delay)
{
    // Opens go through the command history, so the "undo" command steps them back.
    commands.execute(new gcCommand_Open(cells, openTool, delay, m_hub));
}

bool gcProcess::resetSelection(bool silent)
{
    gcElementList& stroke = m_lists[LIST_SELECTION];
    if (stroke.empty())
        return false;
    // A blocked stroke refuses a normal reset, while a silent one clears it anyway. A normal reset
    // of a free stroke posts RESETTING before and RESET after; a silent one posts nothing.
    if (stroke.front()->blocked) {
        if (!silent)
            return false;
    } else if (!silent) {
        gcPost(m_hub, SELECTION_RESETTING);
    }
    setSelection({}, tool);
    selecting = false;
    if (!silent)
        gcPost(m_hub, SELECTION_RESET);
    return true;
}

// ------------------------------------------------------------ hints

bool gcProcess::openHintCell(int32_t column, int32_t row)
{
    gcElement* cell = cellAt(column, row);
    if (!cell)
        return false;
    // A hint opens its single cell as a fill with no delay, through the same undoable history.
    runOpen(gcElementList{cell}, GEElement::FILL, 0.0f);
    return true;
}

gcElement* gcProcess::pickHintCell()
{
    gcElementList candidates;
    // Candidates are filled cells not yet opened and not blocked, in board order.
    for (gcElement* cell : m_lists[LIST_FILLED])
        if (!cell->opened && !cell->blocked)
            candidates.push_back(cell);
    if (candidates.empty())
        return nullptr;
    // Linear congruential step, wrapping mod 2^32. From state 0 it gives 1013904223; with 7
    // candidates that picks index 3.
    m_hintState = m_hintState * 1664525u + 1013904223u;
    return candidates[m_hintState % candidates.size()];
}

float gcProcess::progress() const
{
    const gcElementList& filled = m_lists.at(LIST_FILLED);
    if (filled.empty())
        return 1.0f;
    // For example, 12 revealed of 48 filled cells gives 0.25.
    return float(m_lists.at(LIST_REVEALED).size()) / float(filled.size());
}

// ------------------------------------------------------------ events

void gcProcess::onLevelStarted()
{
    // A new level unblocks every cell, with no animation.
    setBlocked(false, std::string());
}

void gcProcess::onCellRevealed(gcElement* cell)
{
    if (cell && cell->type == GEElement::FILL)
        m_lists[LIST_REVEALED].push_back(cell);
}

void gcProcess::onOpenUndone(gcElementList* cells)
{
    if (!cells)
        return;
    gcElementList& revealed = m_lists[LIST_REVEALED];
    // Each undone cell removes one matching entry from the revealed list.
    for (gcElement* cell : *cells) {
        auto it = std::find(revealed.begin(), revealed.end(), cell);
        if (it != revealed.end())
            revealed.erase(it);
    }
}

// ------------------------------------------------------------ blocking

void gcProcess::setBlocked(bool flag, const std::string& animationName)
{
    const gcElementList& all = m_lists[LIST_ALL];
    // The flags change even when the animation is not found or no effect builder is set. The
    // effect runs over all cells with shape 2 and the numbers 1, 0, 0.
    for (gcElement* cell : all)
        cell->blocked = flag;
    if (animationName.empty())
        return;
    const KEV::G_ANIMATION* tmpl = layout ? layout->animation(animationName) : nullptr;
    if (tmpl && m_animators.effect)
        bots.add(m_animators.effect(2, all, *tmpl, 1.0f, 0.0f, 0.0f));
}

void gcProcess::blockCells(bool flag, const std::vector<KCPoint>& positions,
                           const std::string& animationName)
{
    gcElementList cells;
    // x is read as the column and y as the row. Points off the board are skipped.
    for (const KCPoint& p : positions)
        if (gcElement* cell = cellAt(p.x, p.y)) {
            cell->blocked = flag;
            cells.push_back(cell);
        }
    if (animationName.empty())
        return;
    const KEV::G_ANIMATION* tmpl = layout ? layout->animation(animationName) : nullptr;
    if (tmpl && m_animators.effect)
        bots.add(m_animators.effect(2, cells, *tmpl, 1.0f, 0.0f, 0.0f));
}

// ------------------------------------------------------------ commands

gcElementList gcProcess::cellsAtPositions(const std::string& positions) const
{
    gcElementList cells;
    for (const KCPoint& p : parsePointList(positions))
        if (gcElement* cell = cellAt(p.x, p.y))
            cells.push_back(cell);
    return cells;
}

void gcProcess::onCommand(const std::vector<std::string>& words)
{
    if (words.empty())
        return;
    const std::string& verb = words[0];
    // Words with an unknown verb are ignored.
    if (verb == "effect_start") {
        startEffect(words);
    } else if (verb == "effect_end") {
        // Every running animator is told to finish and then dropped, not only the effects.
        bots.sendMessage(KEV::MSG_FINISH);
        bots.clear();
    } else if (verb == "fill" || verb == "selection") {
        startScriptedStroke(words, verb == "fill");
    } else if (verb == "make_bonus") {
        int c = -1;
        int r = -1;
        if (words.size() >= 2 && readPosition(words[1], c, r))
            if (gcElement* cell = cellAt(c, r))
                cell->bonus = true;
    } else if (verb == "undo") {
        commands.undo();
    } else if (verb == "block") {
        if (words.size() < 3)
            return;
        // Needs the positions and the flag. The animation name in the fourth word is optional.
        blockCells(stringToBool(words[2]), parsePointList(words[1]), words.size() >= 4 ? words[3] : "");
    } else if (verb == "is_block") {
        if (words.size() < 2)
            return;
        setBlocked(stringToBool(words[1]), words.size() >= 3 ? words[2] : "");
    } else if (verb == "reset_selection") {
        // The silent reset clears even a blocked stroke and posts nothing.
        resetSelection(true);
    }
}

void gcProcess::startEffect(const std::vector<std::string>& words)
{
    // effect_start :: shape :: filter [:: positions] :: num1 :: num2 [:: num3] :: animation
    size_t i = 1;
    auto next = [&](std::string& out) {
        if (i >= words.size())
            return false;
        out = words[i++];
        return true;
    };
    std::string shapeWord, filterWord;
    if (!next(shapeWord) || !next(filterWord))
        return;
    // "line" is 0 and "cell" is 2; any other shape word is 1. The filter numbers 0 to 3 match the
    // list keys: all, filled, revealed ("filled_and_opened") and selection. An unknown filter
    // falls back to all.
    int shape = shapeWord == "line" ? 0 : shapeWord == "cell" ? 2 : 1;
    int filter = filterWord == "filled" ? 1
                 : filterWord == "filled_and_opened" ? 2
                 : filterWord == "selected" ? 3
                 : filterWord == "cell" ? 4
                                          : 0;
    gcElementList cells;
    if (filter == 4) {
        std::string positions;
        if (!next(positions))
            return;
        cells = cellsAtPositions(positions);
    } else {
        cells = m_lists[filter];
    }
    std::string n1, n2, n3, name;
    if (!next(n1) || !next(n2))
        return;
    // The line shape takes two numbers; the others take three. For example, "effect_start line all
    // 0.1 0.5 glow" starts shape 0 on all cells with 0.1, 0.5 and 0.
    if (shape != 0 && !next(n3))
        return;
    // A missing word, animation or effect builder starts nothing.
    if (!next(name))
        return;
    const KEV::G_ANIMATION* tmpl = layout ? layout->animation(name) : nullptr;
    if (!tmpl || !m_animators.effect)
        return;
    bots.add(m_animators.effect(shape, cells, *tmpl, readNumber(n1), readNumber(n2),
                                shape != 0 ? readNumber(n3) : 0.0f));
}

void gcProcess::startScriptedStroke(const std::vector<std::string>& words, bool fill)
{
    // fill|selection :: A :: B :: duration :: delay [:: tool]
    if (words.size() < 5)
        return;
    int colA = -1, rowA = -1, colB = -1, rowB = -1;
    readPosition(words[1], colA, rowA);
    readPosition(words[2], colB, rowB);
    float duration = readNumber(words[3]);
    float delay = readNumber(words[4]);
    GEElement::Type strokeTool = words.size() == 6 ? gcElement::parseTool(words[5]) : GEElement::FILL;
    // With no builder registered for the chosen kind, nothing is started.
    auto build = fill ? m_animators.fill : m_animators.selection;
    if (build)
        bots.add(build(*this, colA, rowA, colB, rowB, duration, delay, strokeTool));
}
