/*
 * Gtest cases that drive a KCPages grid through the PagesFixture helpers and check the grid's
 * observable state after each step. The helpers build grids from attribute strings, generate
 * cards, and feed it ticks, presses, moves and releases, with a fixture clock between them. They
 * check page arithmetic, card placement, description parsing, where items come from, message
 * results, drag-and-release page turns, click routing, the page indicator link, the draw list, and
 * turning under a parent transform. Many tests call settle so a started page move reaches its rest
 * position before the grid state is read.
 */
#include "PagesFixture.h"

#include <functional>

#include "engine/ui/KCGUI_PageNumber.h"

using namespace KEV;
using pagestest::cards;
using pagestest::PagesTest;
using pagestest::RecordingDelegate;

namespace {

// One cell per page, centred on the 1024 x 768 screen, with a slide rectangle covering the whole
// screen, so any press on the screen can start a horizontal drag.
const char* const kDragGrid =
    R"(cols="1" rows="1" turn_type="SLIDE_HORIZONTAL" pos="512 384" slide_rect="0 0 1024 768")";


// A card that counts what reaches it.
struct CountingItem : KCPagesItem {
    // Counting ticks and resets lets a test see that the grid forwards both to custom items as
    // well as to its default ones.
    void tick() override { ++ticks; }
    void reset() override { ++resets; }
    int ticks = 0;
    int resets = 0;
};

// A widget that counts its draws.
struct CountingWidget : KC_GUI_OBJECT {
    // The counter is shared by pointer, so every widget in a card hierarchy adds to one total that
    // the test resets between draws.
    CountingWidget(int32_t id, int* counter) : KC_GUI_OBJECT(id), count(counter) {}
    void draw() override { ++*count; }
    int* count;
};

} // namespace

class KCPagesGridTest : public PagesTest {
protected:
    // Ticks in 0.1 s frames until the slide effect stops moving. The 50-frame cap (5 s of
    // simulated time) keeps a move that never finishes from hanging the test. The frame count is
    // returned, although no test here reads it.
    int settle(KCPages& pages)
    {
        int frames = 0;
        while (pages.slideEffect().moving() && frames < 50) {
            tick(pages, 0.1f);
            ++frames;
        }
        return frames;
    }
};

// Page count is the item count divided by cols x rows, rounded up: 7 / 4 gives 2 and 9 / 4 gives
// 3. The slide effect's page count and its number of rest positions must match it.
TEST_F(KCPagesGridTest, PageCountFollowsItemsColumnsAndRows)
{
    struct Case {
        int items;
        const char* attributes;
        int perPage;
        int pages;
    } const cases[] = {
        {7, R"(cols="2" rows="2")", 4, 2},
        {8, R"(cols="2" rows="2")", 4, 2},
        {9, R"(cols="2" rows="2")", 4, 3},
        {0, R"(cols="2" rows="2")", 4, 0},
        {5, R"(cols="3" rows="1")", 3, 2},
        // No whole cell: no pages, nothing divided by zero, nothing placed.
        {5, R"(cols="0" rows="3")", 0, 0},
        {5, R"(cols="-2" rows="-2")", 0, 0},
        {5, R"(rows="4")", 0, 0},
    };
    // A missing, zero or negative column or row count gives zero cells per page, so there are no
    // pages, no rest positions and no division.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + c.attributes);
        auto pages = grid(c.attributes, cards(c.items));
        EXPECT_EQ(pages->items.size(), static_cast<size_t>(c.items));
        EXPECT_EQ(pages->itemsPerPage, c.perPage);
        EXPECT_EQ(pages->pageCount, c.pages);
        EXPECT_EQ(pages->slideEffect().pageCount, c.pages);
        EXPECT_EQ(pages->slideEffect().restPositions.size(), static_cast<size_t>(c.pages));
        pages->acquireTextures();  // places the items: never divides by the cell count
    }
}

// The grid is 2 x 100 + 10 = 210 wide and 2 x 50 + 20 = 120 high. Cell centres are measured from
// the grid's centre, so card 0 sits at -105 + 50 = -55, -60 + 25 = -35. A later page adds one page
// offset: 1024 - 55 = 969 horizontally and 768 - 35 = 733 vertically.
TEST_F(KCPagesGridTest, ItemsArePlacedByCellAndPage)
{
    struct Case {
        const char* turnType;
        size_t item;
        float x, y;
    } const cases[] = {
        // 2 x 2 cells of 100 x 50, intervals 10 and 20: the grid is 210 x 120.
        {"SLIDE_HORIZONTAL", 0, -55.0f, -35.0f},
        {"SLIDE_HORIZONTAL", 1, 55.0f, -35.0f},
        {"SLIDE_HORIZONTAL", 2, -55.0f, 35.0f},
        {"SLIDE_HORIZONTAL", 3, 55.0f, 35.0f},
        {"SLIDE_HORIZONTAL", 4, 969.0f, -35.0f},  // next page, one offset along x
        {"MOMENTAL", 5, 1079.0f, -35.0f},
        {"SLIDE_VERTICAL", 4, -55.0f, 733.0f},    // next page, one offset along y
        {"SLIDE_VERTICAL", 3, 55.0f, 35.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.turnType) + " item " + std::to_string(c.item));
        auto pages = grid(std::string(R"(cols="2" rows="2" interval_x="10" interval_y="20" )") +
                              "turn_type=\"" + c.turnType + "\"",
                          cards(6));
        pages->acquireTextures();
        EXPECT_EQ(pages->gridWidth, 210);
        EXPECT_EQ(pages->gridHeight, 120);
        const KCPagesItem& item = *pages->items[c.item];
        EXPECT_FLOAT_EQ(item.transform.position[0], c.x);
        EXPECT_FLOAT_EQ(item.transform.position[1], c.y);
        // Each card's transform hangs under the grid's, and the card's GUI root hangs under the
        // card. Moving the grid therefore moves every card and its widgets.
        EXPECT_EQ(item.transform.parent, &pages->transform);
        EXPECT_EQ(item.gui->root->transform->parent, &item.transform);
    }
}

// Checks how the description attributes map onto grid and slide-effect fields, including defaults
// and unrecognised values.
TEST_F(KCPagesGridTest, DescriptionKeys)
{
    auto pages = grid(R"(turn_speed="300" pos="100 200")", "");
    EXPECT_FLOAT_EQ(pages->turnSpeed, 300.0f);
    EXPECT_FLOAT_EQ(pages->transform.position[0], 100.0f);
    EXPECT_FLOAT_EQ(pages->transform.position[1], 200.0f);
    // Without "turn_offset" a page is one game screen away.
    EXPECT_FLOAT_EQ(pages->slideEffect().pageOffset[0], 1024.0f);
    EXPECT_FLOAT_EQ(pages->slideEffect().pageOffset[1], 768.0f);
    // Without "slide_rect" the rectangle is empty.
    EXPECT_EQ(pages->slideEffect().rectRight, 0.0f);

    // When turn_time is given, turnSpeed is cleared to 0 even though turn_speed is also present.
    load(*pages, R"(turn_speed="300" turn_time="0.5" turn_offset="800 600")", "");
    EXPECT_FLOAT_EQ(pages->turnTime, 0.5f);
    EXPECT_FLOAT_EQ(pages->turnSpeed, 0.0f);
    EXPECT_FLOAT_EQ(pages->slideEffect().pageOffset[0], 800.0f);
    EXPECT_FLOAT_EQ(pages->slideEffect().pageOffset[1], 600.0f);

    // In rectangle 10 20 410 220, horizontal thresholds lie a quarter width inside each side (10 +
    // 100, 410 - 100). Vertical thresholds both lie at the middle height, 120. Type names are
    // case-sensitive: any other text, including the lowercase name, falls back to type 2.
    struct TypeCase {
        const char* text;
        int32_t type;
        float thresholds[4];  // left, top, right, bottom for the rectangle 10 20 410 220
    } const types[] = {
        {"SLIDE_HORIZONTAL", 0, {110.0f, 20.0f, 310.0f, 220.0f}},
        {"SLIDE_VERTICAL", 1, {10.0f, 120.0f, 410.0f, 120.0f}},
        {"MOMENTAL", 2, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"slide_horizontal", 2, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const TypeCase& t : types) {
        SCOPED_TRACE(t.text);
        auto typed = grid(std::string("slide_rect=\"10 20 410 220\" turn_type=\"") + t.text + "\"", "");
        const KCSlideEffect& slide = typed->slideEffect();
        EXPECT_EQ(typed->turnType, t.type);
        EXPECT_EQ(slide.type, t.type);
        EXPECT_FLOAT_EQ(slide.leftThreshold, t.thresholds[0]);
        EXPECT_FLOAT_EQ(slide.topThreshold, t.thresholds[1]);
        EXPECT_FLOAT_EQ(slide.rightThreshold, t.thresholds[2]);
        EXPECT_FLOAT_EQ(slide.bottomThreshold, t.thresholds[3]);
    }
    // Fewer than four numbers leave the rectangle as it was.
    auto shortRect = grid(R"(slide_rect="1 2 3")", "");
    // These values are what the rectangle holds before any slide_rect is applied.
    EXPECT_FLOAT_EQ(shortRect->slideEffect().rectLeft, 412.0f);
    EXPECT_FLOAT_EQ(shortRect->slideEffect().rectBottom, 484.0f);
}

// A delegate's nullptr drops the element, and the next element reuses its index, giving the asked
// list 0, 1, 1. Comment nodes are not offered to the delegate at all.
TEST_F(KCPagesGridTest, ItemsComeFromTheDelegateOrTheGridsHook)
{
    struct Maker : RecordingDelegate {
        KCPagesItem* createItem(const pugi::xml_node& element, int32_t index) override
        {
            asked.push_back(index);
            if (std::string(element.name()) == "skip")
                return nullptr;
            return new KCPagesItem(element, index, nullptr);
        }
        std::vector<int32_t> asked;
    } maker;
    KCPages own;
    own.delegate = &maker;
    load(own, R"(cols="2" rows="1")", "<a size=\"5 6\"/><skip/><!-- note --><b/>");
    auto* pages = &own;
    EXPECT_EQ(maker.asked, (std::vector<int32_t>{0, 1, 1}));
    ASSERT_EQ(pages->items.size(), 2u);
    EXPECT_EQ(pages->items[0]->index, 0);
    EXPECT_EQ(pages->items[0]->width, 5);
    EXPECT_EQ(pages->items[0]->height, 6);
    EXPECT_EQ(pages->items[1]->index, 1);
    // The delegate's item is built without a GUI, so gui stays null.
    EXPECT_EQ(pages->items[0]->gui, nullptr);

    // The grid's own hook behaves differently from a delegate. When it returns nullptr, the grid
    // builds a default item from the element, with property params read into properties. Only
    // "special" gets the custom type.
    struct Hooked : KCPages {
        KCPagesItem* createItem(const pugi::xml_node& element, int32_t) override
        {
            return std::string(element.name()) == "special" ? new CountingItem() : nullptr;
        }
    } hooked;
    load(hooked, "", R"(<plain><property><param key="k" value="v"/></property></plain><special/>)");
    ASSERT_EQ(hooked.items.size(), 2u);
    EXPECT_EQ(hooked.items[0]->index, 0);
    EXPECT_EQ(hooked.items[0]->properties.getString("k"), "v");
    EXPECT_NE(dynamic_cast<CountingItem*>(hooked.items[1]), nullptr);

    // Every item ticks with the grid and resets with it.
    hooked.onMessage(MSG_TICK, 0, 0, 0, nullptr);
    hooked.resetItems();
    EXPECT_EQ(static_cast<CountingItem*>(hooked.items[1])->ticks, 1);
    EXPECT_EQ(static_cast<CountingItem*>(hooked.items[1])->resets, 1);

    // Removing hands the item back without destroying it.
    KCPagesItem* taken = hooked.items[1];
    EXPECT_TRUE(hooked.removeItem(taken));
    EXPECT_FALSE(hooked.removeItem(taken));
    EXPECT_FALSE(hooked.removeItem(nullptr));
    EXPECT_EQ(hooked.items.size(), 1u);
    delete taken;
}

// The list and its cards answer the messages they share alike: the draw
// with 0, the textures with 1 (done), the list's tick with its update's 1,
// a card's with 0, and what neither takes with 0.
TEST_F(KCPagesGridTest, TheListAndItsCardsAnswerTheirMessagesAlike)
{
    // One card, so the card's answers can be compared with the list's for each message.
    KCPages pages;
    load(pages, R"(cols="1" rows="1")", "<a size=\"5 6\"/>");
    ASSERT_EQ(pages.items.size(), 1u);
    KCPagesItem& card = *pages.items[0];
    struct Case {
        int32_t message;
        int32_t list;
        int32_t item;
    } const cases[] = {
        {MSG_TICK, 1, 0},
        {MSG_DRAW, 0, 0},
        {MSG_ACQUIRE_TEXTURES, 1, 1},
        {MSG_RELEASE_TEXTURES, 1, 1},
        {MSG_FINISH, 0, 0},
    };
    // SCOPED_TRACE tags failures with the numeric message id so a failing row can be identified.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(pages.onMessage(c.message, 0, 0, 0, nullptr), c.list);
        EXPECT_EQ(card.onMessage(c.message, 0, 0, 0, nullptr), c.item);
    }
}

// With pos 512 and page offset 1024, a drag moves the grid by toX - fromX, and page p rests at 512
// - 1024p. A quick flick turns by direction, but never before the first page. A slow drag turns
// only when it ends past a threshold (256 or 768 for this rectangle). A 50-unit quick move is too
// short to turn.
TEST_F(KCPagesGridTest, ReleaseAfterADragTurnsSnapsOrStays)
{
    struct Case {
        const char* name;
        int fromX, toX;
        uint32_t heldMs;
        int32_t page;
    } const cases[] = {
        {"quick flick left", 600, 450, 200, 1},
        {"quick flick right on the first page snaps back", 450, 600, 200, 0},
        {"slow drag ending between the thresholds", 600, 450, 1000, 0},
        {"slow drag ending left of the left threshold", 400, 200, 1000, 1},
        {"slow drag ending right of the right threshold", 700, 900, 1000, 0},
        {"short quick move", 600, 550, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDelegate delegate;
        auto pages = grid(kDragGrid, cards(3), &delegate);
        // The press itself returns 0 and already tells the delegate a slide began, before any
        // move.
        EXPECT_EQ(down(*pages, c.fromX, 384), 0);
        EXPECT_EQ(delegate.slides, 1);
        // A midpoint move comes first so the drag has an intermediate step before its end.
        EXPECT_EQ(moveTo(*pages, (c.fromX + c.toX) / 2, 384), 0);
        EXPECT_EQ(moveTo(*pages, c.toX, 384), 0);
        EXPECT_FLOAT_EQ(pages->transform.position[0], static_cast<float>(512 + c.toX - c.fromX));
        clock.advance(c.heldMs);
        EXPECT_EQ(up(*pages), 0);  // a drag, not a click
        EXPECT_TRUE(delegate.clicks.empty());
        // Every release ends with one pageChanged report, even when the grid snaps back to the
        // page it was on.
        settle(*pages);
        EXPECT_EQ(pages->currentPage, c.page);
        EXPECT_EQ(delegate.pages, (std::vector<int32_t>{c.page}));
        EXPECT_FLOAT_EQ(pages->transform.position[0], 512.0f - 1024.0f * static_cast<float>(c.page));
    }
}

// The move is linear in time. After five 0.1 s frames (0.5 s) the grid has not arrived. The sixth
// frame passes 0.583 s, lands exactly on -512, and only then commits currentPage and notifies the
// delegate.
TEST_F(KCPagesGridTest, PageMoveRunsFrameByFrame)
{
    RecordingDelegate delegate;
    auto pages = grid(kDragGrid, cards(3), &delegate);
    down(*pages, 600, 384);
    moveTo(*pages, 450, 384);
    up(*pages);
    // From 362 to -512: 874 units at 1500 per second, 0.583 s.
    float previous = pages->transform.position[0];
    EXPECT_FLOAT_EQ(previous, 362.0f);
    for (int frame = 1; frame <= 5; ++frame) {
        tick(*pages, 0.1f);
        const float x = pages->transform.position[0];
        EXPECT_NEAR(x, 362.0f - 874.0f * (0.1f * static_cast<float>(frame)) / (874.0f / 1500.0f), 0.01f);
        EXPECT_LT(x, previous);
        previous = x;
        EXPECT_EQ(pages->currentPage, 0);
    }
    tick(*pages, 0.1f);
    EXPECT_FLOAT_EQ(pages->transform.position[0], -512.0f);
    EXPECT_EQ(pages->currentPage, 1);
    EXPECT_EQ(delegate.pages, (std::vector<int32_t>{1}));
    EXPECT_FALSE(pages->slideEffect().moving());

    // Pages outside the grid are refused; the buttons' turns run the same way.
    EXPECT_TRUE(pages->nextPage());
    settle(*pages);
    EXPECT_EQ(pages->currentPage, 2);
    EXPECT_FALSE(pages->nextPage());
    EXPECT_TRUE(pages->previousPage());
    settle(*pages);
    EXPECT_EQ(delegate.pages, (std::vector<int32_t>{1, 2, 1}));
}

// A move of 3 units still counts as a click and the release returns 1. A move of 4 becomes a drag,
// so the release returns 0 and no click is sent. A press outside the slide rectangle, or with no
// rectangle at all, never starts a drag, so even a 50-unit move still clicks the card.
TEST_F(KCPagesGridTest, ClicksReachTheDelegateUnlessTheReleaseEndedADrag)
{
    struct Case {
        const char* attributes;
        int moveBy;
        int32_t result;
        bool clicked;
    } const cases[] = {
        {kDragGrid, 3, 1, true},
        {kDragGrid, 4, 0, false},
        {kDragGrid, 0, 1, true},
        // The press lies outside the rectangle: no drag, the card still gets it.
        {R"(cols="1" rows="1" pos="512 384" slide_rect="0 0 100 100")", 50, 1, true},
        // No rectangle at all: never a drag.
        {R"(cols="1" rows="1" pos="512 384")", 50, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " by " + std::to_string(c.moveBy));
        RecordingDelegate delegate;
        auto pages = grid(c.attributes, cards(3), &delegate);
        EXPECT_EQ(down(*pages, 512, 384), 0);
        moveTo(*pages, 512 + c.moveBy, 384);
        EXPECT_EQ(up(*pages), c.result);
        EXPECT_EQ(delegate.clicks.size(), c.clicked ? 1u : 0u);
        if (c.clicked) {
            EXPECT_EQ(delegate.clicks[0], pages->items[0]);
        }
        settle(*pages);
        EXPECT_EQ(pages->currentPage, 0);
    }
}

TEST_F(KCPagesGridTest, OnlyTheCurrentPagesCardsTakeInput)
{
    RecordingDelegate delegate;
    // Two cards per page: card 0 and card 1 share page 0, and card 2 starts page 1.
    auto pages = grid(R"(cols="2" rows="1" pos="512 384")", cards(3), &delegate);
    pages->acquireTextures();
    // Card 1 spans x 512 to 612 on page 0; card 2 spans 412 to 512 on page 1.
    struct Case {
        // Hit edges are inclusive at 612 and 409 and exclusive one unit beyond. Both mouse buttons
        // click, but keyboard keys do not.
        int x, y, key;
        int32_t result;
    } const cases[] = {
        {562, 384, KCKey::LeftButton, 1},   // card 1
        {612, 409, KCKey::LeftButton, 1},   // its lower right corner
        {613, 384, KCKey::LeftButton, 0},   // just past it
        {562, 410, KCKey::LeftButton, 0},   // just below it
        {562, 384, KCKey::RightButton, 1},  // the right button clicks too
        {562, 384, KCKey::Enter, 0},        // other keys do not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " key " + std::to_string(c.key));
        delegate.clicks.clear();
        down(*pages, c.x, c.y, c.key);
        EXPECT_EQ(up(*pages, c.key), c.result);
        if (c.result == 1) {
            EXPECT_EQ(delegate.clicks, (std::vector<KCPagesItem*>{pages->items[1]}));
        }
    }
    // After turning, x 462 falls on card 2, the only card on page 1.
    pages->nextPage();
    settle(*pages);
    ASSERT_EQ(pages->currentPage, 1);
    down(*pages, 462, 384);
    EXPECT_EQ(up(*pages), 1);
    EXPECT_EQ(delegate.clicks.back(), pages->items[2]);
}

// A MOMENTAL grid ignores drags entirely: it reports no slide and does not move.
TEST_F(KCPagesGridTest, MomentalAndVerticalGridsTurnOnlyWhenAsked)
{
    RecordingDelegate delegate;
    auto momental = grid(R"(cols="1" rows="1" turn_type="MOMENTAL" slide_rect="0 0 1024 768")",
                         cards(2), &delegate);
    down(*momental, 600, 384);
    moveTo(*momental, 300, 384);
    up(*momental);
    EXPECT_EQ(delegate.slides, 0);
    EXPECT_FLOAT_EQ(momental->transform.position[0], 0.0f);
    EXPECT_TRUE(momental->nextPage());
    // Even with a zero time step, the first tick completes a MOMENTAL turn and commits the page.
    tick(*momental, 0.0f);  // at once: the first frame ends the move
    EXPECT_EQ(momental->currentPage, 1);
    EXPECT_FLOAT_EQ(momental->transform.position[0], -1024.0f);

    // Vertical pages are stacked downwards, and so are their rest places.
    auto vertical = grid(R"(cols="1" rows="1" turn_type="SLIDE_VERTICAL" slide_rect="0 0 1024 768")",
                         cards(2));
    // A vertical drag moves y by the drag distance, but the release only snaps back. Turning
    // happens only through nextPage, which moves y by one page height.
    down(*vertical, 500, 400);
    moveTo(*vertical, 500, 200);
    EXPECT_FLOAT_EQ(vertical->transform.position[1], -200.0f);
    up(*vertical);
    settle(*vertical);
    EXPECT_EQ(vertical->currentPage, 0);  // a release never turns a vertical grid
    EXPECT_FLOAT_EQ(vertical->transform.position[1], 0.0f);
    EXPECT_TRUE(vertical->nextPage());
    settle(*vertical);
    EXPECT_EQ(vertical->currentPage, 1);
    EXPECT_FLOAT_EQ(vertical->transform.position[0], 0.0f);
    EXPECT_FLOAT_EQ(vertical->transform.position[1], -768.0f);
}

// The indicator and grid are linked both ways. The grid pushes its page count, visibility and
// current page into the widget. The widget's pageChanged callback, called with its context, turns
// the grid.
TEST_F(KCPagesGridTest, PageIndicatorFollowsAndTurnsTheGrid)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<PAGE_NUMBER ID="9"><BUTTONS><P ID="1"/><N ID="2"/></BUTTONS></PAGE_NUMBER>)"));
    KCGUI_PageNumber indicator(doc.document_element());
    {
        // The grid is scoped so the test can check afterwards that destroying it unlinks the
        // widget's callback.
        auto pages = grid(R"(cols="1" rows="1")", cards(3));
        pages->setPageIndicator(&indicator);
        EXPECT_EQ(indicator.pages->pageCount, 3);
        EXPECT_TRUE(indicator.visible);

        // The widget's next button moved it to page 1.
        indicator.pages->currentPage = 1;
        // Simulates the indicator's next button by setting its page and calling the callback, as
        // the widget would.
        indicator.pages->pageChanged(indicator.pages->context);
        settle(*pages);
        EXPECT_EQ(pages->currentPage, 1);
        EXPECT_EQ(indicator.pages->indicator.currentPage, 1);

        // A disabled grid does not follow its indicator.
        pages->enabled = false;
        indicator.pages->currentPage = 2;
        indicator.pages->pageChanged(indicator.pages->context);
        EXPECT_FALSE(pages->slideEffect().moving());
        pages->enabled = true;

        // A drag's turn shows on the indicator.
        pages->previousPage();
        settle(*pages);
        EXPECT_EQ(indicator.pages->currentPage, 0);

        // One page or none hides the indicator.
        delete pages->items.back();
        pages->items.pop_back();
        delete pages->items.back();
        pages->items.pop_back();
        pages->updatePageCount();
        EXPECT_EQ(indicator.pages->pageCount, 1);
        EXPECT_FALSE(indicator.visible);
    }
    // The grid is gone: the widget no longer calls it.
    EXPECT_EQ(indicator.pages->pageChanged, nullptr);
}

// Five cards, two per page, give three pages, and each card draws two counting widgets. All pages
// give 10 draws, and the current page alone gives 4. Hiding widget 10 on card 0 also drops its
// child, leaving 2. The last page holds only card 4, giving 2. All pages again give 10 minus the
// hidden card's 2, which is 8.
TEST_F(KCPagesGridTest, DrawListHoldsEveryCardOrTheCurrentPagesOnly)
{
    KCPages pages;
    load(pages, R"(cols="1" rows="2")", "");
    int draws = 0;
    for (int i = 0; i < 5; ++i) {
        auto* item = new KCPagesItem();
        item->width = 100;
        item->height = 50;
        item->gui = std::make_unique<KCGuiContainer>();
        KC_GUI_OBJECT* card = item->gui->root->attach(std::make_unique<CountingWidget>(10, &draws));
        card->attach(std::make_unique<CountingWidget>(11, &draws));
        item->gui->rebuild();
        pages.appendItem(item);
    }
    ASSERT_EQ(pages.pageCount, 3);
    struct Step {
        const char* name;
        std::function<void()> action;
        int draws;
    } const steps[] = {
        {"all pages", [] {}, 10},
        {"current page only", [&] { pages.currentPageOnly = true; pages.placeItems(); }, 4},
        {"a card hidden", [&] { pages.items[0]->setState(10, false); }, 2},
        {"last page", [&] { pages.currentPage = 2; pages.rebuildDrawList(); }, 2},
        {"all pages again", [&] { pages.currentPageOnly = false; pages.placeItems(); }, 8},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        draws = 0;
        pages.onMessage(MSG_DRAW, 0, 0, 0, nullptr);
        EXPECT_EQ(draws, step.draws);
    }
}

TEST_F(KCPagesGridTest, AGridUnderAWindowTurnsInItsOwnFrame)
{
    // The window shifts everything by 512, 384, so the grid's own position and rest places stay
    // relative to the window.
    KS_TRANSFORM3_AUTO window;
    window.position[0] = 512.0f;
    window.position[1] = 384.0f;
    auto pages = grid(R"(cols="1" rows="1")", cards(2));
    // The parent must be linked before setPosition and placeItems so that rest places are computed
    // in the window's frame. After the turn, the grid's local x is 10 - 1024, and card 1's
    // absolute x is 512 + (10 - 1024) + 1024 = 522.
    pages->transform.parent = &window;  // linked, then placed: the rest places know the window
    pages->setPosition(10.0f, 20.0f);
    pages->placeItems();
    EXPECT_TRUE(pages->nextPage());
    settle(*pages);
    EXPECT_FLOAT_EQ(pages->transform.position[0], 10.0f - 1024.0f);
    EXPECT_FLOAT_EQ(pages->transform.position[1], 20.0f);
    EXPECT_EQ(pages->transform.parent, &window);
    EXPECT_FLOAT_EQ(pages->items[1]->transform.getAbsolute().position[0], 10.0f + 512.0f);
}
