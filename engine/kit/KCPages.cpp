/*
 * Builds a paged grid of cards from an XML description, lays the cards out cell by cell and page
 * by page, and routes the window's messages to them. load reads the grid settings into the fields
 * and the slide effect, then makes one item per child element through the delegate, the derived
 * createItem or the base item. updatePageCount, placeItems and rebuildDrawList share the items
 * deque, columns, rows and itemsPerPage, and they must run in that order whenever the items or the
 * grid change. Pointer input reaches the slide effect first, then only the items of currentPage.
 * Page turns come back through onPageChanged, which keeps currentPage, the draw list, the delegate
 * and an attached page-number widget in step.
 */
#include "engine/kit/KCPages.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/core/TextSplit.h"
#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/LoadError.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/XmlValues.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KCWindow.h"

using namespace KEV;

namespace {

// Only keys 1 and 2 count as pointer buttons; every other key is ignored by onKeyDown and onKeyUp.
bool isPointerKey(int32_t key)
{
    return key == 1 || key == 2;
}

// Clamps a 64-bit product or sum into int32 range, so huge grids or sizes stop at INT32_MAX
// instead of wrapping.
int32_t saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t parseTurnType(const std::string& text)
{
    if (text == "SLIDE_HORIZONTAL")
        return KCPages::TURN_HORIZONTAL;
    if (text == "SLIDE_VERTICAL")
        return KCPages::TURN_VERTICAL;
    // Any other text, including an empty or misspelled attribute, falls back to the momental turn.
    return KCPages::TURN_MOMENTAL;
}

} // namespace

KCPages::KCPages()
{
    name = "pages";
    // The slide effect moves the list's own transform, and every item's transform hangs under it,
    // so a slide moves all pages at once.
    m_slideEffect.target = &transform;
    m_slideEffect.delegate = this;
    // pageCount is still 0 here; updatePageCount keeps the slide effect in step once items arrive.
    m_slideEffect.setPageCount(pageCount);
}

KCPages::~KCPages()
{
    // Clears the indicator's context and callback first, so the widget no longer calls back into
    // this list once it is destroyed.
    setPageIndicator(nullptr);
    for (KCPagesItem* item : items)
        delete item;
}

// ---- loading -----------------------------------------------------------------------------

void KCPages::load(const pugi::xml_node& element, const KCLocalization* table)
{
    // Each of "cols" and "rows" calls setColumnsRows on its own, so each one recounts the pages
    // and places the items that are already there.
    if (pugi::xml_attribute a = element.attribute("cols"))
        setColumnsRows(attributeInt(a), rows);
    if (pugi::xml_attribute a = element.attribute("rows"))
        setColumnsRows(columns, attributeInt(a));
    if (pugi::xml_attribute a = element.attribute("interval_x"))
        intervalX = attributeInt(a);
    if (pugi::xml_attribute a = element.attribute("interval_y"))
        intervalY = attributeInt(a);
    if (pugi::xml_attribute a = element.attribute("turn_type")) {
        turnType = parseTurnType(a.value());
        m_slideEffect.setType(turnType);
    }
    if (pugi::xml_attribute a = element.attribute("turn_speed"))
        turnSpeed = parseFloatPart(a.value());
    // "turn_time" is read after "turn_speed" and zeroes it, so when both are given the time wins,
    // whatever their order in the element.
    if (pugi::xml_attribute a = element.attribute("turn_time")) {
        turnTime = parseFloatPart(a.value());
        turnSpeed = 0.0f;
    }
    // Without "turn_offset", pages lie one screen apart along the turn axis.
    KS_VECTOR2 offset{KCWindow::kScreenWidth, KCWindow::kScreenHeight};
    if (pugi::xml_attribute a = element.attribute("turn_offset"))
        parseVector2(a.value(), offset);
    pageOffset[0] = offset.x;
    pageOffset[1] = offset.y;
    if (pugi::xml_attribute a = element.attribute("pos")) {
        // Starts from the current position, which is the value parseVector2 is given to overwrite.
        KS_VECTOR2 position{transform.position[0], transform.position[1]};
        parseVector2(a.value(), position);
        setPosition(position.x, position.y);
    }
    // Runs after "pos" and "turn_offset" are applied, so the slide effect's thresholds (computed
    // below) see both the final offset and the rect.
    m_slideEffect.setPageOffset(pageOffset[0], pageOffset[1]);
    if (pugi::xml_attribute a = element.attribute("slide_rect")) {
        const std::vector<std::string> parts = splitString(a.value(), ' ');
        // A "slide_rect" with fewer than four numbers leaves the slide rect as it was; an absent
        // attribute sets it to zero.
        if (parts.size() >= 4)
            m_slideEffect.setSlideRect(parseFloatPart(parts[0]), parseFloatPart(parts[1]),
                                       parseFloatPart(parts[2]), parseFloatPart(parts[3]));
    } else {
        m_slideEffect.setSlideRect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    m_slideEffect.computeThresholds();

    // Held only while the children are read, so a derived createItem can reach the table through
    // stringTable(); it is reset to null at the end.
    m_stringTable = table;
    // Counts only the items actually made, so the indexes stay contiguous when elements are
    // skipped: with children A, B (rejected) and C, C gets index 1.
    int32_t made = 0;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        KCPagesItem* item = nullptr;
        if (delegate) {
            // With a delegate, a null answer skips the element; no base item is made in its place.
            item = delegate->createItem(child, made);
        } else {
            item = createItem(child, made);
            if (!item)
                item = new KCPagesItem(child, made, table);
        }
        if (!item)
            continue;
        appendItem(item);
        ++made;
    }
    // Cleared so stringTable() returns null outside a load.
    m_stringTable = nullptr;
}

void KCPages::loadFile(const std::string& resourceName)
{
    pugi::xml_document* document = xml::acquireXml(resourceName);
    if (!document || !document->document_element())
        showLoadError(resourceName);
    // The XML is read without a string table, so labels keep the texts given in the file.
    load(document->document_element(), nullptr);
    xml::releaseXml(document);
}

KCPagesItem* KCPages::createItem(const pugi::xml_node&, int32_t)
{
    return nullptr;
}

void KCPages::onItemClicked(KCPagesItem*) {}

// ---- items and pages ----------------------------------------------------------------------

void KCPages::appendItem(KCPagesItem* item)
{
    if (!item)
        return;
    // The item is parented before it is stored, so any later position it receives is relative to
    // the list's transform. The item is not placed here; placeItems does that.
    item->onMessage(MSG_ITEM_SET_PARENT, 0, 0, 0, &transform);
    items.push_back(item);
    updatePageCount();
    rebuildDrawList();
}

bool KCPages::removeItem(KCPagesItem* item)
{
    if (!item)
        return false;
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end())
        return false;
    // Only unlinks the pointer; the caller owns the removed item from now on and the destructor
    // will not delete it.
    items.erase(found);
    rebuildDrawList();
    return true;
}

void KCPages::setColumnsRows(int32_t newColumns, int32_t newRows)
{
    // Both values are stored before recounting, so items per page always comes from the pair that
    // was just set.
    columns = newColumns;
    rows = newRows;
    updatePageCount();
    placeItems();
}

// A grid without a whole cell (no column or no row) has no pages: nothing
// is divided by its size and no item is placed.
void KCPages::updatePageCount()
{
    itemsPerPage = columns < 1 || rows < 1
                       ? 0
                       : saturate(static_cast<int64_t>(columns) * static_cast<int64_t>(rows));
    const int64_t count = static_cast<int64_t>(items.size());
    // Rounds up: 3 columns by 2 rows gives 6 per page, so 13 items give (13 + 5) / 6 = 3 pages and
    // 12 items give 2.
    pageCount = itemsPerPage < 1 ? 0 : saturate((count + itemsPerPage - 1) / itemsPerPage);
    m_slideEffect.setPageCount(pageCount);
    // The widget's model and its indicator each keep their own page count; both are set. The
    // widget is shown only when there is more than one page.
    if (m_pageIndicator) {
        m_pageIndicator->pages->pageCount = pageCount;
        m_pageIndicator->pages->indicator.pageCount = pageCount;
        m_pageIndicator->setVisible(pageCount > 1);
        m_pageIndicator->updateButtons();
    }
}

void KCPages::placeItems()
{
    if (!items.empty() && itemsPerPage >= 1) {
        // The first item's size is used for every cell, so the grid assumes all cards share one
        // size.
        const int32_t w = items.front()->onMessage(MSG_ITEM_WIDTH, 0, 0, 0, nullptr);
        const int32_t h = items.front()->onMessage(MSG_ITEM_HEIGHT, 0, 0, 0, nullptr);
        // Example: 3 columns of width 100 with intervalX 10 give 3*100 + 2*10 = 320, so x0 = 50 -
        // 160 = -110 and the cells are centred at -110, 0 and 110, symmetric about the list's
        // origin.
        gridWidth = saturate(int64_t{columns} * w + int64_t{columns - 1} * intervalX);
        gridHeight = saturate(int64_t{rows} * h + int64_t{rows - 1} * intervalY);
        const float x0 = static_cast<float>(w) * 0.5f - static_cast<float>(gridWidth) * 0.5f;
        const float y0 = static_cast<float>(h) * 0.5f - static_cast<float>(gridHeight) * 0.5f;
        const float stepX = static_cast<float>(w) + static_cast<float>(intervalX);
        const float stepY = static_cast<float>(h) + static_cast<float>(intervalY);
        // Pages lie side by side along x, except for vertical turns, where they stack along y.
        const int axis = turnType == TURN_VERTICAL ? 1 : 0;
        float origin[2] = {0.0f, 0.0f};
        int32_t c = 0, r = 0;
        for (KCPagesItem* item : items) {
            const float x = origin[0] + x0 + static_cast<float>(c) * stepX;
            const float y = origin[1] + y0 + static_cast<float>(r) * stepY;
            item->onMessage(MSG_ITEM_SET_POSITION, floatArg(x), floatArg(y), 0, nullptr);
            item->onMessage(MSG_ITEM_PLACED, 4, 0, 0, nullptr);
            // Fills a page row by row; after its last cell the next page starts one pageOffset
            // further along the turn axis, at the first cell again.
            if (++c >= columns) {
                c = 0;
                if (++r >= rows) {
                    r = 0;
                    origin[axis] += pageOffset[axis];
                }
            }
        }
    }
    // Runs even when nothing was placed, so a grid with no items or no cells still gets an empty
    // draw list.
    rebuildDrawList();
}

void KCPages::pageRange(int32_t page, size_t& first, size_t& last) const
{
    // An invalid page or a grid without cells gives the empty range [0, 0).
    first = last = 0;
    if (page < 0 || itemsPerPage < 1)
        return;
    // Computed in 64 bits and clamped to the item count: with 6 per page and 13 items, page 2 is
    // [12, 13) and page 5 is [13, 13).
    const uint64_t begin = static_cast<uint64_t>(page) * static_cast<uint64_t>(itemsPerPage);
    first = static_cast<size_t>(std::min<uint64_t>(begin, items.size()));
    last = static_cast<size_t>(std::min<uint64_t>(begin + static_cast<uint64_t>(itemsPerPage), items.size()));
}

void KCPages::rebuildDrawList()
{
    // Without currentPageOnly every item is drawn, so cards on the neighbouring pages stay visible
    // while a slide moves them into view.
    size_t first = 0, last = items.size();
    if (currentPageOnly)
        pageRange(currentPage, first, last);
    auto& lists = m_drawList.depthLists;
    lists.clear();
    for (size_t i = first; i < last; ++i) {
        const KCPagesItem* item = items[i];
        if (!item->gui)
            continue;
        const auto& own = item->gui->depthLists;
        // The merged lists grow to the deepest item, and each depth keeps the items' order, so
        // cards later in the list draw after earlier ones at the same depth.
        if (lists.size() < own.size())
            lists.resize(own.size());
        for (size_t depth = 0; depth < own.size(); ++depth)
            lists[depth].insert(lists[depth].end(), own[depth].begin(), own[depth].end());
    }
    m_drawList.groupByKey();
}

// ---- page indicator -------------------------------------------------------------------

void KCPages::setPageIndicator(KCGUI_PageNumber* indicator)
{
    // Clears the old widget's callback only when it is replaced by a different widget, so setting
    // the same widget again keeps it connected.
    if (m_pageIndicator && m_pageIndicator != indicator) {
        m_pageIndicator->pages->context = nullptr;
        m_pageIndicator->pages->pageChanged = nullptr;
    }
    m_pageIndicator = indicator;
    if (!indicator)
        return;
    indicator->pages->context = this;
    indicator->pages->pageChanged = &KCPages::onIndicatorChanged;
    // Pushes the current page count and visibility into the new widget at once.
    updatePageCount();
}

// A static trampoline for the widget's plain function pointer; `self` is the context set in
// setPageIndicator.
void KCPages::onIndicatorChanged(void* self)
{
    auto* pages = static_cast<KCPages*>(self);
    // While `enabled` is false, the widget's buttons change its own page but the list does not
    // turn.
    if (pages->m_pageIndicator && pages->enabled)
        pages->m_slideEffect.turnToPage(pages->m_pageIndicator->pages->currentPage);
}

void KCPages::showPageOnIndicator()
{
    if (!m_pageIndicator)
        return;
    m_pageIndicator->pages->currentPage = currentPage;
    m_pageIndicator->pages->indicator.currentPage = currentPage;
    m_pageIndicator->updateButtons();
}

void KCPages::onSlideStarted()
{
    if (delegate)
        delegate->onSlideStarted();
}

// Called by the slide effect when a turn settles. currentPage is stored first so the draw list,
// the delegate and the indicator below all see the new page.
void KCPages::onPageChanged(int32_t page)
{
    currentPage = page;
    if (currentPageOnly)
        rebuildDrawList();
    if (delegate)
        delegate->onPageChanged(page);
    showPageOnIndicator();
}

bool KCPages::nextPage()
{
    // Whether the turn happens, including past the last page, is left to the slide effect; its
    // result is returned as is.
    return m_slideEffect.turnToPage(currentPage + 1);
}

bool KCPages::previousPage()
{
    return m_slideEffect.turnToPage(currentPage - 1);
}

void KCPages::setPosition(float x, float y)
{
    transform.position[0] = x;
    transform.position[1] = y;
    transform.position[2] = 0.0f;
    // Rest positions depend on the list's position, so the slide effect must recompute them after
    // every move.
    m_slideEffect.rebuildRestPositions();
}

// ---- messages --------------------------------------------------------------------------

int32_t KCPages::onMessage(int32_t message, uint32_t arg1, uint32_t, uint32_t, void*)
{
    // The list answers as its items do (the textures: 1, done).
    if (message == MSG_TICK)
        return update();
    // Everything else (draw, pointer, textures) goes through the same switch the items use;
    // unknown messages answer 0.
    int32_t answer = 0;
    return answerPagedMessage(*this, message, arg1, answer) ? answer : 0;
}

void KCPages::draw()
{
    m_drawList.draw();
}

int32_t KCPages::update()
{
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->onMessage(MSG_TICK, 0, 0, 0, nullptr);
    // Items tick before the slide effect, every frame, whether or not the items are on the current
    // page.
    m_slideEffect.onMessage(MSG_TICK, 0, 0, 0, nullptr);
    return 1;
}

int32_t KCPages::onKeyDown(int32_t key)
{
    if (!isPointerKey(key))
        return 0;
    const uint32_t button = static_cast<uint32_t>(key);
    // The slide effect always sees the press first, whatever it answers, so a drag can start over
    // any card.
    m_slideEffect.onMessage(MSG_POINTER_DOWN, button, 0, 0, nullptr);
    size_t first = 0, last = 0;
    pageRange(currentPage, first, last);
    // Only items on the current page are asked; the first one that takes the press stops the
    // others from seeing it.
    for (size_t i = first; i < last && i < items.size(); ++i)
        if (items[i]->onMessage(MSG_POINTER_DOWN, button, 0, 0, nullptr) == RESULT_TAKEN)
            return RESULT_TAKEN;
    return 0;
}

int32_t KCPages::onKeyUp(int32_t key)
{
    if (!isPointerKey(key))
        return 0;
    const uint32_t button = static_cast<uint32_t>(key);
    // When the slide effect takes the release (it ends a drag), no item gets it, so a drag never
    // counts as a click.
    if (m_slideEffect.onMessage(MSG_POINTER_UP, button, 0, 0, nullptr) == RESULT_TAKEN)
        return 0;
    size_t first = 0, last = 0;
    pageRange(currentPage, first, last);
    for (size_t i = first; i < last && i < items.size(); ++i) {
        KCPagesItem* item = items[i];
        if (item->onMessage(MSG_POINTER_UP, button, 0, 0, nullptr) != RESULT_TAKEN)
            continue;
        // The delegate hears the click before the derived onItemClicked hook, and only the first
        // item that takes it is reported.
        if (delegate)
            delegate->onItemClick(item);
        onItemClicked(item);
        return 1;
    }
    return 0;
}

int32_t KCPages::onMouseMove()
{
    // Moves go to the slide effect unconditionally, then to the current page's items until one
    // takes them.
    m_slideEffect.onMessage(MSG_POINTER_MOVE, 0, 0, 0, nullptr);
    size_t first = 0, last = 0;
    pageRange(currentPage, first, last);
    for (size_t i = first; i < last && i < items.size(); ++i)
        if (items[i]->onMessage(MSG_POINTER_MOVE, 0, 0, 0, nullptr) == RESULT_TAKEN)
            return RESULT_TAKEN;
    return 0;
}

void KCPages::acquireTextures()
{
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->onMessage(MSG_ACQUIRE_TEXTURES, 0, 0, 0, nullptr);
    // After every item has its textures, all items are placed again and the draw list is rebuilt.
    placeItems();
}

void KCPages::releaseTextures()
{
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->onMessage(MSG_RELEASE_TEXTURES, 0, 0, 0, nullptr);
}

void KCPages::resetItems()
{
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->onMessage(MSG_ITEM_RESET, 0, 0, 0, nullptr);
}
