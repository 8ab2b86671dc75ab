/*
 * Checks gcScreenFrame against a temporary install and a desktop size set per case.
 * applyFullscreen decides from the desktop whether the game runs fullscreen and whether the spare
 * space becomes pillars or bars. loadBorders and releaseBorders own the two border sprites, and
 * drawBorders fills the spare space with them. The drawing test reads back the quads a recording
 * renderer collected and compares each quad's bounding box. Each case builds its own install,
 * settings map and frame, and loads the borders and applies fullscreen before drawing.
 */
#include <gtest/gtest.h>

#include "GameDataRig.h"

#include "engine/core/G_SPRITE.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/KCResourceManager.h"
#include "game/core/gcScreenFrame.h"
#include "support/RecordingRenderer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

using namespace gdtest;

TEST(ScreenFrame, TheDesktopShapeDecidesFullscreenAndTheBorderKind)
{
    // One desktop size and the configured flag, then the expected fullscreen result and which
    // border kind is set.
    struct Case {
        int width, height;
        bool configured;
        bool fullscreen;
        int pillarbox, letterbox;
    };
    // In these cases fullscreen is forced whenever the desktop is under 1024 wide or 768 high, the
    // unknown 0x0 included. A desktop at least as wide as 4:3 gets a pillarbox, and a narrower one
    // such as 5:4 gets a letterbox.
    const std::vector<Case> cases = {
        {800, 600, false, true, 1, 0},     // too small: forced, and exactly 4:3
        {1024, 768, false, false, 1, 0},   // exactly 4:3 is a pillarbox of width 0
        {1920, 1080, false, false, 1, 0},
        {1920, 1080, true, true, 1, 0},
        {1280, 1024, true, true, 0, 1},
        {1000, 800, false, true, 0, 1},
        {0, 0, false, true, 1, 0},         // no desktop known yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Install install;
        Install::setDesktop(c.width, c.height);
        KCPropertyMap settings;
        gcScreenFrame frame(settings);
        frame.setFullscreen(c.configured);
        frame.applyFullscreen();
        // The decision lands both in the settings map the frame was given and in the global app
        // settings, where it is stored as 0 or 1.
        EXPECT_EQ(settings.getBool("fullscreen"), c.fullscreen);
        EXPECT_EQ(appSettings().fullscreen, c.fullscreen ? 1 : 0);
        EXPECT_EQ(frame.pillarbox, c.pillarbox);
        EXPECT_EQ(frame.letterbox, c.letterbox);
    }
}

namespace {

// Draws go to a recording renderer, so every vertex the borders send can be read back.
class ScreenFrameBorders : public kevtest::RecordingRenderer {};

// One quad's bounding box in drawing coordinates, with x from left to right and y from top to
// bottom.
struct Rect {
    float left, right, top, bottom;
};

// The "ear" element of the install's "data/data.xml".
const char* const kEar = "<ear><ear_tile><FILE>ear_tile.png</FILE></ear_tile>"
                         "<ear_line><FILE>ear_line.png</FILE></ear_line></ear>";

} // namespace

TEST_F(ScreenFrameBorders, TheBorderSpritesRepeatTheirTexturesUntilReleased)
{
    Install install;
    install.write("data/ear_tile.png", picture(8, 8));
    install.write("data/ear_line.png", picture(4, 16));
    g_resourceManager->mount("data");
    pugi::xml_document ear;
    ASSERT_TRUE(ear.load_string(kEar));
    KCPropertyMap settings;
    gcScreenFrame frame(settings);
    EXPECT_EQ(frame.earTile, nullptr);
    frame.loadBorders(ear.document_element());
    ASSERT_TRUE(frame.earTile && frame.earLine);
    // Both bits of 0x18000 must be set on each sprite, the state the test name calls repeating the
    // texture.
    EXPECT_EQ(frame.earTile->flags & 0x18000u, 0x18000u);
    EXPECT_EQ(frame.earLine->flags & 0x18000u, 0x18000u);
    EXPECT_EQ(frame.earTile->textureName(), "ear_tile.png");
    EXPECT_EQ(frame.earLine->textureName(), "ear_line.png");
    frame.releaseBorders();
    EXPECT_EQ(frame.earTile, nullptr);
    EXPECT_EQ(frame.earLine, nullptr);
    // With both pointers null, drawing must do nothing rather than touch a released sprite.
    frame.drawBorders(true); // nothing left to draw
}

TEST_F(ScreenFrameBorders, BordersFillTheDesktopAroundThePictureInTheirOrder)
{
    struct Case {
        const char* name;
        int width, height;
        bool fullscreen;
        bool framedInWindow;
        std::vector<Rect> quads; // tile, tile, line, line
    };
    // The order is right tile, left tile, right line, left line. Each line is 4 wide, the width of
    // ear_line.png, and stands just outside the picture's edge.
    const std::vector<Rect> pillars = {{1024, 1534, 0, 768}, {-510, 0, 0, 768}, {1024, 1028, 0, 768}, {-4, 0, 0, 768}};
    const std::vector<Case> cases = {
        {"pillarbox", 1920, 1080, true, false, pillars},
        {"letterbox", 1280, 1024, true, false,
         {{0, 1024, 768, 896}, {0, 1024, -128, 0}, {0, 1280, 768, 784}, {0, 1280, -16, 0}}},
        {"exactly 4:3: pillars of width 0", 1024, 768, true, false,
         {{1024, 1024, 0, 768}, {0, 0, 0, 768}, {1024, 1028, 0, 768}, {-4, 0, 0, 768}}},
        {"windowed", 1920, 1080, false, false, {}},
        {"windowed, framed in a window too", 1920, 1080, false, true, pillars},
        {"no desktop size known", 0, 0, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        install.write("data/ear_tile.png", picture(8, 8));
        install.write("data/ear_line.png", picture(4, 16));
        g_resourceManager->mount("data");
        Install::setDesktop(c.width, c.height);
        pugi::xml_document ear;
        ASSERT_TRUE(ear.load_string(kEar));
        KCPropertyMap settings;
        gcScreenFrame frame(settings);
        frame.loadBorders(ear.document_element());
        frame.setFullscreen(c.fullscreen);
        frame.applyFullscreen();
        // Drops whatever loading and applying fullscreen drew, so that only the borders are
        // counted.
        rec->forgetDraws();
        frame.drawBorders(c.framedInWindow);
        // Flushes so that batched quads reach the recorder before they are read.
        renderer->flush();

        std::vector<KCVertex> vertices;
        // Joins every draw call in order, so each quad is taken as four consecutive vertices.
        for (const auto& draw : rec->draws)
            vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
        ASSERT_EQ(vertices.size(), c.quads.size() * 4u);
        for (size_t q = 0; q < c.quads.size(); ++q) {
            SCOPED_TRACE("quad " + std::to_string(q));
            // Starts from opposite extremes so that the first vertex sets every edge.
            Rect got{1e9f, -1e9f, 1e9f, -1e9f};
            for (size_t v = q * 4; v < q * 4 + 4; ++v) {
                got.left = std::min(got.left, vertices[v].x);
                got.right = std::max(got.right, vertices[v].x);
                got.top = std::min(got.top, vertices[v].y);
                got.bottom = std::max(got.bottom, vertices[v].y);
            }
            EXPECT_FLOAT_EQ(got.left, c.quads[q].left);
            EXPECT_FLOAT_EQ(got.right, c.quads[q].right);
            EXPECT_FLOAT_EQ(got.top, c.quads[q].top);
            EXPECT_FLOAT_EQ(got.bottom, c.quads[q].bottom);
        }
        // Only the two 1920x1080 pillar cases, where the right tile is the first quad: u = 510 / 8
        // = 63.75 and v = 768 / 8 = 96.
        if (c.quads.size() == 4 && c.width == 1920) {
            // The tile's texture repeats over its size (510 x 768 over 8 x 8).
            EXPECT_FLOAT_EQ(vertices[2].u, 510.0f / 8.0f);
            EXPECT_FLOAT_EQ(vertices[2].v, 768.0f / 8.0f);
            // The first draw call's state carries the same repeat bits as the sprites.
            EXPECT_EQ(rec->draws.front().state & 0x18000u, 0x18000u);
        }
    }
}
