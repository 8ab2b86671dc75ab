// The board drawn for real under the offscreen video driver, as the gameplay
// draws it: the view's background layers, the cells and clues, then the
// view's foreground. The picture is written out for a look and checked in a
// few pixels.
#include <gtest/gtest.h>

#include "BoardViewFixture.h"
#include "engine/platform/KCMainWindow.h"
#include "engine/core/KCRenderer.h"
#include "engine/platform/KCGLBackend.h"
#include "support/FrameCapture.h"

namespace {

// One window and GL renderer for the whole test process: closing them
// unloads the GL driver, whose own allocations would then read as leaks.
KCRenderer* glRenderer()
{
    static KCMainWindow* window = new KCMainWindow;
    static KCRenderer* renderer = [] {
        if (window->create("board") != 1)
            return static_cast<KCRenderer*>(nullptr);
        auto* r = new KCRenderer(createGLRenderBackend());
        return r->init(window->handle()) == 1 ? r : nullptr;
    }();
    return renderer;
}

// Installs the renderer as g_renderer for the test's length.
struct UseRenderer {
    explicit UseRenderer(KCRenderer* r) : previous(g_renderer) { g_renderer = r; }
    ~UseRenderer() { g_renderer = previous; }
    KCRenderer* previous;
};

int countColour(const kevtest::Frame& shot, int x0, int y0, int x1, int y1, uint32_t argb)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += shot.argb(x, y) == argb;
    return n;
}

TEST(BoardViewPixels, LooksLikeANonogramBoard)
{
    KCRenderer* gl = glRenderer();
    if (!gl)
        GTEST_SKIP() << "no GL window under this video driver";
    UseRenderer use(gl);
    viewtest::ViewBoard vb;
    ASSERT_TRUE(vb.start());
    gcProcess& process = vb.board.process;

    // The top six rows solved with the right tools, one empty cell of row 6
    // filled by mistake, the pointer resting on (7, 7), some coins.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c) {
            const GEElement::Type tool = vb.board.cell(c, r)->type;
            ASSERT_TRUE(process.beginSelection(tool, c, r, false));
            ASSERT_TRUE(process.openSelection(tool, false));
        }
    ASSERT_TRUE(process.beginSelection(GEElement::FILL, 0, 6, false));
    ASSERT_TRUE(process.openSelection(GEElement::FILL, false));
    for (int i = 0; i < 6; ++i)
        vb.step(0.25f);
    ASSERT_EQ(vb.view.errors.marks.size(), 1u);
    process.extendSelection(GEElement::FILL, 7, 7, false);
    vb.view.coins.value = 120;

    gl->setClearColor(0xFF203040u);
    ASSERT_EQ(gl->beginFrame(), 1);
    vb.view.drawBackground();
    process.draw();
    vb.view.draw();
    gl->flush();
    const kevtest::Frame shot = kevtest::readFrame();
    gl->endFrame();
    ASSERT_FALSE(shot.empty());
    kevtest::saveFrame(shot, "board_view");

    EXPECT_EQ(shot.argb(376, 534), 0xFFF4F0E0u);  // a closed cell of the last row
    EXPECT_EQ(shot.argb(361 + 2 * 30 + 15, 249 + 2 * 30 + 15), 0xFF283040u);  // filled (2, 2)
    EXPECT_EQ(shot.argb(356, 400), 0xFF8B4513u);  // the frame's left edge
    EXPECT_EQ(shot.argb(409, 100), 0xFFD8E4F4u);  // the clue strip above
    EXPECT_EQ(shot.argb(250, 380), 0xFFD8E4F4u);  // the clue strip to the left
    EXPECT_EQ(shot.argb(150, 400), 0xFF203040u);  // outside
    // Row 7 highlighted over a closed cell: the block's colour turned yellow.
    const uint32_t lit = shot.argb(376, 249 + 7 * 30 + 15 + 2);
    EXPECT_NE(lit, 0xFFF4F0E0u);
    EXPECT_LT(lit & 0xFFu, 0xD0u);
    EXPECT_EQ(shot.argb(400, 620), 0xFFE02020u);  // the one error mark
    EXPECT_EQ(shot.argb(520, 620), 0xFF606060u);  // locked slots 3 and 4
    EXPECT_EQ(shot.argb(490, 620), 0xFF606060u);
    EXPECT_EQ(shot.argb(430, 606), 0xFFC8C0B0u);  // the panel behind them
    EXPECT_GT(countColour(shot, 880, 70, 920, 92, 0xFF2060C0u), 10);  // "120"
    EXPECT_GT(countColour(shot, 300, 495, 359, 520, 0xFF102030u), 4);  // the clue of row 8
}

} // namespace
