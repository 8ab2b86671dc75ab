/*
 * Draws a level's board dressing: the frame, the two clue strips along the top and left with their
 * separators, the blocks, the lit row and column, the error panel with its marks, and the coin
 * counter. It listens on the event hub, adding error marks after a delay, taking them back on
 * undo, and moving or hiding the highlight. init reads the looks from XML. reset acquires textures
 * and lays everything out from the board layout, and release gives the textures back. Visible
 * changes ask for a redraw.
 */
#include "game/play/gcBoardView.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "engine/base/KCRedraw.h"
#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/LoadError.h"
#include "engine/core/KCBot.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/KS_VECTOR2.h"
#include "game/play/gcBoardEvent.h"
#include "game/play/gcBoardLayout.h"

namespace {

// Minus a quarter turn in radians. reset hangs the left strip from the board's bottom-left corner
// and turns it, so its length lies along the left side.
constexpr float kLeftEarRotation = -1.5707964f;
// Anchors of the highlight bars: the row bar from its left end, the column
// bar from its top end, each centred across.
constexpr unsigned kLeftMiddle = 3;
constexpr unsigned kTopCentre = 1;

// A sprite of the document hung under `parent` (null: none). False when the
// element is missing.
bool loadSprite(KEV::G_SPRITE& sprite, const pugi::xml_node& node,
                KEV::KS_TRANSFORM3_AUTO* parent = nullptr)
{
    if (!node)
        return false;
    // The sprite is replaced whole, then hung under the strip's transform so it moves with it.
    sprite = KEV::G_SPRITE(node);
    sprite.transform->parent = parent;
    return true;
}

void placeAt(KEV::G_SPRITE& sprite, float x, float y)
{
    sprite.transform->position[0] = x;
    sprite.transform->position[1] = y;
}

bool readPair(const pugi::xml_node& node, const char* name, int& x, int& y)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return false;
    parsePoint2i(a.value(), x, y);
    return true;
}

// Adapts onMarkDue to the plain function a bot callback takes; the context is the view.
void onMarkDueThunk(void* view)
{
    static_cast<gcBoardView*>(view)->onMarkDue();
}

const KCFonts& noFonts()
{
    static const KCFonts empty;
    return empty;
}

} // namespace

// ------------------------------------------------------------------ ears

bool gcBoardView::Ear::load(const pugi::xml_node& element)
{
    if (!element)
        return false;
    pugi::xml_attribute aSize = element.attribute("size");
    // The strip's thickness, 160 when not given; layout uses it as the background's height.
    size = aSize ? parseIntPart(aSize.value()) : 160;
    // Short-circuit: sprites after a missing one are not loaded.
    return loadSprite(background, element.child("background"), &transform) &&
           loadSprite(stick, element.child("stick"), &transform) &&
           loadSprite(stickBlock, element.child("stickBlock"), &transform);
}

void gcBoardView::Ear::acquire()
{
    background.acquireTexture();
    stick.acquireTexture();
    stickBlock.acquireTexture();
}

void gcBoardView::Ear::release()
{
    background.releaseTexture();
    stick.releaseTexture();
    stickBlock.releaseTexture();
}

void gcBoardView::Ear::layout(float length)
{
    // The background spans the whole board side and is `size` thick.
    background.setSize(length, float(size));
    background.flags |= KCFrame9::kWrapU | KCFrame9::kWrapV;
    background.fitTexCoords();
}

void gcBoardView::Ear::draw()
{
    background.draw();
    // The plain separators, then the block ones: each kind in one batch
    // (they never overlap), not a texture switch at every block.
    for (KEV::G_SPRITE* kind : {&stick, &stickBlock}) {
        const bool blockKind = kind == &stickBlock;
        float p = 0.0f;
        // There are lineCount + 1 separators, one before each cell and one after the last. With
        // shift -4, cells of 20 and blocks of 5, they stand at 2, 24, 44, 64, 84, then the block
        // separator at 106.
        for (int32_t i = 0; i <= lineCount; ++i) {
            // The board's cells are one block shift apart at a block's edge:
            // its separator stands in the middle of that gap, so the strip's
            // lines go on where the board's do.
            const bool atBlock = i == 0 || (blockSize != 0 && i % blockSize == 0);
            if (atBlock)
                p -= float(shift) * 0.5f;
            // Each pass draws only its own kind: plain separators first, then the block ones.
            if (atBlock == blockKind) {
                kind->transform->position[0] = p;
                kind->draw();
            }
            if (atBlock)
                p -= float(shift) * 0.5f;
            p += float(cellSize);
        }
    }
}

// ------------------------------------------------------------ error panel

void gcBoardView::ErrorPanel::slotPosition(int32_t k, float& x, float& y) const
{
    // Slots fill row by row. With 5 across, slot 7 is column 2 of row 1.
    x = posX + float((k % slotsAcross) * intervalX);
    y = posY + float((k / slotsAcross) * intervalY);
}

// ------------------------------------------------------------------ view

gcBoardView::gcBoardView(gcBoardLayout* layout_, KCEventList* hub) : layout(layout_), m_hub(hub)
{
    listen(CELL_OPENED_WRONG, KEV::makeCallback<&gcBoardView::onCellError>(this));
    listen(OPEN_UNDONE, KEV::makeCallback<&gcBoardView::onOpenUndone>(this));
    listen(STROKE_CHANGED, KEV::makeCallback<&gcBoardView::onStrokeChanged>(this));
    listen(SELECTION_RESETTING, KEV::makeCallback<&gcBoardView::onHighlightOff>(this));
    listen(POINTER_LEFT, KEV::makeCallback<&gcBoardView::onHighlightOff>(this));
    // Joins the hub only after every listener is bound; the destructor leaves it.
    if (m_hub)
        m_hub->add(this);
}

gcBoardView::~gcBoardView()
{
    deleteItems();
    if (m_hub)
        m_hub->remove(this);
}

bool gcBoardView::init()
{
    // The document is looked up by name and then parsed.
    KCResource* res = g_resourceManager ? g_resourceManager->getByName(m_document) : nullptr;
    pugi::xml_document* doc = res ? g_resourceManager->loadXml(res) : nullptr;
    if (!doc)
        showLoadError(m_document);
    return init(doc->document_element());
}

bool gcBoardView::init(const pugi::xml_node& root)
{
    // A new level starts with no marks and nothing highlighted.
    deleteItems();
    errors.marksCount = 0;
    highlight.shown = false;
    coins.shown = false;
    if (!root)
        return false;

    pugi::xml_node borderNode = root.child("border");
    if (!borderNode)
        return false;
    border.load(borderNode);
    border.linkParts();

    if (!leftEar.load(root.child("left_ear")) || !upEar.load(root.child("up_ear")))
        return false;

    pugi::xml_node hl = root.child("highlight");
    pugi::xml_attribute aVertical = hl.attribute("vertical");
    pugi::xml_attribute aHorizontal = hl.attribute("horisontal");
    if (!hl || !aVertical || !aHorizontal ||
        !readPair(hl, "shift", highlight.shiftX, highlight.shiftY))
        return false;
    highlight.vertical = KEV::G_SPRITE(std::string(aVertical.value()));
    highlight.horizontal = KEV::G_SPRITE(std::string(aHorizontal.value()));
    // With these anchors, showHighlight needs only the column bar's x and the row bar's y;
    // layoutHighlight sets the other coordinates.
    highlight.vertical.setHotSpotCode(kTopCentre);
    highlight.horizontal.setHotSpotCode(kLeftMiddle);

    pugi::xml_node panel = root.child("error_panel");
    pugi::xml_attribute aPos = panel.attribute("pos");
    pugi::xml_attribute aPing = panel.attribute("ping");
    if (!panel || !aPos || !aPing)
        return false;
    KEV::KS_VECTOR2 pos{errors.posX, errors.posY};
    parseVector2(aPos.value(), pos);
    errors.posX = pos.x;
    errors.posY = pos.y;
    // The delay before an error's mark appears; onCellError gives it to the mark's timer.
    errors.ping = parseFloatPart(aPing.value());
    if (!readPair(panel, "grid", errors.slotsAcross, errors.slotRows) ||
        !readPair(panel, "interval", errors.intervalX, errors.intervalY))
        return false;
    // Slots are found by dividing by the slots across: a grid without a
    // slot cannot place a mark.
    if (errors.slotsAcross < 1 || errors.slotRows < 1)
        return false;
    pugi::xml_node markNode = panel.child("sprite");
    if (!markNode || !loadSprite(errors.lockedSlot, panel.child("sprite_lock")))
        return false;
    errors.mark = KEV::G_ANIMATION(markNode);
    // Optional. It is reset so a document without one drops the previous level's background; when
    // present it starts playing.
    errors.background.reset();
    if (pugi::xml_node bg = panel.child("background")) {
        errors.background = std::make_unique<KEV::G_ANIMATION>(bg);
        errors.background->playing = true;
    }

    pugi::xml_node counter = root.child("tokkari");
    if (!counter || !coins.style.load(counter, m_fonts ? *m_fonts : noFonts()) ||
        !readPair(counter, "pos", coins.posX, coins.posY))
        return false;
    // The counter icon is optional too, and reset for the same reason.
    coins.icon.reset();
    if (pugi::xml_node icon = counter.child("icon"))
        coins.icon = std::make_unique<KEV::G_SPRITE>(icon);
    // Set only after everything loaded; a failed init leaves the counter hidden, as set at the
    // top.
    coins.shown = true;
    return true;
}

int gcBoardView::update()
{
    if (errors.background)
        errors.background->update();
    for (auto& mark : errors.marks)
        mark->update();
    // Ticks the mark timers; a timer that ends calls onMarkDue through its callback.
    errors.pending.update();
    return 1;
}

// ---------------------------------------------------------------- layout

void gcBoardView::reset()
{
    // Textures are held before the layout because layoutBorder reads the frame's minimum size,
    // which is known only once its textures are held.
    border.acquire();
    upEar.acquire();
    leftEar.acquire();
    highlight.vertical.acquireTexture();
    highlight.horizontal.acquireTexture();
    errors.mark.acquireTexture();
    errors.lockedSlot.acquireTexture();
    if (errors.background)
        errors.background->acquireTexture();
    for (auto& mark : errors.marks)
        mark->acquireTexture();
    if (coins.icon)
        coins.icon->acquireTexture();
    // Without a layout, only the textures are acquired.
    if (!layout)
        return;
    const gcBoardLayout& l = *layout;

    layoutBorder();

    // The top strip follows the columns and the left strip the rows, each with its own shift, cell
    // size and block size.
    upEar.shift = l.shiftX;
    upEar.cellSize = l.elW;
    upEar.lineCount = l.cols;
    upEar.blockSize = l.blockW;
    upEar.transform.position[0] = l.left;
    upEar.transform.position[1] = l.top;
    upEar.layout(float(l.width));

    leftEar.shift = l.shiftY;
    leftEar.cellSize = l.elH;
    leftEar.lineCount = l.rows;
    leftEar.blockSize = l.blockH;
    leftEar.transform.position[0] = l.left;
    // Anchored at the bottom-left corner, then turned so its length runs along the left side.
    leftEar.transform.position[1] = l.top + float(l.height);
    leftEar.transform.rotation[2] = kLeftEarRotation;
    leftEar.layout(float(l.height));

    layoutHighlight();
}

void gcBoardView::layoutBorder()
{
    const gcBoardLayout& l = *layout;
    // Integer halving: a width of 191 centres the frame at 95.
    border.transform.position[0] = l.left + float(l.width / 2);
    border.transform.position[1] = l.top + float(l.height / 2);
    // The frame's own size is its corners' (its minimum, known once its
    // textures are held): it stands out by half of it around the board.
    const float f = border.minWidth;
    const float g = border.minHeight;
    // For example, a 191-pixel board with a 30-pixel frame minimum gets a frame 206 wide. A board
    // smaller than the minimum gets the minimum.
    border.width = std::max(float(l.width) + std::trunc(f * 0.5f), f);
    border.height = std::max(float(l.height) + std::trunc(g * 0.5f), g);
    border.layout();
}

void gcBoardView::layoutHighlight()
{
    // The row bar runs from the clue strip (shift x before the board) to the
    // board's right edge, one cell high; the column bar from shift y above
    // the board to its bottom, one cell wide.
    const gcBoardLayout& l = *layout;
    // For example, a 191-wide board with shift x 12 and cells 20 high gives a row bar of 203 by
    // 20, starting 12 pixels left of the board.
    highlight.horizontal.setSize(float(l.width + highlight.shiftX), float(l.elH));
    highlight.horizontal.transform->position[0] = l.left - float(highlight.shiftX);
    highlight.vertical.setSize(float(l.elW), float(l.height + highlight.shiftY));
    highlight.vertical.transform->position[1] = l.top - float(highlight.shiftY);
}

void gcBoardView::release()
{
    // The frame's parts are released one by one; border.acquire took them together.
    for (KEV::G_SPRITE& part : border.parts)
        part.releaseTexture();
    upEar.release();
    leftEar.release();
    highlight.vertical.releaseTexture();
    highlight.horizontal.releaseTexture();
    errors.mark.releaseTexture();
    errors.lockedSlot.releaseTexture();
    if (errors.background)
        errors.background->releaseTexture();
    for (auto& mark : errors.marks)
        mark->releaseTexture();
    if (coins.icon)
        coins.icon->releaseTexture();
}

// --------------------------------------------------------------- drawing

void gcBoardView::drawBackground()
{
    // The order sets the layering: blocks, then strips, then the highlight on top.
    drawBlocks();
    upEar.draw();
    leftEar.draw();
    drawHighlight();
}

void gcBoardView::drawBlocks()
{
    if (!layout)
        return;
    KEV::G_SPRITE& block = layout->block;
    const gcBoardLayout& l = *layout;
    // Blocks lie one block further on each, the block shift apart, as the
    // cells are placed.
    const float stepX = float(l.elW * l.blockW - l.shiftX);
    const float stepY = float(l.elH * l.blockH - l.shiftY);
    for (int32_t by = 0; by < l.blocksY; ++by)
        for (int32_t bx = 0; bx < l.blocksX; ++bx) {
            placeAt(block, l.left + float(bx) * stepX, l.top + float(by) * stepY);
            block.draw();
        }
}

void gcBoardView::drawHighlight()
{
    if (!highlight.shown)
        return;
    highlight.horizontal.draw();
    highlight.vertical.draw();
}

void gcBoardView::draw()
{
    // Only the frame and panels; drawBackground draws the layer beneath.
    border.draw();
    drawPanels();
}

void gcBoardView::drawPanels()
{
    drawErrorPanel();
    drawCoins();
}

void gcBoardView::drawErrorPanel()
{
    if (!errors.visible)
        return;
    if (errors.background)
        errors.background->draw();
    for (auto& mark : errors.marks)
        mark->draw();
    // Slots from the error limit up to the last are locked. In a 3 by 2 grid with limit 4, slots 5
    // and 4 show the lock; a negative limit locks them all.
    const int32_t first = std::max(errors.errorLimit, 0);
    for (int32_t k = errors.slotsAcross * errors.slotRows - 1; k >= first; --k) {
        float x = 0.0f;
        float y = 0.0f;
        errors.slotPosition(k, x, y);
        placeAt(errors.lockedSlot, x, y);
        errors.lockedSlot.draw();
    }
}

void gcBoardView::drawCoins()
{
    KCFont* font = coins.style.font;
    if (!coins.shown || !font)
        return;
    if (coins.icon)
        coins.icon->draw();
    // Only the alignment is put back afterwards; the colour stays as set here.
    const int savedAlignment = font->alignment;
    font->color = coins.style.color;
    font->alignment = coins.style.alignment;
    font->print(float(coins.posX), float(coins.posY), L"%i", int(coins.value));
    font->alignment = savedAlignment;
}

// ---------------------------------------------------------------- marks

void gcBoardView::deleteItems()
{
    // A redraw is needed only when marks were on screen; pending timers draw nothing.
    if (!errors.marks.empty())
        requestRedraw();
    errors.marks.clear();
    errors.pending.clear();
}

void gcBoardView::onCellError(gcElement*)
{
    // marksCount counts pending and shown marks together. With a limit of 3 and 3 counted, a
    // further error adds nothing.
    if (errors.marksCount + 1 > errors.errorLimit)
        return;
    errors.marksCount += 1;
    // The mark appears after the ping delay, when the timer ends and calls onMarkDue.
    auto* timer = new KCBot_Tick(errors.ping, 0.0f);
    timer->endCallback = KCBotCallback{this, &onMarkDueThunk};
    errors.pending.add(timer);
}

void gcBoardView::onMarkDue()
{
    auto mark = std::make_unique<KEV::G_ANIMATION>(errors.mark);
    float x = 0.0f;
    float y = 0.0f;
    // The next free slot is the number of marks already shown; pending marks arrive in the order
    // they were added.
    errors.slotPosition(int32_t(errors.marks.size()), x, y);
    placeAt(*mark, x, y);
    gcShowEndFrame(*mark);
    errors.marks.push_back(std::move(mark));
    requestRedraw(); // the mark takes its slot; the timer that brought it moved nothing
}

void gcBoardView::onOpenUndone(gcElementList* cells)
{
    if (!cells)
        return;
    // Each wrong cell undone takes back the newest mark: a pending timer first, so its mark never
    // appears, otherwise the last shown mark. Correct or null cells are skipped, and with nothing
    // left to take the count stays.
    for (const gcElement* cell : *cells) {
        if (!cell || cell->correct)
            continue;
        if (!errors.pending.empty()) {
            errors.pending.dropLast();
        } else if (!errors.marks.empty()) {
            requestRedraw();
            errors.marks.pop_back();
        } else {
            continue;
        }
        errors.marksCount -= 1;
    }
}

// ------------------------------------------------------------- highlight

void gcBoardView::onStrokeChanged(gcElement* cell, GEElement::Type)
{
    if (cell)
        showHighlight(true, cell->centreX(), cell->centreY());
}

void gcBoardView::onHighlightOff()
{
    // The bars keep their place, so only their hiding asks for a redraw.
    showHighlight(false, highlight.vertical.transform->position[0], highlight.horizontal.transform->position[1]);
}

void gcBoardView::showHighlight(bool shown, float x, float y)
{
    float& row = highlight.horizontal.transform->position[1];
    float& column = highlight.vertical.transform->position[0];
    // Bars that move while hidden need no redraw.
    if (shown != highlight.shown || (shown && (x != column || y != row)))
        requestRedraw(); // the lit row and column go, come or move
    highlight.shown = shown;
    column = x;
    row = y;
}

void gcBoardView::setErrorLimit(int32_t limit)
{
    setShown(errors.errorLimit, limit);
}

void gcBoardView::setCoins(int32_t value)
{
    // A hidden counter or an unchanged value needs no redraw.
    if (value != coins.value && coins.shown)
        requestRedraw();
    coins.value = value;
}

// -------------------------------------------------------------- commands

void gcBoardView::onCommand(const std::vector<std::string>& words)
{
    // Only "errors is_visible <bool>" is handled; any other command is ignored.
    if (words.size() >= 3 && words[0] == "errors" && words[1] == "is_visible") {
        setShown(errors.visible, stringToBool(words[2]));
    }
}
