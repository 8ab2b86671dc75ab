#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/ui/KCFrame9.h"
#include "tests/engine/ui/WidgetRig.h"

namespace {

using w2test::DrawnQuad;

// A frame whose corners are 8 x 6, whose upper and lower edges are 4 x 6,
// side edges 8 x 4 and middle 4 x 4, each of its own colour.
class Frame9Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.picture("ul.png", 8, 6);
        rig.picture("ur.png", 8, 6);
        rig.picture("dl.png", 8, 6);
        rig.picture("dr.png", 8, 6);
        rig.picture("up.png", 4, 6);
        rig.picture("dn.png", 4, 6);
        rig.picture("lt.png", 8, 4);
        rig.picture("rt.png", 8, 4);
        rig.picture("mid.png", 4, 4);
        rig.mount();
    }

    void load(const char* xml)
    {
        ASSERT_TRUE(doc.load_string(xml));
        frame.load(doc.document_element());
        frame.linkParts();
    }

    static constexpr const char* kFull = R"(<border ul="ul.png" up="up.png" ur="ur.png"
        lt="lt.png" mid="mid.png" rt="rt.png" dl="dl.png" dn="dn.png" dr="dr.png"/>)";

    w2test::Rig rig;
    pugi::xml_document doc;
    KCFrame9 frame;
};

TEST_F(Frame9Test, PartsFrameTheRectangleCentredOnThePosition)
{
    load(kFull);
    frame.width = 50.0f;
    frame.height = 40.0f;
    frame.transform.position[0] = 100.0f;
    frame.transform.position[1] = 200.0f;
    frame.acquire();
    EXPECT_FLOAT_EQ(frame.minWidth, 16.0f);
    EXPECT_FLOAT_EQ(frame.minHeight, 12.0f);

    frame.draw();
    const std::vector<DrawnQuad> quads = w2test::drawnQuads(rig.recorder);
    ASSERT_EQ(quads.size(), 9u);
    // In part order: UL, up, UR, right, DR, down, DL, left, middle. The
    // middle is 34 x 28 around (100, 200); the frame spans 50 x 40.
    struct Box {
        float l, t, r, b;
    };
    const Box expected[9] = {
        {75, 180, 83, 186},  {83, 180, 117, 186}, {117, 180, 125, 186},
        {117, 186, 125, 214}, {117, 214, 125, 220}, {83, 214, 117, 220},
        {75, 214, 83, 220},  {75, 186, 83, 214},  {83, 186, 117, 214},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quads[i].left(), expected[i].l);
        EXPECT_FLOAT_EQ(quads[i].top(), expected[i].t);
        EXPECT_FLOAT_EQ(quads[i].right(), expected[i].r);
        EXPECT_FLOAT_EQ(quads[i].bottom(), expected[i].b);
    }
}

TEST_F(Frame9Test, EdgeFlagsWrapAlongTheEdges)
{
    load(kFull);
    auto wrap = [this](KCFrame9::Part p) {
        return frame.parts[p].flags & (KCFrame9::kWrapU | KCFrame9::kWrapV);
    };
    EXPECT_EQ(wrap(KCFrame9::Upper), KCFrame9::kWrapU);
    EXPECT_EQ(wrap(KCFrame9::Lower), KCFrame9::kWrapU);
    EXPECT_EQ(wrap(KCFrame9::Left), KCFrame9::kWrapV);
    EXPECT_EQ(wrap(KCFrame9::Right), KCFrame9::kWrapV);
    EXPECT_EQ(wrap(KCFrame9::Middle), KCFrame9::kWrapU | KCFrame9::kWrapV);
    EXPECT_EQ(wrap(KCFrame9::UpperLeft), 0u);
    for (auto& part : frame.parts)
        EXPECT_EQ(part.transform->parent, &frame.transform);
}

TEST_F(Frame9Test, SmallerThanItsMinimumIsEnlarged)
{
    load(kFull);
    frame.width = 5.0f;
    frame.height = 100.0f;
    frame.acquire();
    EXPECT_FLOAT_EQ(frame.width, 16.0f);
    EXPECT_FLOAT_EQ(frame.height, 100.0f);
    // The middle and the edges across it have no width left, nothing negative.
    EXPECT_FLOAT_EQ(frame.parts[KCFrame9::Middle].width, 0.0f);
    EXPECT_FLOAT_EQ(frame.parts[KCFrame9::Upper].width, 0.0f);
    EXPECT_FLOAT_EQ(frame.parts[KCFrame9::Left].height, 88.0f);
}

TEST_F(Frame9Test, OnlyTheMiddleDrawsWhenOnlyTheMiddleIsNamed)
{
    load(R"(<border mid="mid.png"/>)");
    frame.width = 30.0f;
    frame.height = 20.0f;
    frame.acquire();
    EXPECT_FLOAT_EQ(frame.minWidth, 0.0f);
    frame.draw();
    const std::vector<DrawnQuad> quads = w2test::drawnQuads(rig.recorder);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].left(), -15.0f);
    EXPECT_FLOAT_EQ(quads[0].width(), 30.0f);
    EXPECT_FLOAT_EQ(quads[0].height(), 20.0f);
}

TEST_F(Frame9Test, MissingCornersFallBackToTheOtherCornerOfTheSide)
{
    // Only the lower corners: the side widths and the bottom row come from
    // them; the top row has no height.
    load(R"(<border dl="dl.png" dr="dr.png" mid="mid.png"/>)");
    frame.width = 40.0f;
    frame.height = 30.0f;
    frame.acquire();
    EXPECT_FLOAT_EQ(frame.leftWidth(), 8.0f);
    EXPECT_FLOAT_EQ(frame.rightWidth(), 8.0f);
    EXPECT_FLOAT_EQ(frame.topHeight(), 0.0f);
    EXPECT_FLOAT_EQ(frame.bottomHeight(), 6.0f);
}

TEST_F(Frame9Test, LoadingAgainSwapsAHeldTexture)
{
    load(R"(<border mid="mid.png"/>)");
    frame.acquire();
    EXPECT_EQ(rig.refs("mid.png"), 1);
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(R"(<border mid="up.png"/>)"));
    frame.load(again.document_element());
    EXPECT_EQ(rig.refs("mid.png"), 0);
    EXPECT_EQ(rig.refs("up.png"), 1);
    EXPECT_TRUE(frame.hasTexture(KCFrame9::Middle));
}

TEST_F(Frame9Test, NothingDrawsWithoutTextures)
{
    load(R"(<border ul="nowhere.png"/>)");
    frame.acquire();
    frame.draw();
    EXPECT_TRUE(w2test::drawnQuads(rig.recorder).empty());
}

} // namespace

#include "engine/platform/KCMainWindow.h"
#include "engine/platform/KCGLBackend.h"

namespace {

// One window and GL renderer for the whole test process: closing them
// unloads the GL driver, whose own allocations would then read as leaks.
KCRenderer* glRenderer()
{
    static KCMainWindow* window = new KCMainWindow;
    static KCRenderer* renderer = [] {
        if (window->create("widgets") != 1)
            return static_cast<KCRenderer*>(nullptr);
        auto* r = new KCRenderer(createGLRenderBackend());
        return r->init(window->handle()) == 1 ? r : nullptr;
    }();
    return renderer;
}

// The frame drawn for real under the offscreen video driver: each part in
// its own colour, read back in pixels.
TEST(Frame9Pixels, PartsLandWhereTheLayoutPutsThem)
{
    kevtest::ResourceSandbox sandbox;
    const struct {
        const char* name;
        int w, h;
        uint32_t argb;
    } pictures[] = {
        {"ul.png", 10, 10, 0xFFFF0000u}, {"ur.png", 10, 10, 0xFF00FF00u},
        {"dl.png", 10, 10, 0xFF0000FFu}, {"dr.png", 10, 10, 0xFFFFFF00u},
        {"up.png", 4, 10, 0xFF00FFFFu},  {"dn.png", 4, 10, 0xFFFF00FFu},
        {"lt.png", 10, 4, 0xFF808080u},  {"rt.png", 10, 4, 0xFF800000u},
        {"mid.png", 4, 4, 0xFFFFFFFFu},
    };
    for (const auto& p : pictures)
        sandbox.write(p.name, w2test::pngBytes(p.w, p.h, p.argb));
    sandbox.manager().mount("");

    KCRenderer* gl = glRenderer();
    if (!gl)
        GTEST_SKIP() << "no GL window under this video driver";
    KCRenderer& renderer = *gl;
    KCRenderer* previous = g_renderer;
    g_renderer = &renderer;
    renderer.setClearColor(0xFF000000u);
    ASSERT_EQ(renderer.beginFrame(), 1);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<border ul="ul.png" up="up.png" ur="ur.png" lt="lt.png"
        mid="mid.png" rt="rt.png" dl="dl.png" dn="dn.png" dr="dr.png"/>)"));
    {
        KCFrame9 frame;
        frame.load(doc.document_element());
        frame.linkParts();
        frame.width = 100.0f;
        frame.height = 60.0f;
        frame.transform.position[0] = 200.0f;
        frame.transform.position[1] = 150.0f;
        frame.acquire();
        frame.draw();
        renderer.flush();
        const kevtest::Frame shot = kevtest::readFrame();
        renderer.endFrame();
        ASSERT_FALSE(shot.empty());
        kevtest::saveFrame(shot, "frame9.png");
        // The frame spans x 150..250 and y 120..180.
        EXPECT_EQ(shot.argb(155, 125), 0xFFFF0000u); // upper left
        EXPECT_EQ(shot.argb(200, 125), 0xFF00FFFFu); // upper edge
        EXPECT_EQ(shot.argb(245, 125), 0xFF00FF00u); // upper right
        EXPECT_EQ(shot.argb(245, 150), 0xFF800000u); // right edge
        EXPECT_EQ(shot.argb(245, 175), 0xFFFFFF00u); // lower right
        EXPECT_EQ(shot.argb(200, 175), 0xFFFF00FFu); // lower edge
        EXPECT_EQ(shot.argb(155, 175), 0xFF0000FFu); // lower left
        EXPECT_EQ(shot.argb(155, 150), 0xFF808080u); // left edge
        EXPECT_EQ(shot.argb(200, 150), 0xFFFFFFFFu); // middle
        EXPECT_EQ(shot.argb(145, 150), 0xFF000000u); // outside
        EXPECT_EQ(shot.argb(200, 185), 0xFF000000u);
    }
    g_renderer = previous;
}

} // namespace
