// The frame comparison and the replay plan work on recorded frames alone: no
// window, no OpenGL. Frames are written down here as the backend writes
// them, in pixel coordinates through an orthographic camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/KCDrawChoices.h"
#include "engine/platform/KCDrawList.h"
#include "engine/platform/KCFrameComparison.h"
#include "engine/platform/KCFrameRecord.h"
#include "engine/platform/KCReplayPlan.h"
#include "engine/platform/KCTextureFacts.h"

namespace {

using namespace KEV::frames;

// Every frame here is 320 by 240 pixels, so a box of the whole picture is {0, 0, kWidth, kHeight},
// and the camera below is scaled to the same size.
constexpr int kWidth = 320, kHeight = 240;

// Pixels (rows from the bottom) to clip space.
KCMatrix pixelCamera()
{
    // The fourth row holds the offset, so x maps to x * 2 / 320 - 1 and y to y * 2 / 240 - 1. For
    // example x = 0 gives -1, x = 160 gives 0 and x = 320 gives 1. Depth passes through unchanged.
    KCMatrix m;
    m.m[0][0] = 2.0f / kWidth;
    m.m[1][1] = 2.0f / kHeight;
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = -1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

// A rectangle in pixel coordinates from corner (x0, y0) to corner (x1, y1). The colour is ARGB
// with alpha in the top byte, so 0x80FFFFFF is half-faded white and the default is opaque white.
struct Rect {
    float x0, y0, x1, y1;
    uint32_t color = 0xFFFFFFFFu;
};

// The rectangles as one indexed batch of two triangles each.
void addQuads(RecordedFrame& frame, const std::vector<Rect>& rects, const DrawState& state = {})
{
    // Each rectangle adds four vertices and six indices to one shared pair of arrays. Since the
    // indices are uint16_t, one batch can address at most 65536 vertices, which is 16384
    // rectangles.
    std::vector<KCVertex> vertices;
    std::vector<uint16_t> indices;
    for (const Rect& r : rects) {
        // Indices are offsets into the whole batch, so each quad's indices start at the number of
        // vertices already pushed. For example, the third rectangle starts at 8.
        const auto base = static_cast<uint16_t>(vertices.size());
        const float xs[2] = {r.x0, r.x1}, ys[2] = {r.y0, r.y1};
        // Bit 0 of k picks x and bit 1 picks y. That gives k = 0 at (x0, y0), 1 at (x1, y0), 2 at
        // (x0, y1) and 3 at (x1, y1), and the texture coordinates follow the same 0/1 pattern.
        for (int k = 0; k < 4; ++k) {
            KCVertex v{};
            v.x = xs[k & 1];
            v.y = ys[k >> 1];
            v.color = r.color;
            v.u = static_cast<float>(k & 1);
            v.v = static_cast<float>(k >> 1);
            vertices.push_back(v);
        }
        // The two triangles 0-1-2 and 2-1-3 share the diagonal from corner 1 to corner 2, and
        // together they fill the rectangle.
        for (uint16_t i : {0, 1, 2, 2, 1, 3})
            indices.push_back(static_cast<uint16_t>(base + i));
    }
    // The batch only points into the local vectors, which live until this function returns. Each
    // call therefore makes exactly one recorded item, in call order.
    KCRenderBackend::Batch batch;
    batch.primitive = KCRenderBackend::PrimTriangles;
    // There are two triangles per rectangle, so board(10) gives 200 primitives, the count later
    // expected of the unclipped board draw.
    batch.primitiveCount = static_cast<int>(rects.size()) * 2;
    batch.vertices = vertices.data();
    batch.vertexCount = static_cast<int>(vertices.size());
    batch.indices = indices.data();
    batch.indexCount = static_cast<int>(indices.size());
    batch.viewProjection = pixelCamera();
    frame.addBatch(batch, state);
}

// The clear is pushed straight into the items rather than through addBatch, and in most frames
// here it is item 0. The default colour is opaque black.
void addClear(RecordedFrame& frame, uint32_t argb = 0xFF000000u)
{
    Item clear;
    clear.kind = Item::Clear;
    clear.clearColor = argb;
    frame.items.push_back(clear);
}

RecordedFrame newFrame()
{
    // reset gives the frame its size. A comparison between frames of different sizes is expected
    // to damage the whole larger frame.
    RecordedFrame frame;
    frame.reset(kWidth, kHeight);
    return frame;
}

// A board of n x n cells of 10 pixels from (20, 20), one batch; `changed`
// cells get another colour.
std::vector<Rect> board(int n, const std::vector<int>& changed = {})
{
    // Cell i sits at row i / n and column i % n, with its corner at (20 + 10 * col, 20 + 10 *
    // row). Each cell is 8 pixels square with a 2 pixel gap. For example, cell 33 of board(10)
    // spans 50..58 on both axes.
    std::vector<Rect> cells;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            // Cells listed in `changed` are drawn opaque green, and all other cells opaque white.
            // Indices outside 0..n*n-1 simply match no cell.
            const bool other = std::find(changed.begin(), changed.end(), row * n + col) != changed.end();
            cells.push_back({20.0f + col * 10, 20.0f + row * 10, 28.0f + col * 10, 28.0f + row * 10,
                             other ? 0xFF00FF00u : 0xFFFFFFFFu});
        }
    return cells;
}

// The float rectangle is turned into an integer Box by static_cast, which truncates toward zero,
// so 40.5 becomes 40.
bool inside(const Box& outer, const Rect& r)
{
    return contains(outer, Box{static_cast<int>(r.x0), static_cast<int>(r.y0), static_cast<int>(r.x1),
                               static_cast<int>(r.y1)});
}

// Whether the damage holds the whole rectangle in one of its boxes.
bool holds(const Damage& damage, const Rect& r)
{
    // A rectangle split across two boxes does not count: one single box must contain all of it.
    return std::any_of(damage.boxes.begin(), damage.boxes.end(), [&](const Box& b) { return inside(b, r); });
}

// Any overlap with any box counts, even a sliver at an edge.
bool touches(const Damage& damage, const Rect& r)
{
    const Box box{static_cast<int>(r.x0), static_cast<int>(r.y0), static_cast<int>(r.x1), static_cast<int>(r.y1)};
    return std::any_of(damage.boxes.begin(), damage.boxes.end(), [&](const Box& b) { return overlaps(b, box); });
}

// A fresh FrameComparison is used for each call, so no pairing carries over from an earlier call.
// `same` is the number of leading items in `now` that are known unchanged and passed through.
Damage compare(const RecordedFrame& was, const RecordedFrame& now, size_t same = 0)
{
    FrameComparison comparison;
    Damage damage;
    comparison.damage(was, now, damage, same);
    return damage;
}

// ---- what changed ----------------------------------------------------------------

TEST(FrameComparison, ADrawThatMovedChangedCameOrWentDamagesWhereItWasAndWhereItIs)
{
    // `still` lies far from the other rectangles, at 200..260 by 150..200, so any box that reaches
    // it shows the damage spread beyond the change. `grey` takes the place of `here` with only its
    // colour changed.
    const Rect still{200, 150, 260, 200};
    const Rect here{40, 40, 60, 60};
    const Rect there{100, 40, 120, 60};
    const Rect grey{40, 40, 60, 60, 0xFF808080u};
    struct Case {
        std::string name;
        std::vector<Rect> was, now;
        std::vector<Rect> damaged;
    };
    // Each case lists the draws of the old frame, the draws of the new frame, and the rectangles
    // that the damage must hold whole. A move must damage both the old and the new place.
    const std::vector<Case> cases = {
        {"moved", {here, still}, {there, still}, {here, there}},
        {"changed colour", {here, still}, {grey, still}, {here}},
        {"added", {still}, {here, still}, {here}},
        {"removed", {here, still}, {still}, {here}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both frames start with the same clear, so the only differences are the listed
        // rectangles.
        RecordedFrame was = newFrame(), now = newFrame();
        addClear(was);
        addClear(now);
        // Each rectangle a draw of its own, as separate widgets draw.
        for (const Rect& r : c.was)
            addQuads(was, {r});
        for (const Rect& r : c.now)
            addQuads(now, {r});
        const Damage damage = compare(was, now);
        ASSERT_FALSE(damage.empty());
        for (const Rect& r : c.damaged)
            EXPECT_TRUE(holds(damage, r));
        // The area bound that follows allows two 24 by 24 boxes, each a 20 by 20 rectangle grown
        // by 2 pixels per side, plus Damage::kSlack.
        EXPECT_FALSE(touches(damage, still)) << "an unchanged draw away from the change is not redrawn";
        // Only the rectangles and the margin around them.
        EXPECT_LE(damage.area(), 2 * (24 * 24) + Damage::kSlack);
    }
}

// Equal recordings must give no boxes at all. A frame one pixel wider must give exactly one box,
// the whole wider frame, whatever the draws are.
TEST(FrameComparison, IdenticalFramesDamageNothingAndAnotherSizeDamagesEverything)
{
    RecordedFrame was = newFrame(), now = newFrame();
    // The same clear and board are written into both frames, so their items are equal one by one.
    for (RecordedFrame* frame : {&was, &now}) {
        addClear(*frame);
        addQuads(*frame, board(10));
    }
    EXPECT_TRUE(compare(was, now).empty());

    RecordedFrame wider;
    wider.reset(kWidth + 1, kHeight);
    addClear(wider);
    addQuads(wider, board(10));
    const Damage damage = compare(was, wider);
    ASSERT_EQ(damage.boxes.size(), 1u);
    // The box spans the new size of 321 by 240, not the old 320.
    EXPECT_EQ(damage.boxes[0], (Box{0, 0, kWidth + 1, kHeight}));
}

// With 12 cells a row, cell 5 * 12 + 5 = 65 spans 70..78 square and cell 11 * 12 + 10 = 142 spans
// 120..128 by 130..138. Cell 68, three cells to the right of 65, must stay untouched.
TEST(FrameComparison, ACellChangedInsideABoardBatchCostsItsPlaceAlone)
{
    // One cell in the middle of the board and one near its end change
    // colour; the batch is the same draw with the same number of triangles.
    RecordedFrame was = newFrame(), now = newFrame();
    addClear(was);
    addClear(now);
    addQuads(was, board(12));
    addQuads(now, board(12, {5 * 12 + 5, 11 * 12 + 10}));
    const Damage damage = compare(was, now);
    const std::vector<Rect> cells = board(12);
    EXPECT_TRUE(holds(damage, cells[5 * 12 + 5]));
    EXPECT_TRUE(holds(damage, cells[11 * 12 + 10]));
    EXPECT_FALSE(touches(damage, cells[0]));
    EXPECT_FALSE(touches(damage, cells[5 * 12 + 8]));
    // Two changed 8 by 8 cells may cost at most two 16 by 16 boxes, so changing one cell must not
    // damage the whole batch's box.
    EXPECT_LE(damage.area(), 2 * 16 * 16);
}

TEST(FrameComparison, AlikeRunsArePairedAcrossDrawsThatSplitOrCome)
{
    // In the old frame the board is a single batch of all 100 cells, and in the new frame it is
    // cut up as each case says.
    const std::vector<Rect> cells = board(10);
    const Rect lone{250, 20, 270, 40};
    DrawState other;
    other.texture = 7;
    struct Case {
        std::string name;
        // The board's cells drawn in the new frame as these draws (first,
        // count), with a draw of another state (`lone`) before the draw
        // numbered `insertAt`.
        std::vector<std::pair<int, int>> parts;
        size_t insertAt;
        // A cell that takes the lone's place in the middle of the board.
        bool loneOnBoard;
    };
    // In the second case the lone draw is inserted before part 0. In the third case insertAt is 3,
    // one past the loop's last value, so nothing is inserted and only the cut into halves remains.
    const std::vector<Case> cases = {
        // A cell drawn with another texture splits the board's batch.
        {"batch split by a cell of another look", {{0, 45}, {46, 54}}, 1, true},
        // A draw that came between the background and an unchanged board.
        {"draw that came before the board", {{0, 100}}, 0, false},
        // The board drawn in two halves now, nothing else changed.
        {"board drawn in two batches", {{0, 50}, {50, 50}}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedFrame was = newFrame(), now = newFrame();
        addClear(was);
        addQuads(was, cells);
        addClear(now);
        // The loop runs once more than there are parts, so that an insertion after the last part
        // is possible when insertAt equals parts.size().
        for (size_t p = 0; p <= c.parts.size(); ++p) {
            if (p == c.insertAt)
                addQuads(now, {c.loneOnBoard ? cells[45] : lone}, other);
            if (p < c.parts.size())
                addQuads(now, std::vector<Rect>(cells.begin() + c.parts[p].first,
                                                cells.begin() + c.parts[p].first + c.parts[p].second));
        }
        const Damage damage = compare(was, now);
        // An insertion happened only when insertAt is at most parts.size(). Otherwise the frames
        // hold the same triangles, only cut into other batches, and no damage is expected.
        if (c.insertAt <= c.parts.size())
            EXPECT_TRUE(holds(damage, c.loneOnBoard ? cells[45] : lone));
        else
            EXPECT_TRUE(damage.empty());
        // A 26 by 26 bound covers the 20 by 20 lone rectangle, or the 8 by 8 cell, with its
        // margin. The board's first and last cells must stay clear of it.
        EXPECT_LE(damage.area(), 26 * 26) << "only the cell or draw that came";
        EXPECT_FALSE(touches(damage, cells[0]));
        EXPECT_FALSE(touches(damage, cells[99]));
    }
}

TEST(FrameComparison, ChangesFarApartStayApartAndDrawsKnownTheSameAreSkipped)
{
    RecordedFrame was = newFrame(), now = newFrame();
    // `leftMoved` is `left` shifted 2 pixels up and `rightMoved` is `right` shifted 2 pixels
    // right. The two changes sit in opposite corners of the screen.
    const Rect left{10, 10, 20, 20}, right{290, 210, 300, 220}, leftMoved{10, 12, 20, 22},
        rightMoved{292, 210, 302, 220};
    addClear(was);
    addQuads(was, {left});
    addQuads(was, {right});
    addClear(now);
    addQuads(now, {leftMoved});
    addQuads(now, {rightMoved});
    const Damage apart = compare(was, now);
    // Joining the two changes into one box would cover almost the whole screen, so the test
    // expects two boxes.
    EXPECT_EQ(apart.boxes.size(), 2u) << "two corners of the screen are two rectangles, not the screen";
    EXPECT_TRUE(holds(apart, left));
    EXPECT_TRUE(holds(apart, rightMoved));

    // The first draws known the same (a kept scene) are not looked at: the
    // comparison starts after them.
    RecordedFrame keptWas = newFrame(), keptNow = newFrame();
    addClear(keptWas);
    addQuads(keptWas, {left});
    addClear(keptNow);
    addQuads(keptNow, {left});
    addQuads(keptNow, {right});
    // With same = 2, the clear and `left` in the new frame are taken as unchanged. Only `right` is
    // compared, and it has no old counterpart.
    const Damage overlay = compare(keptWas, keptNow, 2);
    EXPECT_TRUE(holds(overlay, right));
    EXPECT_FALSE(touches(overlay, left));
}

TEST(FrameDamage, BoxesCloseTogetherJoinAndNoMoreThanTheMostAreKept)
{
    // The second box starts 2 pixels after the first ends on the same rows, and the test expects
    // the two to join into their bounding box.
    Damage damage;
    damage.add({10, 10, 20, 20});
    damage.add({22, 10, 32, 20});
    ASSERT_EQ(damage.boxes.size(), 1u) << "two neighbours cost less as one";
    EXPECT_EQ(damage.boxes[0], (Box{10, 10, 32, 20}));
    damage.clear();
    // Ten 5 by 5 boxes lie 100 pixels apart on a diagonal. When there are more than Damage::kMost
    // of them, boxes must be joined, yet each original box must still be held whole by one box.
    for (int i = 0; i < 10; ++i)
        damage.add({i * 100, i * 100, i * 100 + 5, i * 100 + 5});
    EXPECT_LE(damage.boxes.size(), Damage::kMost);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(holds(damage, {i * 100.0f, i * 100.0f, i * 100.0f + 5, i * 100.0f + 5}));
    // Adding a default Box must not push the count past kMost either.
    damage.add({});
    EXPECT_LE(damage.boxes.size(), Damage::kMost);
}

// ---- what is drawn where ------------------------------------------------------

std::vector<size_t> itemsIn(const std::vector<ReplayPlan::Step>& steps)
{
    // These are the item indices of the steps in the order planned, which is what most plan tests
    // compare.
    std::vector<size_t> items;
    for (const ReplayPlan::Step& step : steps)
        items.push_back(step.item);
    return items;
}

// A picture at `alpha` throughout, or only in a rim of `rim` texels around
// an opaque inside.
std::vector<uint8_t> picture(int width, int height, uint8_t alpha, int rim = 0)
{
    // Every byte starts at 0xFF, and then the alpha byte of each texel (offset 3) is set. Texels
    // with rim <= x < width - rim, and likewise for y, stay opaque. For example, 32 by 32 with rim
    // 4 keeps texels 4..27 opaque, the core {4, 4, 28, 28} expected later. With rim 0 the whole
    // picture takes `alpha`.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0xFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inner = rim > 0 && x >= rim && y >= rim && x < width - rim && y < height - rim;
            rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = inner ? 0xFF : alpha;
        }
    return rgba;
}

// The items are 0 the clear, 1 a dark full-screen background, 2 the panel at 40..200 in the case's
// state and colour, and 3 a small white draw at 100..110 inside the panel.
TEST(ReplayPlan, WhatLiesUnderAnOpaqueDrawIsSkippedThere)
{
    TextureFacts textures;
    const std::vector<uint8_t> opaque = picture(16, 16, 0xFF);
    const std::vector<uint8_t> seeThrough = picture(16, 16, 0x80);
    // A panel with a soft rim: opaque only inside.
    const std::vector<uint8_t> softRim = picture(32, 32, 0x40, 4);
    textures.created(1, 16, 16, opaque.data());
    textures.created(2, 16, 16, seeThrough.data());
    textures.created(3, 32, 32, softRim.data());
    DrawState unblended;
    unblended.blending = false;
    DrawState blendedOpaque, blendedSeeThrough, blendedRim;
    blendedOpaque.texture = 1;
    blendedSeeThrough.texture = 2;
    blendedRim.texture = 3;
    const Rect panel{40, 40, 200, 200};
    struct Case {
        std::string name;
        DrawState state;
        uint32_t color;
        bool covers;
    };
    // Each case states whether the panel hides everything under it at the change. Cover is
    // expected without blending, or with an opaque texture at full vertex alpha. A faded colour, a
    // see-through texture, or no texture while blending means no cover.
    const std::vector<Case> cases = {
        {"drawn without blending", unblended, 0x80FFFFFFu, true},
        {"opaque picture at full alpha", blendedOpaque, 0xFFFFFFFFu, true},
        {"opaque picture faded", blendedOpaque, 0x80FFFFFFu, false},
        {"see-through picture", blendedSeeThrough, 0xFFFFFFFFu, false},
        {"picture opaque inside its soft rim", blendedRim, 0xFFFFFFFFu, true},
        {"no texture, blended", DrawState{}, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedFrame frame = newFrame();
        addClear(frame);
        addQuads(frame, {{0, 0, kWidth, kHeight, 0xFF202020u}});
        addQuads(frame, {{panel.x0, panel.y0, panel.x1, panel.y1, c.color}}, c.state);
        addQuads(frame, {{100, 100, 110, 110}});
        // A change well inside the panel, and one outside it.
        Damage clip;
        clip.add({100, 100, 110, 110});
        ReplayPlan plan;
        std::vector<ReplayPlan::Step> steps;
        // The plan writes into `steps`. The second call below reuses the same vector and expects
        // only the new plan's items in it.
        plan.plan(frame, &clip, textures, false, steps);
        const std::vector<size_t> items = itemsIn(steps);
        if (c.covers)
            EXPECT_EQ(items, (std::vector<size_t>{2, 3})) << "the clear and the background under the panel go";
        else
            EXPECT_EQ(items, (std::vector<size_t>{0, 1, 2, 3}));
        // Every step of a clipped plan is expected to be clipped, and its box either lies within
        // the change or contains it.
        for (const ReplayPlan::Step& step : steps) {
            EXPECT_TRUE(step.clipped);
            EXPECT_TRUE(contains(Box{100, 100, 110, 110}, step.box) || contains(step.box, Box{100, 100, 110, 110}));
        }

        clip.clear();
        // The box 250..260 by 10..20 lies right of the panel (which ends at 200) and away from
        // item 3, so only the clear and the background reach it.
        clip.add({250, 10, 260, 20});
        plan.plan(frame, &clip, textures, false, steps);
        EXPECT_EQ(itemsIn(steps), (std::vector<size_t>{0, 1})) << "outside the panel: the clear and background";
    }
}

// A page and a panel down its middle, both drawn without blending.
RecordedFrame pageAndPanel()
{
    // The items are 0 the clear, 1 the page over the whole screen, and 2 the panel over columns
    // 100..200 at full height. Both are drawn without blending, so each hides whatever lies under
    // it.
    RecordedFrame frame = newFrame();
    addClear(frame);
    DrawState unblended;
    unblended.blending = false;
    addQuads(frame, {{0, 0, kWidth, kHeight}}, unblended);
    addQuads(frame, {{100, 0, 200, kHeight, 0xFF00FF00u}}, unblended);
    return frame;
}

TEST(ReplayPlan, ARectangleAPanelCoversInPartIsDrawnInPiecesEachFromItsCover)
{
    TextureFacts textures;
    RecordedFrame frame = pageAndPanel();
    // A column changed across the page and the panel.
    Damage clip;
    // The change spans columns 150..250, so its left half lies over the panel and its right half
    // over the page alone.
    clip.add({150, 50, 250, 100});
    ReplayPlan plan;
    std::vector<ReplayPlan::Step> steps;
    plan.plan(frame, &clip, textures, false, steps);
    ASSERT_FALSE(steps.empty());
    // The clear is never drawn: each piece starts from its own cover.
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const auto& s) { return s.item == 0; }), 0);
    bool panelPart = false, pagePart = false;
    for (const ReplayPlan::Step& step : steps) {
        if (step.item == 2)
            panelPart = panelPart || contains(step.box, Box{150, 50, 200, 100});
        if (step.item == 1)
            pagePart = pagePart || step.box == Box{200, 50, 250, 100};
        // Item 1 may reach the change only at 200..250. A page step overlapping the panel's part
        // would draw pixels the panel hides anyway.
        EXPECT_FALSE(step.item == 1 && overlaps(step.box, Box{150, 50, 200, 100}))
            << "the page is not drawn under the panel";
    }
    EXPECT_TRUE(panelPart) << "the panel, above both covers, is one draw over the rectangle";
    EXPECT_TRUE(pagePart);
}

TEST(ReplayPlan, ADrawInSeveralPiecesOfARectangleIsDrawnInEachAndNotUnderTheCoverBetween)
{
    TextureFacts textures;
    // A row changed across the panel: the page shows on both sides of it.
    RecordedFrame frame = pageAndPanel();
    // Item 3 is a small blended white draw at 60..70, on the page left of the panel.
    addQuads(frame, {{60, 60, 70, 70}});
    Damage clip;
    clip.add({50, 50, 250, 100});
    ReplayPlan plan;
    std::vector<ReplayPlan::Step> steps;
    plan.plan(frame, &clip, textures, false, steps);
    // The page is expected twice, once on each side of the panel. The panel and item 3, lying
    // above both covers, are expected once each.
    ASSERT_EQ(itemsIn(steps), (std::vector<size_t>{1, 1, 2, 3}));
    // (The pieces' order is the cutting's.)
    EXPECT_TRUE((steps[0].box == Box{50, 50, 100, 100} && steps[1].box == Box{200, 50, 250, 100}) ||
                (steps[1].box == Box{50, 50, 100, 100} && steps[0].box == Box{200, 50, 250, 100}))
        << "the page on each side of the panel, not under it";
    // The panel's step spans the whole change of 50..250, not only its own columns.
    EXPECT_EQ(steps[2].box, (Box{50, 50, 250, 100})) << "the panel and what lies over it, once";
}

TEST(ReplayPlan, AFrameThatTestsDepthKeepsEveryDrawAndAWholeFrameStartsFromItsLastFullCover)
{
    TextureFacts textures;
    DrawState unblended;
    unblended.blending = false;
    RecordedFrame frame = newFrame();
    // The items are 0 the clear, 1 a small draw, 2 a full-screen unblended cover, and 3 a small
    // draw on top. With no clip (nullptr) the whole frame is planned.
    addClear(frame);
    addQuads(frame, {{10, 10, 20, 20}});
    addQuads(frame, {{0, 0, kWidth, kHeight}}, unblended);
    addQuads(frame, {{30, 30, 40, 40}});
    ReplayPlan plan;
    std::vector<ReplayPlan::Step> steps;
    plan.plan(frame, nullptr, textures, false, steps);
    // Item 1 lies wholly under item 2, so the plan drops it. The clear is still expected as the
    // first step, and no step is clipped.
    EXPECT_EQ(itemsIn(steps), (std::vector<size_t>{0, 2, 3})) << "the clear stays, the draw under the cover goes";
    EXPECT_TRUE(std::none_of(steps.begin(), steps.end(), [](const auto& s) { return s.clipped; }));

    DrawState depth;
    depth.depthTest = true;
    // Once a depth-tested draw is added as item 4, nothing is expected to be dropped, not even
    // item 1 under the cover.
    addQuads(frame, {{50, 50, 60, 60}}, depth);
    plan.plan(frame, nullptr, textures, false, steps);
    EXPECT_EQ(itemsIn(steps), (std::vector<size_t>{0, 1, 2, 3, 4}));
}

TEST(ReplayPlan, ABigBatchIsDrawnOnlyByItsTrianglesInTheRectangle)
{
    TextureFacts textures;
    RecordedFrame frame = newFrame();
    addClear(frame);
    addQuads(frame, board(10));
    // The board's 100 cells make one batch, and splitsByTriangle is expected to be true for it, so
    // it can be drawn by part of its triangles.
    ASSERT_TRUE(ReplayPlan::splitsByTriangle(frame.items[1]));
    const std::vector<Rect> cells = board(10);
    Damage clip;
    // The middle of cell 33 (its neighbours' boxes, with their margins,
    // reach into its edges).
    clip.add({53, 53, 55, 55});
    ReplayPlan plan;
    std::vector<ReplayPlan::Step> steps;
    plan.plan(frame, &clip, textures, false, steps);
    ASSERT_EQ(itemsIn(steps), (std::vector<size_t>{0, 1}));
    std::vector<KCVertex> corners;
    std::vector<uint16_t> indices;
    // inside fills `corners` and `indices` with only the triangles that reach the box and returns
    // their count. For the middle of cell 33 that is its 2 triangles, 4 vertices and 6 indices.
    EXPECT_EQ(plan.inside(frame, 1, steps[1].box, corners, indices), 2) << "the cell's two triangles";
    EXPECT_EQ(corners.size(), 4u);
    EXPECT_EQ(indices.size(), 6u);
    for (const KCVertex& v : corners) {
        // Cell 33 spans x 50..58, so every vertex kept must lie within those columns.
        EXPECT_GE(v.x, cells[33].x0);
        EXPECT_LE(v.x, cells[33].x1);
    }
    // Reaching into every triangle: the batch is drawn as it came.
    EXPECT_EQ(plan.inside(frame, 1, Box{0, 0, kWidth, kHeight}, corners, indices), -1);
    EXPECT_EQ(plan.inside(frame, 1, Box{300, 0, 310, 10}, corners, indices), 0);
}

TEST(ReplayPlan, ASmallBatchThatMissesTheRectangleIsNotDrawnThere)
{
    TextureFacts textures;
    RecordedFrame frame = newFrame();
    addClear(frame);
    // Separators at both ends of a row: their box spans the change, their
    // triangles do not reach it.
    addQuads(frame, {{10, 10, 12, 100}, {200, 10, 202, 100}});
    Damage clip;
    clip.add({100, 40, 110, 50});
    ReplayPlan plan;
    std::vector<ReplayPlan::Step> steps;
    plan.plan(frame, &clip, textures, false, steps);
    // Only the clear is expected, so the plan must look at triangles and not just the bounding box
    // even for a batch this small.
    EXPECT_EQ(itemsIn(steps), (std::vector<size_t>{0}));
}

TEST(TextureFacts, AnUploadMakesANewVersionAndOpacityFollowsThePixels)
{
    TextureFacts textures;
    const std::vector<uint8_t> opaque = picture(16, 16, 0xFF);
    const std::vector<uint8_t> rounded = picture(16, 16, 0x00, 2);
    // An id never created is expected to report version 0, and any created texture is expected to
    // report a nonzero version.
    EXPECT_EQ(textures.version(5), 0u);
    textures.created(5, 16, 16, opaque.data());
    const uint64_t first = textures.version(5);
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(textures.opaque(5));
    // An opaque picture is expected to have no cores (nullptr), while a picture with see-through
    // rims is expected to have some.
    EXPECT_EQ(textures.cores(5), nullptr);
    textures.updated(5, 16, 16, rounded.data());
    EXPECT_GT(textures.version(5), first);
    EXPECT_FALSE(textures.opaque(5));
    const TextureCores* cores = textures.cores(5);
    ASSERT_NE(cores, nullptr);
    // With a transparent rim 2 texels wide, the opaque core of the 16 by 16 picture is expected to
    // be texels 2..13, that is {2, 2, 14, 14}.
    EXPECT_EQ(cores->rects[0], (Box{2, 2, 14, 14}));
    // After forget, the id reads as unknown again, with version 0 and no cores.
    textures.forget(5);
    EXPECT_EQ(textures.version(5), 0u);
    EXPECT_EQ(textures.cores(5), nullptr);
    // Unknown pixels are not taken for opaque.
    textures.created(6, 16, 16, nullptr);
    EXPECT_FALSE(textures.opaque(6));
}

// A white picture kept as its alpha alone is judged by the same alpha as
// its RGBA bytes: opaque throughout, opaque cores, see-through rims.
TEST(TextureFacts, AnAlphaOnlyPictureHasTheFactsOfItsRGBABytes)
{
    // The alpha bytes are taken from every fourth byte, starting at offset 3. This gives one byte
    // per texel, the layout passed with PixelsWhiteAlpha.
    auto alphaOf = [](const std::vector<uint8_t>& rgba) {
        std::vector<uint8_t> alpha;
        for (size_t i = 3; i < rgba.size(); i += 4)
            alpha.push_back(rgba[i]);
        return alpha;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> rgba;
    } cases[] = {
        {"opaque", picture(16, 16, 0xFF)},
        {"see-through", picture(16, 16, 0x80)},
        {"rounded corners", picture(16, 16, 0x00, 2)},
        {"soft rim", picture(32, 32, 0x40, 4)},
    };
    for (const Case& c : cases) {
        // The picture's size tells its side: 16 * 16 * 4 = 1024 bytes means 16, and anything else
        // here is the 32 by 32 soft rim.
        const int side = c.rgba.size() == 16u * 16u * 4u ? 16 : 32;
        const std::vector<uint8_t> alpha = alphaOf(c.rgba);
        TextureFacts textures;
        // The same picture is created twice, once as RGBA and once as alpha alone. Every fact
        // checked for one must match the other.
        textures.created(1, side, side, c.rgba.data());
        textures.created(2, side, side, alpha.data(), KCRenderBackend::PixelsWhiteAlpha);
        EXPECT_EQ(textures.format(1), KCRenderBackend::PixelsRGBA) << c.name;
        EXPECT_EQ(textures.format(2), KCRenderBackend::PixelsWhiteAlpha) << c.name;
        EXPECT_EQ(textures.opaque(2), textures.opaque(1)) << c.name;
        const TextureCores* four = textures.cores(1);
        const TextureCores* one = textures.cores(2);
        // The two layouts must agree on whether cores exist, then on their count and on each
        // rectangle.
        ASSERT_EQ(one == nullptr, four == nullptr) << c.name;
        if (one) {
            ASSERT_EQ(one->count, four->count) << c.name;
            for (int r = 0; r < one->count; ++r)
                EXPECT_EQ(one->rects[r], four->rects[r]) << c.name;
        }
        // New pixels in the other layout change what the texture is kept as.
        textures.updated(2, side, side, c.rgba.data());
        // Updating texture 2 with RGBA bytes switches its recorded format to PixelsRGBA. After
        // forget, the format is expected to read as PixelsRGBA too.
        EXPECT_EQ(textures.format(2), KCRenderBackend::PixelsRGBA) << c.name;
        textures.forget(2);
        EXPECT_EQ(textures.format(2), KCRenderBackend::PixelsRGBA) << c.name;
    }
    // The soft rim keeps its opaque inside as a core.
    TextureFacts textures;
    // This is the soft rim with a core of texels 4..27, the same core as its RGBA form.
    const std::vector<uint8_t> rim = alphaOf(picture(32, 32, 0x40, 4));
    textures.created(3, 32, 32, rim.data(), KCRenderBackend::PixelsWhiteAlpha);
    ASSERT_NE(textures.cores(3), nullptr);
    EXPECT_EQ(textures.cores(3)->rects[0], (Box{4, 4, 28, 28}));
}

} // namespace

// ---- what is kept from the frame before ------------------------------------------

namespace {

// Besides the damage, the comparison keeps which items of `now` matched an item of `was`. It tags
// that pairing with both frames' serials, which are checked here, and its sameAs holds one entry
// per item of `now`: the index of the paired old item, or -1.
std::vector<long> sameAs(const RecordedFrame& was, const RecordedFrame& now, size_t same = 0)
{
    FrameComparison comparison;
    Damage damage;
    comparison.damage(was, now, damage, same);
    EXPECT_EQ(comparison.unchanged().was, was.serial);
    EXPECT_EQ(comparison.unchanged().now, now.serial);
    return comparison.unchanged().sameAs;
}

TEST(FrameComparison, TellsWhichDrawsStayedTheSameWhereverTheyAreNow)
{
    const std::vector<Rect> cells = board(10);
    const Rect lone{250, 20, 270, 40};
    const Rect corner{300, 200, 310, 210};
    DrawState other;
    other.texture = 9;
    // The old frame's items are 0 the clear, 1 the whole board as one batch, 2 `lone` with texture
    // 9, and 3 `corner`.
    RecordedFrame was = newFrame();
    addClear(was);
    addQuads(was, cells);
    addQuads(was, {lone}, other);
    addQuads(was, {corner});

    struct Case {
        std::string name;
        std::function<void(RecordedFrame&)> draw;
        std::vector<long> expected;
        size_t same = 0;
    };
    // In each expected vector, entry j is the old index paired with new item j. A new draw, a
    // changed board, a moved draw and a board cut in two each get -1.
    const std::vector<Case> cases = {
        {"the same frame",
         [&](RecordedFrame& f) {
             addClear(f);
             addQuads(f, cells);
             addQuads(f, {lone}, other);
             addQuads(f, {corner});
         },
         {0, 1, 2, 3}},
        {"a draw came before the board",
         [&](RecordedFrame& f) {
             addClear(f);
             addQuads(f, {{5, 5, 9, 9}}, other);
             addQuads(f, cells);
             addQuads(f, {lone}, other);
             addQuads(f, {corner});
         },
         {0, -1, 1, 2, 3}},
        {"a cell of the board changed",
         [&](RecordedFrame& f) {
             addClear(f);
             addQuads(f, board(10, {55}));
             addQuads(f, {lone}, other);
             addQuads(f, {corner});
         },
         {0, -1, 2, 3}},
        {"a draw in the middle moved",
         [&](RecordedFrame& f) {
             addClear(f);
             addQuads(f, cells);
             addQuads(f, {{lone.x0 + 1, lone.y0, lone.x1 + 1, lone.y1}}, other);
             addQuads(f, {corner});
         },
         {0, 1, -1, 3}},
        {"the board drawn in two batches",
         [&](RecordedFrame& f) {
             addClear(f);
             addQuads(f, std::vector<Rect>(cells.begin(), cells.begin() + 50));
             addQuads(f, std::vector<Rect>(cells.begin() + 50, cells.end()));
             addQuads(f, {lone}, other);
             addQuads(f, {corner});
         },
         {0, -1, -1, 2, 3}},
        {"the board and the lone draw swapped their order",
         [&](RecordedFrame& f) {
             addClear(f);
             addQuads(f, {lone}, other);
             addQuads(f, cells);
             addQuads(f, {corner});
         },
         {0, 2, -1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedFrame now = newFrame();
        c.draw(now);
        const std::vector<long> found = sameAs(was, now, c.same);
        // A draw paired with one that differs would keep a wrong box.
        for (size_t j = 0; j < found.size(); ++j)
            if (found[j] >= 0) {
                // Each pairing found must join items with the same setting, the same number of
                // units, and equal primitives one by one.
                const Item& a = was.items[static_cast<size_t>(found[j])];
                const Item& b = now.items[j];
                ASSERT_TRUE(sameSetting(a, b));
                ASSERT_EQ(unitsOf(a), unitsOf(b));
                for (int p = 0; p < unitsOf(a); ++p)
                    ASSERT_TRUE(samePrimitive(was, a, p, now, b, p));
            }
        EXPECT_EQ(found, c.expected);
    }

    // The kept scene's draws are the same by their places alone.
    RecordedFrame kept = newFrame();
    // The lambda builds a copy of `was` marked as an overlay scene, and the new frame takes that
    // scene in. A small draw is then added after it.
    kept.takeScene([&] {
        RecordedFrame scene = was;
        scene.markOverlay();
        return scene;
    }());
    addQuads(kept, {{1, 1, 3, 3}});
    // With same = 4, the four scene items are expected to pair with their own places in `was`, and
    // the added draw gets -1.
    EXPECT_EQ(sameAs(was, kept, 4), (std::vector<long>{0, 1, 2, 3, -1}));
}

// What a plan decides, to compare two plans by.
std::vector<std::string> decided(ReplayPlan& plan, const RecordedFrame& frame, const std::vector<ReplayPlan::Step>& steps)
{
    // The lines hold each item's box and covers, and each step's item and box, with the triangle
    // count for clipped steps of batches that split by triangle. Two plans that give equal lines
    // decided the same way.
    std::vector<std::string> lines;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const Box& b = plan.itemBox(i);
        std::string line = "draw " + std::to_string(i) + " at " + std::to_string(b.x0) + "," + std::to_string(b.y0) +
                           "," + std::to_string(b.x1) + "," + std::to_string(b.y1) + " covers";
        for (const Box& c : plan.coversOf(frame, i))
            line += " " + std::to_string(c.x0) + "," + std::to_string(c.y0) + "," + std::to_string(c.x1) + "," +
                    std::to_string(c.y1);
        lines.push_back(line);
    }
    std::vector<KCVertex> corners;
    std::vector<uint16_t> indices;
    for (const ReplayPlan::Step& s : steps) {
        std::string line = "step " + std::to_string(s.item) + " in " + std::to_string(s.box.x0) + "," +
                           std::to_string(s.box.y0) + "," + std::to_string(s.box.x1) + "," + std::to_string(s.box.y1);
        if (s.clipped && ReplayPlan::splitsByTriangle(frame.items[s.item]))
            line += " triangles " + std::to_string(plan.inside(frame, s.item, s.box, corners, indices));
        lines.push_back(line);
    }
    return lines;
}

TEST(ReplayPlan, TheBoxesOfDrawsThatStayedTheSameAreTakenOverAndDecideAsBefore)
{
    TextureFacts textures;
    const std::vector<uint8_t> panelPixels = picture(32, 32, 0x40, 4);
    // Texture 3 is the soft-rim picture, with an opaque core and see-through rims, so the panels
    // are blended and cover only at their cores.
    textures.created(3, 32, 32, panelPixels.data());
    DrawState unblended, panel;
    unblended.blending = false;
    panel.texture = 3;
    // A drag: each frame one more cell of the board changes, the pointer's
    // mark moves, the rest stays.
    auto frameAt = [&](int step) {
        RecordedFrame f = newFrame();
        addClear(f);
        addQuads(f, {{0, 0, kWidth, kHeight}}, unblended);
        addQuads(f, {{10, 10, 230, 230}}, panel);
        std::vector<int> changed;
        for (int c = 0; c <= step; ++c)
            changed.push_back(30 + c);
        addQuads(f, board(10, changed));
        addQuads(f, {{250, 20, 290, 60}}, panel);
        addQuads(f, {{100.0f + step * 10, 120, 104.0f + step * 10, 124}});
        return f;
    };
    FrameComparison comparison;
    ReplayPlan kept, fresh;
    std::vector<ReplayPlan::Step> keptSteps, freshSteps;
    RecordedFrame was = frameAt(0);
    // Planned without a pairing, nothing is taken over.
    kept.plan(was, nullptr, textures, false, keptSteps);
    EXPECT_EQ(kept.takenOver(), 0u);
    // Each step compares the previous frame with the new one, then plans twice: once with the
    // pairing the comparison kept, and once without it.
    for (int step = 1; step < 6; ++step) {
        SCOPED_TRACE(step);
        RecordedFrame now = frameAt(step);
        Damage damage;
        comparison.damage(was, now, damage);
        ASSERT_FALSE(damage.empty());
        kept.plan(now, &damage, textures, false, keptSteps, &comparison.unchanged());
        fresh.plan(now, &damage, textures, false, freshSteps);
        // The clear, the page, the panel and the small panel stayed; the
        // board and the pointer's mark changed.
        EXPECT_EQ(kept.takenOver(), 4u);
        EXPECT_EQ(fresh.takenOver(), 0u);
        // Taking boxes over must not change any decision, so both plans must describe the same
        // boxes, covers and steps.
        EXPECT_EQ(decided(kept, now, keptSteps), decided(fresh, now, freshSteps));
        was = std::move(now);
    }

    // A pairing of other frames is not taken for this one's.
    RecordedFrame other = frameAt(2);
    // The last pairing was made for the frames of steps 4 and 5. Given with another frame, the
    // test expects nothing to be taken over.
    kept.plan(other, nullptr, textures, false, keptSteps, &comparison.unchanged());
    EXPECT_EQ(kept.takenOver(), 0u);
}

} // namespace

// ---- what the driver gets -------------------------------------------------------

namespace {

TEST(DrawList, StepsThatShareTheirSettingsAndRectangleAreOneDrawAndEachDrawIsUploadedOnce)
{
    TextureFacts textures;
    DrawState other;
    other.texture = 4;
    RecordedFrame frame = newFrame();
    addClear(frame);
    // The items are 0 the clear, 1 two white quads, 2 one white quad, 3 a quad with texture 4, and
    // 4 the 10 by 10 board. Items 1 and 2 share their state.
    addQuads(frame, {{10, 10, 20, 20}, {30, 10, 40, 20}});
    addQuads(frame, {{50, 10, 60, 20}});
    addQuads(frame, {{70, 10, 80, 20}}, other);
    addQuads(frame, board(10));
    ReplayPlan plan;
    std::vector<ReplayPlan::Step> planned;
    Damage clip;
    clip.add({0, 0, kWidth, kHeight});
    // Planning over the whole screen fills the plan's facts that build reads. The steps given to
    // build are written by hand below.
    plan.plan(frame, &clip, textures, false, planned);

    // The two rectangles, 0..100 and 100..200 by 0..50, sit side by side.
    const Box left{0, 0, 100, 50}, right{100, 0, 200, 50};
    // A step here is written as {item, box, clipped}. The board appears twice: clipped to the
    // middle of cell 33, and then unclipped.
    const std::vector<ReplayPlan::Step> steps = {
        {0, left, true},  {1, left, true}, {2, left, true}, {3, left, true},
        {1, right, true}, {2, right, true},
        // The board's cell 33 alone, then the board whole in another rectangle.
        {4, {53, 53, 55, 55}, true}, {4, {}, false},
    };
    DrawList list;
    list.build(frame, plan, steps, textures);
    const auto& draws = list.draws();
    // Six draws are expected: the clear, items 1 and 2 merged, item 3, items 1 and 2 merged again
    // in `right`, the board's cell, and the whole board.
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(draws[0].item, 0u) << "the clear";
    EXPECT_EQ(draws[0].vertexCount, 0);
    // Draws 1 and 2 share their settings: one draw of three quads.
    EXPECT_EQ(draws[1].item, 1u);
    EXPECT_EQ(draws[1].steps, 2);
    // The merged draw has 4 + 2 = 6 triangles, 8 + 4 = 12 vertices and 12 + 6 = 18 indices.
    EXPECT_EQ(draws[1].primitives, 6);
    EXPECT_EQ(draws[1].vertexCount, 12);
    EXPECT_EQ(draws[1].indexCount, 18);
    EXPECT_EQ(draws[2].item, 3u) << "another texture, another draw";
    // The same two draws in another rectangle: one draw again, over the
    // vertices already there.
    EXPECT_EQ(draws[3].item, 1u);
    EXPECT_EQ(draws[3].steps, 2);
    EXPECT_EQ(draws[3].box, right);
    EXPECT_EQ(draws[4].primitives, 2) << "the cell's triangles of the board";
    EXPECT_EQ(draws[4].vertexCount, 4);
    EXPECT_EQ(draws[5].primitives, 200);
    EXPECT_FALSE(draws[5].clipped);

    // The merged draw's indices reach the vertices of the draw they came
    // from: the third quad is the one of recorded draw 2.
    const KCRenderBackend::Batch merged = list.batchOf(draws[1], frame.items[1]);
    // Indices 12..17 are the third quad, the one taken from item 2. Its first index points at
    // vertex k = 0, the corner (50, 10).
    const KCVertex& corner = merged.vertices[merged.indices[12]];
    EXPECT_EQ(corner.x, 50.0f);
    EXPECT_EQ(corner.y, 10.0f);
    for (int i = 0; i < merged.indexCount; ++i)
        EXPECT_LT(merged.indices[i], merged.vertexCount);
    // Every recorded draw's vertices went up once, whatever it was drawn in.
    const size_t whole = 4 * 2 + 4 + 4 + 4 * 100;
    EXPECT_LE(list.vertices().size(), whole + 4 + 12);
}

// ---- how each draw is made ------------------------------------------------------

// The choices for each draw of a frame replayed whole.
const std::vector<DrawList::Draw>& replayedWhole(const RecordedFrame& frame, const TextureFacts& textures,
                                                 DrawList& list)
{
    // The whole frame is planned with no clip and then built. The returned reference points into
    // `list`, so the caller's list must outlive its use.
    ReplayPlan plan;
    std::vector<ReplayPlan::Step> steps;
    plan.plan(frame, nullptr, textures, false, steps);
    list.build(frame, plan, steps, textures);
    return list.draws();
}

TEST(DrawChoices, BlendingTheFilterAndTheShaderAreLeftOutOnlyWhereThePixelsStayTheSame)
{
    TextureFacts textures;
    const std::vector<uint8_t> opaque = picture(16, 16, 0xFF);
    const std::vector<uint8_t> seeThrough = picture(16, 16, 0x80);
    textures.created(1, 16, 16, opaque.data());
    textures.created(2, 16, 16, seeThrough.data());
    auto state = [](uint32_t texture, KCRenderBackend::Filter filter, bool blending = true,
                    bool additive = false) {
        // The draw state is built with designated initializers, so fields left out take their
        // defaults.
        return DrawState{.blending = blending, .additive = additive, .filter = filter, .texture = texture};
    };
    const auto linear = KCRenderBackend::FilterLinear, point = KCRenderBackend::FilterPoint;
    const auto anisotropic = KCRenderBackend::FilterAnisotropic;
    // The picture's 16 texels laid on 16 pixels from a whole pixel.
    const Rect aligned{40, 40, 56, 56}, scaled{40, 40, 72, 72}, halfPixel{40.5f, 40, 56.5f, 56};
    const Rect faded{40, 40, 56, 56, 0x80FFFFFFu}, tinted{40, 40, 56, 56, 0xFFFF8000u};
    struct Case {
        std::string name;
        Rect rect;
        DrawState recorded;
        bool blending;
        KCRenderBackend::Filter filter;
        bool plainPicture;
    };
    // Each case gives the recorded draw and the expected blending, filter, and whether the simple
    // picture shader is chosen. For example, an opaque picture tinted at full alpha drops blending
    // but keeps the full shader because its colour is not white.
    const std::vector<Case> cases = {
        {"opaque picture laid one to one", aligned, state(1, linear), false, point, true},
        {"opaque picture faded", faded, state(1, linear), true, point, false},
        {"opaque picture tinted at full alpha", tinted, state(1, linear), false, point, false},
        {"see-through picture", aligned, state(2, linear), true, point, true},
        {"opaque picture added", aligned, state(1, linear, true, true), true, point, true},
        {"opaque picture drawn without blending", aligned, state(1, linear, false), false, point, true},
        {"opaque picture scaled", scaled, state(1, linear), false, linear, true},
        {"opaque picture half a pixel off", halfPixel, state(1, linear), false, linear, true},
        {"anisotropic filter laid one to one", aligned, state(1, anisotropic), false, point, true},
        {"anisotropic filter scaled", scaled, state(1, anisotropic), false, anisotropic, true},
        {"nearest filter scaled", scaled, state(1, point), false, point, true},
        {"no texture", aligned, state(0, linear), true, linear, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedFrame frame = newFrame();
        addClear(frame);
        addQuads(frame, {c.rect}, c.recorded);
        DrawList list;
        const auto& draws = replayedWhole(frame, textures, list);
        ASSERT_EQ(draws.size(), 2u);
        const DrawChoice& choice = draws[1].choice;
        EXPECT_EQ(choice.state.blending, c.blending);
        EXPECT_EQ(choice.state.filter, c.filter);
        EXPECT_EQ(choice.plainPicture, c.plainPicture);
        // The rest is drawn as recorded.
        DrawState rest = choice.state;
        rest.blending = c.recorded.blending;
        rest.filter = c.recorded.filter;
        EXPECT_EQ(rest, c.recorded);
        // Drawn as it comes, the draw is made the same way.
        const KCRenderBackend::Batch batch = list.batchOf(draws[1], frame.items[1]);
        // Choosing from the built batch alone, with the recorded state and the screen size, must
        // give the same choice as the draw list made.
        const DrawChoice now = chooseDraw(batch, c.recorded, textures, kWidth, kHeight);
        EXPECT_EQ(now.state, choice.state);
        EXPECT_EQ(now.plainPicture, choice.plainPicture);
    }

    // Draws merged into one are chosen for together: one scaled takes the
    // nearest filter from the one laid one to one, one faded the picture
    // shader from the white one.
    RecordedFrame frame = newFrame();
    addClear(frame);
    // One draw is laid one to one, and the other is 32 pixels square and half faded. The two share
    // a state and are merged into one draw.
    addQuads(frame, {aligned}, state(1, linear));
    addQuads(frame, {{100, 100, 132, 132, faded.color}}, state(1, linear));
    DrawList list;
    const auto& draws = replayedWhole(frame, textures, list);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].steps, 2);
    // The merged draw keeps the linear filter for the scaled part, and blending and the full
    // shader for the faded part.
    EXPECT_EQ(draws[1].choice.state.filter, linear);
    EXPECT_TRUE(draws[1].choice.state.blending);
    EXPECT_FALSE(draws[1].choice.plainPicture);
}

TEST(DrawChoices, AFrameIsRedrawnWholeWhenItsPictureWasLostOrMoreThanThreeQuartersOfItChanged)
{
    // The screen holds 320 * 240 = 76800 pixels, and three quarters of that is 57600.
    const Box all{0, 0, kWidth, kHeight};
    // Three quarters of the picture: 180 of its 240 rows, 240 of its 320 columns.
    const Box right{200, 0, kWidth, kHeight};
    struct Case {
        std::string name;
        std::vector<Box> changed;
        bool lost;
        Redraw redraw;
    };
    // 320 by 180 is 57600 pixels and still counts as Changed. 181 rows is 57920, and 121 + 120
    // columns is 57840, both past the limit, so the frame is redrawn whole. A lost picture is
    // always redrawn whole.
    const std::vector<Case> cases = {
        {"nothing changed", {}, false, Redraw::Nothing},
        {"nothing changed, the picture lost", {}, true, Redraw::Whole},
        {"a cell changed", {{50, 50, 60, 60}}, false, Redraw::Changed},
        {"a cell changed, the picture lost", {{50, 50, 60, 60}}, true, Redraw::Whole},
        {"three quarters", {{0, 0, kWidth, 180}}, false, Redraw::Changed},
        {"a row past three quarters", {{0, 0, kWidth, 181}}, false, Redraw::Whole},
        {"three quarters in two rectangles", {{0, 0, 120, kHeight}, right}, false, Redraw::Changed},
        {"past three quarters in two rectangles", {{0, 0, 121, kHeight}, right}, false, Redraw::Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Damage damage;
        damage.boxes = c.changed;
        // redrawOf also rewrites the damage. For Whole it leaves a single box of the whole screen,
        // and otherwise the boxes stay as given.
        EXPECT_EQ(redrawOf(damage, c.lost, kWidth, kHeight), c.redraw);
        if (c.redraw == Redraw::Whole)
            EXPECT_EQ(damage.boxes, std::vector<Box>{all});
        else
            EXPECT_EQ(damage.boxes, c.changed) << "drawn where it changed";
    }

    // As the comparison finds it: a background's colour changed under the
    // whole frame, then a cell of the board on it.
    RecordedFrame was = newFrame(), now = newFrame(), next = newFrame();
    addClear(was);
    addQuads(was, {{0, 0, kWidth, kHeight, 0xFF202020u}});
    addQuads(was, board(10));
    addClear(now);
    addQuads(now, {{0, 0, kWidth, kHeight, 0xFF303030u}});
    addQuads(now, board(10));
    addClear(next);
    addQuads(next, {{0, 0, kWidth, kHeight, 0xFF303030u}});
    addQuads(next, board(10, {33}));
    // The background's colour changes under the whole frame, so the damage covers it all and the
    // redraw is expected to be whole.
    Damage damage = compare(was, now);
    EXPECT_EQ(redrawOf(damage, false, kWidth, kHeight), Redraw::Whole);
    // Only cell 33 changes from `now` to `next`, so only the changed part is redrawn.
    damage = compare(now, next);
    EXPECT_EQ(redrawOf(damage, false, kWidth, kHeight), Redraw::Changed);
    EXPECT_TRUE(holds(damage, board(10)[33]));
}

TEST(DrawChoices, ARendererIsTakenForSoftwareByItsName)
{
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    // Each renderer name string is checked for whether it is taken for a software renderer. Known
    // software names are true, and the hardware names are false.
    for (const auto& c : cases)
        EXPECT_EQ(softwareRenderer(c.name), c.software) << c.name;
}

} // namespace

TEST(FrameComparison, WholeDrawsTheSameAroundAChangeAreTakenWholeAndAnotherPictureIsAChange)
{
    // Many small draws (a board's numbers drawn one by one) around one
    // that changed, the arrays shifted by a draw of another length before
    // them; and a draw of the same bytes under another picture.
    const std::vector<Rect> cells = board(12);
    DrawState other;
    other.texture = 4;
    // The items are 0 the clear, 1 a lead batch of the first `lead` cells, then each of the 144
    // cells as its own draw. Cell 100 takes texture 4 when otherPicture is set, and changedCell
    // gets another colour.
    auto draw = [&](RecordedFrame& f, int changedCell, int lead, bool otherPicture) {
        addClear(f);
        addQuads(f, std::vector<Rect>(cells.begin(), cells.begin() + lead));
        for (int i = 0; i < 144; ++i) {
            Rect r = cells[static_cast<size_t>(i)];
            if (i == changedCell)
                r.color = 0xFF0000FFu;
            addQuads(f, {r}, otherPicture && i == 100 ? other : DrawState{});
        }
    };
    RecordedFrame was = newFrame(), now = newFrame();
    // The old frame has a lead of 1 cell and no change. The new frame has a lead of 3 cells, cell
    // 70 recoloured and cell 100 under texture 4.
    draw(was, -1, 1, false);
    draw(now, 70, 3, true);
    FrameComparison comparison;
    Damage damage;
    comparison.damage(was, now, damage, 0);
    EXPECT_TRUE(holds(damage, cells[70]));
    EXPECT_TRUE(holds(damage, cells[100]));
    // The new lead batch also draws cells 1 and 2, so those cells must be in the damage.
    EXPECT_TRUE(holds(damage, cells[1]) && holds(damage, cells[2])) << "the longer lead draw";
    // Cells far from the changes must stay out of the damage, even though the longer lead puts
    // every later draw's vertices at other offsets.
    for (int i : {20, 30, 120, 143})
        EXPECT_FALSE(touches(damage, cells[static_cast<size_t>(i)])) << i;
    const auto& sameAs = comparison.unchanged().sameAs;
    // Each new frame has one lead item, so cell i is item 2 + i in both frames, and unchanged
    // cells are expected to pair with their own index.
    ASSERT_EQ(sameAs.size(), now.items.size());
    // Items: the clear, the lead draw, then the 144 cells.
    for (int i : {0, 69, 71, 99, 101, 143})
        EXPECT_EQ(sameAs[static_cast<size_t>(2 + i)], 2 + i) << i;
    // The recoloured cell and the cell under another texture are expected to stay unpaired.
    EXPECT_EQ(sameAs[2 + 70], -1);
    EXPECT_EQ(sameAs[2 + 100], -1);
}
