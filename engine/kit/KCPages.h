#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/kit/KCPagesItem.h"
#include "engine/kit/KCSlideEffect.h"
#include "engine/ui/KCGuiContainer.h"

namespace pugi {
class xml_node;
}
namespace KEV {
class KCGUI_PageNumber;
}
class KCLocalization;

// What a paged list asks of the window that shows it.
class KIPagesDelegate {
public:
    virtual ~KIPagesDelegate() = default;
    // The item of a card element, or null to let the list decide.
    virtual KCPagesItem* createItem(const pugi::xml_node& element, int32_t index)
    {
        (void)element;
        (void)index;
        return nullptr;
    }
    virtual void onItemClick(KCPagesItem* item) { (void)item; }
    virtual void onSlideStarted() {}
    virtual void onPageChanged(int32_t page) { (void)page; }
};

// A grid of cards split into pages, turned by dragging or by a page-number
// widget. It lives in a window's bot list and takes the window's messages:
// 1 tick, 2 draw, 47 press, 48 release, 49 move, 50 / 51 textures.
class KCPages : public KEV::KC_BASE, public KCSlideEffectDelegate {
public:
    enum : int32_t { TURN_HORIZONTAL = 0, TURN_VERTICAL = 1, TURN_MOMENTAL = 2 };

    KCPages();
    // Destroys the items still in the list.
    ~KCPages() override;
    KCPages(const KCPages&) = delete;
    KCPages& operator=(const KCPages&) = delete;

    // ---- virtual operations ------------------------------------------------------
    // lives as long as its window; its slide and items ask for themselves.
    bool movesPicture() const override { return false; }
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;
    virtual void draw();
    // Message 1 to every item, then to the slide effect; 1.
    virtual int32_t update();
    // Keys 1 and 2 only. 1 when an item was clicked, else 0.
    virtual int32_t onKeyUp(int32_t key);
    // Keys 1 and 2 only. -109 when an item of the current page took it.
    virtual int32_t onKeyDown(int32_t key);
    virtual int32_t onMouseMove();
    // Reads a grid description and makes an item of each child element.
    virtual void load(const pugi::xml_node& element, const KCLocalization* table);
    // The description resource's first element, without a string table; a
    // missing resource is the fatal load error.
    virtual void loadFile(const std::string& resourceName);
    virtual void resetItems();
    // Every item's textures; acquiring then places the items.
    virtual void acquireTextures();
    virtual void releaseTextures();
    virtual bool nextPage();
    virtual bool previousPage();
    virtual void setPosition(float x, float y);
    // The hook of derived grids: the item of a card element, or null.
    virtual KCPagesItem* createItem(const pugi::xml_node& element, int32_t index);
    virtual void onItemClicked(KCPagesItem* item);

    // ---- slide effect delegate ---------------------------------------------------
    void onSlideStarted() override;
    void onPageChanged(int32_t page) override;

    // ---- list ----------------------------------------------------------------------
    // Keeps the indicator (not owned), gives it the page count and lets its
    // buttons turn the pages while the list is enabled; null detaches.
    void setPageIndicator(KEV::KCGUI_PageNumber* indicator);
    // Hangs the item under the list, appends it (the list owns it from now
    // on, until removeItem), recounts the pages and rebuilds the draw list.
    void appendItem(KCPagesItem* item);
    // Takes the item out of the list without destroying it; false for null
    // or an item not in the list.
    bool removeItem(KCPagesItem* item);
    // Items per page, page count, the slide effect's pages and the indicator.
    void updatePageCount();
    // Places every item on its page and cell, then rebuilds the draw list.
    void placeItems();
    void rebuildDrawList();
    // The range [first, last) of the items on a page.
    void pageRange(int32_t page, size_t& first, size_t& last) const;

    KCSlideEffect& slideEffect() { return m_slideEffect; }

    int32_t turnType = TURN_HORIZONTAL;
    float turnSpeed = 0.0f;
    float turnTime = 0.0f;
    float pageOffset[2] = {1024.0f, 768.0f};
    KEV::KS_TRANSFORM3_AUTO transform;
    int32_t currentPage = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t intervalX = 0;
    int32_t intervalY = 0;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    int32_t itemsPerPage = 0;
    int32_t pageCount = 0;
    std::deque<KCPagesItem*> items;
    KIPagesDelegate* delegate = nullptr;
    // Only the current page's cards are drawn.
    bool currentPageOnly = false;
    // The page-number widget turns pages only while set.
    bool enabled = true;

protected:
    // The string table of the load in progress (null outside a load).
    const KCLocalization* stringTable() const { return m_stringTable; }

private:
    static void onIndicatorChanged(void* self);
    void setColumnsRows(int32_t newColumns, int32_t newRows);
    void showPageOnIndicator();

    KCSlideEffect m_slideEffect;
    KCGuiContainer m_drawList;
    KEV::KCGUI_PageNumber* m_pageIndicator = nullptr;
    const KCLocalization* m_stringTable = nullptr;
};
