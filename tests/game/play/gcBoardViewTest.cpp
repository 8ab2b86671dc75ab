// What the board view submits to a recording renderer for the 10 x 10 board
// of the layout example (it spans 359..665 by 247..553), and how it follows
// the board events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "BoardViewFixture.h"
#include "engine/core/KCResourceManager.h"
#include "game/play/gcBoardEvent.h"
#include "support/ResourceSandbox.h"
#include "tests/engine/ui/WidgetRig.h"

namespace {

// The extent of one drawn quad in game pixels (rotated quads included).
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    float u = 0, v = 0;  // the largest texture coordinates
    uint32_t color = 0;
    float centreX() const { return (left + right) * 0.5f; }
    float centreY() const { return (top + bottom) * 0.5f; }
};

class BoardViewTest : public ::testing::Test {
protected:
    // Every quad drawn since the last call, in order, with its texture.
    std::vector<std::pair<uint32_t, Box>> take()
    {
        std::vector<std::pair<uint32_t, Box>> out;
        for (const w2test::DrawnQuad& q : w2test::drawnQuads(screen)) {
            Box b{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y, 0, 0, q.v[0].color};
            for (const KCVertex& v : q.v) {
                b.left = std::min(b.left, v.x);
                b.right = std::max(b.right, v.x);
                b.top = std::min(b.top, v.y);
                b.bottom = std::max(b.bottom, v.y);
                b.u = std::max(b.u, v.u);
                b.v = std::max(b.v, v.v);
            }
            out.emplace_back(q.texture, b);
        }
        screen.forget();
        return out;
    }
    // The quads drawn with a sprite's texture since the last call.
    std::vector<Box> drawnWith(const KEV::G_SPRITE& sprite)
    {
        std::vector<Box> out;
        for (const auto& [texture, box] : take())
            if (texture == sprite.texture->id)
                out.push_back(box);
        return out;
    }
    // Where the board shows its lines before cell `i` of a row (across) or
    // a column, from the board's corner: in the middle between the cell and
    // the one before it (or the board's edge), or after the last cell.
    std::vector<float> boardLines(bool across, const std::vector<int>& boundaries)
    {
        const gcBoardLayout& l = vb.board.layout;
        const float corner = across ? l.left : l.top;
        const float end = corner + float(across ? l.width : l.height);
        const int count = across ? l.cols : l.rows;
        auto start = [&](int i) { return across ? vb.board.cell(i, 0)->left : vb.board.cell(0, i)->top; };
        auto finish = [&](int i) { return start(i) + float(across ? l.elW : l.elH); };
        std::vector<float> out;
        for (int i : boundaries) {
            const float before = i == 0 ? corner : finish(i - 1);
            const float after = i == count ? end : start(i);
            out.push_back((before + after) * 0.5f - corner);
        }
        return out;
    }
    static std::vector<float> centresX(const std::vector<Box>& boxes)
    {
        std::vector<float> out;
        for (const Box& b : boxes)
            out.push_back(b.centreX());
        return out;
    }
    int refs(const std::string& name)
    {
        KCResource* r = vb.board.sandbox->manager().getByName(name);
        return r ? r->refCount : -1;
    }
    void post(int32_t id) { gcPost(&vb.board.hub, id); }
    void postWrong() { gcPostCell(&vb.board.hub, CELL_OPENED_WRONG, vb.board.cell(0, 0)); }
    // Opens one cell with a tool through a stroke and lets it reveal.
    void openCell(int c, int r, GEElement::Type tool)
    {
        gcProcess& process = vb.board.process;
        ASSERT_TRUE(process.beginSelection(tool, c, r, false));
        ASSERT_TRUE(process.openSelection(tool, false));
        for (int i = 0; i < 4 && !vb.board.cell(c, r)->opened; ++i)
            vb.step(0.0625f);
        ASSERT_TRUE(vb.board.cell(c, r)->opened);
    }

    w2test::Recorder screen;
    viewtest::ViewBoard vb;
    gcBoardView& view = vb.view;
};

TEST_F(BoardViewTest, InitNeedsEveryPartOfTheDocument)
{
    struct Case {
        const char* without;
        const char* grid;
        bool ok;
    };
    const Case cases[] = {
        {"", "5 1", true},
        {"error_panel/background", "5 1", true},  // optional
        {"border", "5 1", false},
        {"left_ear", "5 1", false},
        {"up_ear", "5 1", false},
        {"left_ear/stick", "5 1", false},
        {"up_ear/stickBlock", "5 1", false},
        {"up_ear/background", "5 1", false},
        {"highlight", "5 1", false},
        {"highlight@vertical", "5 1", false},
        {"highlight@horisontal", "5 1", false},
        {"highlight@shift", "5 1", false},
        {"error_panel", "5 1", false},
        {"error_panel@pos", "5 1", false},
        {"error_panel@grid", "5 1", false},
        {"error_panel@interval", "5 1", false},
        {"error_panel@ping", "5 1", false},
        {"error_panel/sprite", "5 1", false},
        {"error_panel/sprite_lock", "5 1", false},
        {"tokkari", "5 1", false},
        {"tokkari@fntName", "5 1", false},
        {"tokkari@pos", "5 1", false},
        // A grid without slots cannot place a mark.
        {"", "0 1", false},
        {"", "5 0", false},
        {"", "-2 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.without) + " grid " + c.grid);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(viewtest::ambientXml(c.without, c.grid).c_str()));
        EXPECT_EQ(view.init(doc.document_element()), c.ok);
        EXPECT_EQ(view.coins.shown, c.ok);
    }
    EXPECT_FALSE(view.init(pugi::xml_node()));
}

TEST_F(BoardViewTest, ReadsTheLooksDocument)
{
    ASSERT_TRUE(vb.start());
    EXPECT_EQ(view.leftEar.size, 120);
    EXPECT_EQ(view.upEar.size, 160);  // no "size": 160
    EXPECT_EQ(view.highlight.shiftX, 120);
    EXPECT_EQ(view.highlight.shiftY, 160);
    EXPECT_FLOAT_EQ(view.errors.posX, 400.0f);
    EXPECT_FLOAT_EQ(view.errors.posY, 620.0f);
    EXPECT_EQ(view.errors.slotsAcross, 5);
    EXPECT_EQ(view.errors.slotRows, 1);
    EXPECT_EQ(view.errors.intervalX, 30);
    EXPECT_FLOAT_EQ(view.errors.ping, 0.5f);
    EXPECT_TRUE(view.errors.background);
    EXPECT_TRUE(view.coins.shown);
    EXPECT_EQ(view.coins.style.font, vb.fonts.find("digits"));
    EXPECT_EQ(view.coins.style.color, 0xFF2060C0u);
}

TEST_F(BoardViewTest, FrameIsCentredOnTheBoardAndSizedToIt)
{
    ASSERT_TRUE(vb.start());
    // Board 306 x 306 around (512, 400); corners 10 x 10 make the frame's
    // own size 20, half of which it stands out by.
    EXPECT_FLOAT_EQ(view.border.transform.position[0], 512.0f);
    EXPECT_FLOAT_EQ(view.border.transform.position[1], 400.0f);
    EXPECT_FLOAT_EQ(view.border.width, 316.0f);
    EXPECT_FLOAT_EQ(view.border.height, 316.0f);
    // Laid out again for the next level: the same size, it does not grow.
    view.reset();
    EXPECT_FLOAT_EQ(view.border.width, 316.0f);

    take();
    view.border.draw();
    const std::vector<Box> corners = drawnWith(view.border.parts[KCFrame9::UpperLeft]);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_FLOAT_EQ(corners[0].left, 354.0f);  // upper left
    EXPECT_FLOAT_EQ(corners[0].top, 242.0f);
    EXPECT_FLOAT_EQ(corners[2].right, 670.0f);  // lower right
    EXPECT_FLOAT_EQ(corners[2].bottom, 558.0f);
}

TEST_F(BoardViewTest, BlockBackgroundsLieUnderTheirBlocks)
{
    ASSERT_TRUE(vb.start());
    take();
    view.drawBlocks();
    const std::vector<Box> blocks = drawnWith(vb.board.layout.block);
    ASSERT_EQ(blocks.size(), 4u);
    // One block of cells (150) plus the 2-pixel gap apart, from the corner.
    const float expected[4][2] = {{359, 247}, {511, 247}, {359, 399}, {511, 399}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(blocks[size_t(i)].left, expected[i][0]);
        EXPECT_FLOAT_EQ(blocks[size_t(i)].top, expected[i][1]);
        EXPECT_FLOAT_EQ(blocks[size_t(i)].right - blocks[size_t(i)].left, 154.0f);
    }
}

TEST_F(BoardViewTest, UpEarRunsAlongTheTopWithItsSeparators)
{
    ASSERT_TRUE(vb.start());
    take();
    view.upEar.draw();
    const auto quads = take();
    ASSERT_EQ(quads.size(), 1u + 11u);
    const Box& bg = quads[0].second;
    EXPECT_FLOAT_EQ(bg.left, 359.0f);
    EXPECT_FLOAT_EQ(bg.right, 665.0f);
    EXPECT_FLOAT_EQ(bg.top, 87.0f);
    EXPECT_FLOAT_EQ(bg.bottom, 247.0f);
    // The texture repeats along the strip: 306 / 16 and 160 / 16 tiles.
    EXPECT_FLOAT_EQ(bg.u, 19.125f);
    EXPECT_FLOAT_EQ(bg.v, 10.0f);
    EXPECT_EQ(view.upEar.background.flags & (KCFrame9::kWrapU | KCFrame9::kWrapV),
              KCFrame9::kWrapU | KCFrame9::kWrapV);

    // Block separators at boundaries 0, 5 and 10, the others between: each
    // where the board has its line, in the middle of the 2-pixel gaps at
    // the blocks' edges and on the cells' shared edge within a block.
    std::vector<float> blockAt, stickAt;
    for (size_t i = 1; i < quads.size(); ++i) {
        const Box& b = quads[i].second;
        EXPECT_FLOAT_EQ(b.top, 87.0f);
        EXPECT_FLOAT_EQ(b.bottom, 247.0f);
        (quads[i].first == view.upEar.stickBlock.texture->id ? blockAt : stickAt)
            .push_back(b.centreX() - 359.0f);
    }
    EXPECT_EQ(blockAt, (std::vector<float>{1, 153, 305}));
    EXPECT_EQ(stickAt, (std::vector<float>{32, 62, 92, 122, 184, 214, 244, 274}));
    EXPECT_EQ(stickAt, boardLines(true, {1, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(blockAt, boardLines(true, {0, 5, 10}));
}

TEST_F(BoardViewTest, LeftEarIsTurnedAlongTheLeftSide)
{
    ASSERT_TRUE(vb.start());
    take();
    view.leftEar.draw();
    const auto quads = take();
    ASSERT_EQ(quads.size(), 1u + 11u);
    // Standing at the lower-left corner, turned a quarter: it runs up the
    // board's left side, its 120 pixels to the left of the board.
    const Box& bg = quads[0].second;
    EXPECT_NEAR(bg.left, 239.0f, 0.01f);
    EXPECT_NEAR(bg.right, 359.0f, 0.01f);
    EXPECT_NEAR(bg.top, 247.0f, 0.01f);
    EXPECT_NEAR(bg.bottom, 553.0f, 0.01f);
    std::vector<float> blockAt;
    for (size_t i = 1; i < quads.size(); ++i) {
        const Box& b = quads[i].second;
        EXPECT_NEAR(b.left, 239.0f, 0.01f);
        EXPECT_NEAR(b.right, 359.0f, 0.01f);
        if (quads[i].first == view.leftEar.stickBlock.texture->id)
            blockAt.push_back(553.0f - b.centreY());
    }
    // From the board's lower edge up, where the board's row lines are.
    ASSERT_EQ(blockAt.size(), 3u);
    const std::vector<float> rowLines = boardLines(false, {10, 5, 0});
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(blockAt[i], 306.0f - rowLines[i], 0.01f);
    EXPECT_NEAR(blockAt[0], 1.0f, 0.01f);
    EXPECT_NEAR(blockAt[1], 153.0f, 0.01f);
    EXPECT_NEAR(blockAt[2], 305.0f, 0.01f);
}

TEST_F(BoardViewTest, BackgroundLayersInOrder)
{
    ASSERT_TRUE(vb.start());
    vb.board.process.extendSelection(GEElement::FILL, 0, 0, false);
    take();
    view.drawBackground();
    std::vector<uint32_t> order;
    for (const auto& [texture, box] : take())
        if (order.empty() || order.back() != texture)
            order.push_back(texture);
    const uint32_t block = vb.board.layout.block.texture->id;
    const uint32_t ear = view.upEar.background.texture->id;
    const uint32_t row = view.highlight.horizontal.texture->id;
    const uint32_t column = view.highlight.vertical.texture->id;
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order.front(), block);
    EXPECT_EQ(order[1], ear);  // the up ear's background
    EXPECT_EQ(order[order.size() - 2], row);
    EXPECT_EQ(order.back(), column);
}

TEST_F(BoardViewTest, HighlightFollowsTheStrokeAndHidesWhenItEnds)
{
    ASSERT_TRUE(vb.start());
    gcProcess& process = vb.board.process;
    view.drawHighlight();
    EXPECT_TRUE(take().empty());

    // Hovering over (3, 2): the row and the column of that cell.
    process.extendSelection(GEElement::FILL, 3, 2, false);
    EXPECT_TRUE(view.highlight.shown);
    view.drawHighlight();
    std::vector<Box> row = drawnWith(view.highlight.horizontal);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_FLOAT_EQ(row[0].top, 309.0f);  // centre 324, one cell high
    EXPECT_FLOAT_EQ(row[0].bottom, 339.0f);
    EXPECT_FLOAT_EQ(row[0].left, 239.0f);  // over the clue strip
    EXPECT_FLOAT_EQ(row[0].right, 665.0f);
    view.drawHighlight();
    std::vector<Box> column = drawnWith(view.highlight.vertical);
    ASSERT_EQ(column.size(), 1u);
    EXPECT_FLOAT_EQ(column[0].centreX(), 466.0f);
    EXPECT_FLOAT_EQ(column[0].right - column[0].left, 30.0f);
    EXPECT_FLOAT_EQ(column[0].top, 87.0f);
    EXPECT_FLOAT_EQ(column[0].bottom, 553.0f);

    // A stroke from (3, 2) dragged to (7, 3): the last cell of the run,
    // (7, 2), beyond the block gap.
    ASSERT_TRUE(process.beginSelection(GEElement::FILL, 3, 2, false));
    ASSERT_TRUE(process.extendSelection(GEElement::FILL, 7, 3, false));
    EXPECT_FLOAT_EQ(view.highlight.vertical.transform->position[0], 588.0f);
    EXPECT_FLOAT_EQ(view.highlight.horizontal.transform->position[1], 324.0f);

    // Reset of the selection hides it.
    ASSERT_TRUE(process.resetSelection(false));
    EXPECT_FALSE(view.highlight.shown);
    view.drawHighlight();
    EXPECT_TRUE(take().empty());

    // Back on a cell it shows again; leaving the board hides it.
    process.extendSelection(GEElement::FILL, 1, 1, false);
    EXPECT_TRUE(view.highlight.shown);
    post(POINTER_LEFT);
    EXPECT_FALSE(view.highlight.shown);
}

TEST_F(BoardViewTest, ErrorMarksAppearOneAfterAnotherUpToTheLimit)
{
    ASSERT_TRUE(vb.start());
    for (int i = 0; i < 4; ++i)
        postWrong();
    // Limit 3: the fourth wrong cell adds nothing.
    EXPECT_EQ(view.errors.marksCount, 3);
    EXPECT_EQ(view.errors.pending.size(), 3u);

    // Each pending mark waits its 0.5 s in turn (its timer starts on the
    // frame after it was queued, or on the one its predecessor ended).
    std::vector<int> shownAt;
    for (int frame = 1; frame <= 12; ++frame) {
        const size_t before = view.errors.marks.size();
        vb.step(0.25f);
        if (view.errors.marks.size() > before)
            shownAt.push_back(frame);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{3, 5, 7}));
    EXPECT_TRUE(view.errors.pending.empty());

    take();
    view.draw();
    const std::vector<Box> marks = drawnWith(view.errors.mark);
    EXPECT_EQ(centresX(marks), (std::vector<float>{400, 430, 460}));
    for (const Box& m : marks)
        EXPECT_FLOAT_EQ(m.centreY(), 620.0f);
    view.draw();
    // Slots beyond the limit are locked, drawn from the last one back.
    EXPECT_EQ(centresX(drawnWith(view.errors.lockedSlot)), (std::vector<float>{520, 490}));
}

TEST_F(BoardViewTest, UndoTakesBackTheNewestMark)
{
    ASSERT_TRUE(vb.start());
    gcProcess& process = vb.board.process;
    // (0, 0) is empty: filling it is wrong; its mark is still pending when
    // the stroke is undone.
    openCell(0, 0, GEElement::FILL);
    EXPECT_EQ(view.errors.marksCount, 1);
    EXPECT_EQ(view.errors.pending.size(), 1u);
    process.commands.undo();
    EXPECT_EQ(view.errors.marksCount, 0);
    EXPECT_TRUE(view.errors.pending.empty());
    for (int i = 0; i < 4; ++i)
        vb.step(0.25f);
    EXPECT_TRUE(view.errors.marks.empty());

    // The next wrong cell's mark takes the same first slot.
    openCell(9, 9, GEElement::FILL);
    for (int i = 0; i < 4; ++i)
        vb.step(0.25f);
    ASSERT_EQ(view.errors.marks.size(), 1u);
    EXPECT_FLOAT_EQ(view.errors.marks[0]->transform->position[0], 400.0f);

    // A right cell undone takes nothing back; the wrong one, once shown, is
    // deleted.
    openCell(2, 2, GEElement::FILL);
    process.commands.undo();
    EXPECT_EQ(view.errors.marksCount, 1);
    process.commands.undo();
    EXPECT_EQ(view.errors.marksCount, 0);
    EXPECT_TRUE(view.errors.marks.empty());

    // With nothing shown or pending, an undone wrong cell leaves the count.
    gcElementList wrong{vb.board.cell(9, 9)};
    gcPostList(&vb.board.hub, OPEN_UNDONE, &wrong);
    EXPECT_EQ(view.errors.marksCount, 0);
}

TEST_F(BoardViewTest, HiddenPanelKeepsCounting)
{
    ASSERT_TRUE(vb.start());
    view.onCommand({"errors", "is_visible", "false"});
    EXPECT_FALSE(view.errors.visible);
    postWrong();
    for (int i = 0; i < 3; ++i)
        vb.step(0.25f);
    EXPECT_EQ(view.errors.marksCount, 1);
    EXPECT_EQ(view.errors.marks.size(), 1u);
    take();
    view.draw();
    EXPECT_TRUE(drawnWith(view.errors.mark).empty());
    view.draw();
    EXPECT_TRUE(drawnWith(view.errors.lockedSlot).empty());

    view.onCommand({"errors", "is_visible", "1"});
    EXPECT_TRUE(view.errors.visible);
    view.onCommand({"errors", "is_visible"});  // no flag: nothing
    view.onCommand({"errors", "other", "false"});
    view.onCommand({"sound", "is_visible", "false"});
    EXPECT_TRUE(view.errors.visible);
    view.draw();
    EXPECT_EQ(drawnWith(view.errors.mark).size(), 1u);
}

TEST_F(BoardViewTest, DeleteItemsDropsShownAndPendingMarks)
{
    ASSERT_TRUE(vb.start());
    postWrong();
    for (int i = 0; i < 3; ++i)
        vb.step(0.25f);
    postWrong();
    ASSERT_EQ(view.errors.marks.size(), 1u);
    ASSERT_EQ(view.errors.pending.size(), 1u);
    view.deleteItems();
    EXPECT_TRUE(view.errors.marks.empty());
    EXPECT_TRUE(view.errors.pending.empty());
    for (int i = 0; i < 4; ++i)
        vb.step(0.25f);
    EXPECT_TRUE(view.errors.marks.empty());
}

TEST_F(BoardViewTest, CoinCounterPrintsItsValue)
{
    ASSERT_TRUE(vb.start());
    view.coins.value = 42;
    take();
    view.draw();
    const KCFont* font = vb.fonts.find("digits");
    std::vector<Box> glyphs;
    for (const auto& [texture, box] : take())
        if (texture == font->texture->id)
            glyphs.push_back(box);
    ASSERT_EQ(glyphs.size(), 2u);
    for (const Box& g : glyphs) {
        EXPECT_EQ(g.color, 0xFF2060C0u);
        EXPECT_NEAR(g.centreY(), 80.0f, 5.0f);
    }
    // Centred on its position.
    EXPECT_LT(glyphs[0].left, 900.0f);
    EXPECT_GT(glyphs[1].right, 900.0f);
    EXPECT_LT(glyphs[0].right, glyphs[1].right);
}

TEST_F(BoardViewTest, ReleaseGivesTexturesBackAndResetTakesThemAgain)
{
    ASSERT_TRUE(vb.start());
    postWrong();
    for (int i = 0; i < 3; ++i)
        vb.step(0.25f);
    ASSERT_EQ(view.errors.marks.size(), 1u);
    EXPECT_EQ(refs("lock.png"), 1);
    EXPECT_EQ(refs("mark.png"), 2);  // the template and the shown mark
    EXPECT_EQ(refs("b_corner.png"), 4);
    view.release();
    for (const char* name : {"lock.png", "mark.png", "b_corner.png", "ear.png", "stick.png",
                             "hl_row.png"})
        EXPECT_EQ(refs(name), 0) << name;
    view.reset();
    EXPECT_EQ(refs("lock.png"), 1);
    EXPECT_EQ(refs("mark.png"), 2);
    EXPECT_EQ(refs("ear.png"), 2);
}

} // namespace
