/*
 * Tests G_ANIMATION, a sprite that shows one cell of a texture grid at a time. setGrid fixes the
 * cell size, and setFrame maps a frame index onto the texture coordinates of the four vertices.
 * update adds speed times elapsed time to phase and steps the frame under the loop, pingPong and
 * reverese flags, and load reads these settings from an ANIMATION element. The helpers build a 4 x
 * 1 strip and replay it, reading each frame back from the vertices, so the tests check what would
 * be drawn rather than currentFrame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DrawableTestSupport.h"
#include "engine/core/G_ANIMATION.h"

using KEV::G_ANIMATION;

namespace {

// The frame a 4 x 1 grid shows, read back from the first vertex's u.
int shownFrame(const G_ANIMATION& a)
{
    // The smaller u of vertices 0 and 1 is the cell's left edge even when flip swaps them.
    // Dividing by cellWidth (0.25 for four columns) gives the frame, so u 0.5 reads as frame 2,
    // and lround absorbs float error.
    const float left = std::min(a.vertexStorage[0].u, a.vertexStorage[1].u);
    return static_cast<int>(std::lround(left / a.cellWidth));
}

// Updates one frame per call (fps 1.5, dt 1) and lists the frames shown
// until the animation stops or `updates` have run.
std::vector<int> play(G_ANIMATION& a, int updates)
{
    // The loop ends early once playing turns false, so cases that stop list fewer than ten frames.
    // Only updates that return 1, meaning the frame changed, add to the list.
    std::vector<int> shown;
    for (int i = 0; i < updates && a.playing; ++i)
        if (a.update(1.0f) == 1)
            shown.push_back(shownFrame(a));
    return shown;
}

// Four cells in one row with speed 1.5: an update of dt 1 lifts phase past 1, so each call steps
// exactly one frame.
G_ANIMATION strip(bool loop, bool pingPong, bool reverese)
{
    G_ANIMATION a;
    a.setGrid(4, 1);
    a.frameCount = 4;
    a.speed = 1.5f;
    a.loop = loop;
    a.pingPong = pingPong;
    a.reverese = reverese;
    return a;
}

struct FlagCase {
    bool loop, pingPong, reverese;
    // startStep is written into step after restart, so -1 runs the strip backward. Without
    // startFrame, the frame that restart picked stands.
    int startStep, startFrame;  // startFrame < 0: as the animation bot starts it
    std::vector<int> shown;
    bool playingAfter;
};

} // namespace

// Running forward, looping with pingPong bounces 0..3..0. Without reverese the first frame shown
// is 3, which then wraps to 0. Non-looping cases stop with playing false at an end, except the
// case with every flag false, which keeps wrapping. Running backward from frame 1 wraps to 3, or
// with pingPong and no loop turns at 0 and stops at 3.
TEST(G_ANIMATION, FlagCombinationsAgainstTheFramesShown)
{
    const std::vector<FlagCase> cases = {
        // Running forward from the start the animation bot picks.
        {true, true, true, 1, -1, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}, true},
        {true, true, false, 1, -1, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0}, true},
        {true, false, true, 1, -1, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}, true},
        {true, false, false, 1, -1, {3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
        {false, true, true, 1, -1, {0, 1, 2, 3, 2, 1, 0}, false},
        {false, true, false, 1, -1, {3}, false},
        {false, false, true, 1, -1, {0, 1, 2, 3}, false},
        {false, false, false, 1, -1, {3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
        // Running backward below frame 0.
        {true, false, false, -1, 1, {1, 0, 3, 2, 1, 0, 3, 2, 1, 0}, true},
        {true, false, true, -1, 1, {1, 0, 3, 2, 1, 0, 3, 2, 1, 0}, true},
        {false, true, false, -1, 1, {1, 0, 1, 2, 3}, false},
        {false, false, false, -1, 1, {1, 0}, false},
        {false, false, true, -1, 1, {1, 0, 3, 2, 1, 0, 3, 2, 1, 0}, true},
    };
    for (const FlagCase& c : cases) {
        G_ANIMATION a = strip(c.loop, c.pingPong, c.reverese);
        a.restart();
        a.step = c.startStep;
        if (c.startFrame >= 0)
            a.setFrame(c.startFrame);
        EXPECT_EQ(play(a, 10), c.shown) << "loop " << c.loop << " ping_pong " << c.pingPong
                                        << " reverese " << c.reverese << " step " << c.startStep;
        EXPECT_EQ(a.playing, c.playingAfter);
    }
}

// At speed 10 a frame needs 0.1 s of time. The step after phase 1.1 leaves phase at 0, so the
// extra 0.1 is not carried into the next frame.
TEST(G_ANIMATION, FramesShowAtTheRateAndWaitForTheStartDelay)
{
    G_ANIMATION a = strip(true, false, true);
    a.speed = 10.0f;
    a.restart();
    a.startDelay = 0.25f;
    EXPECT_EQ(a.update(0.0f), 0);   // no frame time: nothing
    EXPECT_EQ(a.update(0.2f), 0);   // delay 0.05 left
    EXPECT_EQ(a.update(0.1f), 0);   // delay over, nothing else this update
    EXPECT_EQ(a.update(0.05f), 0);  // phase 0.5
    EXPECT_EQ(a.update(0.06f), 1);  // phase 1.1: frame 0 shown, index 1
    EXPECT_EQ(a.currentFrame, 1);
    EXPECT_FLOAT_EQ(a.phase, 0.0f);
    // However long the frame, one step per update at most.
    EXPECT_EQ(a.update(5.0f), 1);
    EXPECT_EQ(a.currentFrame, 2);
    a.playing = false;
    EXPECT_EQ(a.update(5.0f), 0);
}

TEST(G_ANIMATION, GridSizesTheSpriteAndFramesPickTheirCell)
{
    drawtest::RecordingRenderer r;
    G_ANIMATION a;
    // The texture is applied before setGrid so that setGrid can size the sprite from the 256 x 64
    // texture: four columns and two rows give 64 x 32 cells.
    a.applyTexture(r.texture(256, 64));
    a.frameCount = 8;
    a.setGrid(4, 2);
    EXPECT_FLOAT_EQ(a.width, 64.0f);
    EXPECT_FLOAT_EQ(a.height, 32.0f);
    EXPECT_FLOAT_EQ(a.vertexStorage[2].x, 64.0f);
    EXPECT_FLOAT_EQ(a.vertexStorage[2].y, 32.0f);
    EXPECT_FLOAT_EQ(a.transform->hotspot[0], 32.0f);  // centre again

    // Frames are numbered row by row: 5 is column 5 % 4 = 1 and row 5 / 4 = 1, so u spans
    // 0.25..0.5 and v spans 0.5..1.0.
    a.setFrame(5);
    EXPECT_FLOAT_EQ(a.vertexStorage[0].u, 0.25f);
    EXPECT_FLOAT_EQ(a.vertexStorage[1].u, 0.5f);
    EXPECT_FLOAT_EQ(a.vertexStorage[0].v, 0.5f);
    EXPECT_FLOAT_EQ(a.vertexStorage[3].v, 1.0f);

    a.setFrame(13);  // taken modulo the frame count
    EXPECT_EQ(a.currentFrame, 5);

    // flip swaps u between the left vertices (0, 3) and the right vertices (1, 2) for the same
    // cell.
    a.flip = true;
    a.setFrame(5);
    EXPECT_FLOAT_EQ(a.vertexStorage[0].u, 0.5f);
    EXPECT_FLOAT_EQ(a.vertexStorage[3].u, 0.5f);
    EXPECT_FLOAT_EQ(a.vertexStorage[1].u, 0.25f);
    EXPECT_FLOAT_EQ(a.vertexStorage[2].u, 0.25f);
}

TEST(G_ANIMATION, LoadReadsTheAnimationElement)
{
    pugi::xml_document doc;
    // Booleans are accepted as "false", "yes", "0" and "T", and grid "4 2" gives cells 1/4 wide
    // and 1/2 high in texture coordinates.
    G_ANIMATION a(drawtest::parse(doc, R"(<A><FILE>walk.png</FILE>
        <ANIMATION loop="false" ping_pong="yes" reverese="0" flip="T" grid="4 2" frames="8" fps="12.5"/></A>)"));
    EXPECT_EQ(a.textureName(), "walk.png");
    EXPECT_FALSE(a.loop);
    EXPECT_TRUE(a.pingPong);
    EXPECT_FALSE(a.reverese);
    EXPECT_TRUE(a.flip);
    EXPECT_EQ(a.gridColumns, 4);
    EXPECT_EQ(a.gridRows, 2);
    EXPECT_EQ(a.frameCount, 8);
    EXPECT_FLOAT_EQ(a.speed, 12.5f);
    EXPECT_FLOAT_EQ(a.cellWidth, 0.25f);
    EXPECT_FLOAT_EQ(a.cellHeight, 0.5f);
}

TEST(G_ANIMATION, LoadWithoutAnimationKeepsTheSettingsAndAnswersFalse)
{
    pugi::xml_document doc;
    G_ANIMATION a;
    a.frameCount = 6;
    a.loop = false;
    // Without an ANIMATION element, load still takes the FILE name but keeps the earlier
    // frameCount and loop, and answers false.
    EXPECT_FALSE(a.load(drawtest::parse(doc, "<A><FILE>x.png</FILE></A>")));
    EXPECT_EQ(a.textureName(), "x.png");
    EXPECT_EQ(a.frameCount, 6);
    EXPECT_FALSE(a.loop);
    EXPECT_FALSE(a.load(pugi::xml_node()));
}

TEST(G_ANIMATION, ZeroGridOrFramesNeverDivideByZero)
{
    const char* const descriptions[] = {
        R"(<A><ANIMATION grid="0 0" frames="0"/></A>)",
        R"(<A><ANIMATION grid="abc def" frames="none"/></A>)",
        R"(<A><ANIMATION grid="-3 2" frames="-4"/></A>)",
    };
    drawtest::RecordingRenderer r;
    // Each description must load, clamp columns, rows and frames to at least 1, and keep every u
    // and v finite through updates and a negative setFrame, which lands on frame 0.
    for (const char* text : descriptions) {
        pugi::xml_document doc;
        G_ANIMATION a;
        a.applyTexture(r.texture(8, 8));
        ASSERT_TRUE(a.load(drawtest::parse(doc, text))) << text;
        EXPECT_GE(a.gridColumns, 1);
        EXPECT_GE(a.gridRows, 1);
        EXPECT_GE(a.frameCount, 1);
        a.speed = 2.0f;
        a.restart();
        for (int i = 0; i < 5; ++i)
            a.update(1.0f);
        a.setFrame(-7);
        EXPECT_EQ(a.currentFrame, 0) << text;
        for (const KCVertex& v : a.vertexStorage) {
            EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v)) << text;
        }
    }
}

TEST(G_ANIMATION, CopiesShowTheSameFrameAndSelfAssignmentIsSafe)
{
    G_ANIMATION a = strip(true, false, true);
    a.setFrame(2);
    a.phase = 0.5f;
    // A copy shows the same frame and phase but gets its own transform. Assignment and
    // self-assignment leave the frame shown and a non-null transform.
    G_ANIMATION b(a);
    EXPECT_EQ(b.currentFrame, 2);
    EXPECT_EQ(shownFrame(b), 2);
    EXPECT_FLOAT_EQ(b.phase, 0.5f);
    EXPECT_NE(b.transform, a.transform);

    G_ANIMATION c;
    c = a;
    EXPECT_EQ(shownFrame(c), 2);
    G_ANIMATION& self = c;
    c = self;
    EXPECT_EQ(shownFrame(c), 2);
    EXPECT_NE(c.transform, nullptr);
}

TEST(G_ANIMATION, AcquiringTheTextureSizesTheGridCells)
{
    drawtest::RecordingRenderer r;
    kevtest::ResourceSandbox sandbox;
    sandbox.write("walk.png", drawtest::makePng(256, 64));
    sandbox.manager().mount("");
    pugi::xml_document doc;
    G_ANIMATION a(drawtest::parse(doc, R"(<A><FILE>walk.png</FILE><ANIMATION grid="4 2" frames="8"/></A>)"));
    a.setFrame(5);
    // Acquiring reads walk.png from the sandbox with one reference and sizes the cells from its
    // 256 x 64 pixels, while frame 5, chosen before the texture arrived, keeps its coordinates.
    a.acquireTexture();
    EXPECT_EQ(drawtest::refs("walk.png"), 1);
    EXPECT_FLOAT_EQ(a.width, 64.0f);
    EXPECT_FLOAT_EQ(a.height, 32.0f);
    EXPECT_FLOAT_EQ(a.vertexStorage[0].u, 0.25f);  // still frame 5
    // Releasing gives the reference back and leaves the renderer's default texture in place.
    a.releaseTexture();
    EXPECT_EQ(drawtest::refs("walk.png"), 0);
    EXPECT_EQ(a.texture, r.renderer->defaultTexture());
}
