// Real drawing through OpenGL under SDL's offscreen video driver (Mesa's
// software rasteriser): quads and point sprites are drawn, the frame is read
// back and checked pixel by pixel. A failing test leaves its frame as a PNG
// in the test output folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/KCFont.h"
#include "engine/core/KCRenderer.h"
#include "engine/platform/KCGLBackend.h"
#include "support/FrameCapture.h"
#include "support/TinyFont.h"

namespace {

namespace RS = KCRenderState;

constexpr uint32_t kBlack = 0xFF000000u;
// Blending on, triangles; the camera bit as the renderer starts.
constexpr uint32_t kFlat = RS::BlendOn | (RS::PrimTriangles << RS::PrimitiveShift) | RS::Camera;
constexpr uint32_t kTextured = kFlat | RS::Textured;

struct Rect {
    float x0, y0, x1, y1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class GLRendering : public ::testing::Test {
protected:
    // The video subsystem is started once for the whole suite. Every test's windows are created
    // after it, and nothing shown here shuts it down.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }

    // Each test starts with a hidden 1024x768 window and a renderer already inside a frame, so a
    // test body can draw at once.
    void SetUp() override { open(1024, 768); }

    // Can be called again from a test body to swap in a window of another size. The old window and
    // renderer are closed first. A desktop size must reach the renderer before init, so it is set
    // before init here.
    void open(int width, int height, int desktopWidth = 0, int desktopHeight = 0)
    {
        close();
        window = SDL_CreateWindow("renderer test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = std::make_unique<KCRenderer>(createGLRenderBackend());
        if (desktopWidth > 0)
            renderer->setDesktopSize(desktopWidth, desktopHeight);
        // init answers 1 on success. The last test shows -1 for a window without OpenGL and for a
        // null window.
        ASSERT_EQ(renderer->init(window), 1) << "no OpenGL 3.3 context under SDL_VIDEODRIVER="
                                             << (std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "");
        renderer->setClearColor(kBlack);
        ASSERT_EQ(renderer->beginFrame(), 1);
    }

    // The renderer is released first, while the window it was initialised on still exists; only
    // then is the window destroyed.
    void close()
    {
        renderer.reset();
        if (window)
            SDL_DestroyWindow(window);
        window = nullptr;
    }

    void TearDown() override
    {
        // A frame is written only if the test failed and had already read one back through
        // frame(). A test that fails before reading leaves no picture.
        if (HasFailure() && !shot.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const auto path = kevtest::saveFrame(shot, std::string(info->test_suite_name()) + "." + info->name());
            std::fprintf(stderr, "frame written to %s\n", path.string().c_str());
        }
        close();
    }

    // Corners go top-left, top-right, bottom-right, bottom-left, and every corner gets the same
    // colour. The indices split the quad into triangles 0,1,2 and 0,2,3.
    void quad(const Rect& r, uint32_t color, uint32_t state, KCTexture* texture = nullptr)
    {
        KCVertex v[4];
        const float xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
        const float us[4] = {r.u0, r.u1, r.u1, r.u0}, vs[4] = {r.v0, r.v0, r.v1, r.v1};
        for (int i = 0; i < 4; ++i) {
            v[i].x = xs[i];
            v[i].y = ys[i];
            v[i].u = us[i];
            v[i].v = vs[i];
            v[i].color = color;
        }
        static const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        renderer->drawQuads(v, texture, state, 4, idx, 6);
    }

    // Flushes and reads the frame back (before it is presented).
    const kevtest::Frame& frame()
    {
        // Flushing first makes batched draws reach the framebuffer before it is read. Each call
        // replaces shot, so a reference kept from an earlier call sees the new frame.
        renderer->flush();
        shot = kevtest::readFrame();
        return shot;
    }

    // A texture of packed ARGB pixels, rows from the top.
    KCTexture* texture(int width, int height, const std::vector<uint32_t>& argb)
    {
        KCTexture* t = renderer->createTexture(width, height);
        // Texel i goes to column i % width, row i / width; with width 2, i = 3 lands at (1, 1).
        // argb must hold at least width * height values.
        for (int i = 0; i < width * height; ++i)
            renderer->setTexturePixel(t, i % width, i / width, argb[static_cast<size_t>(i)]);
        return t;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<KCRenderer> renderer;
    kevtest::Frame shot;
};

// Each channel within a step of the expected colour.
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int step = 2)
{
    // Only blue, green and red are compared; the alpha byte is never looked at. With step 0, every
    // colour channel must match exactly.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFFu), e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > step) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

struct Probe {
    int x, y;
    uint32_t color;
};

void expectPixels(const kevtest::Frame& f, std::initializer_list<Probe> probes, int step = 2)
{
    for (const Probe& p : probes)
        EXPECT_TRUE(near(f.argb(p.x, p.y), p.color, step)) << "at " << p.x << "," << p.y;
}

// The right and bottom edges are exclusive. {10, 20, 74, 52} fills columns 10 to 73 and rows 20 to
// 51, and a 1x1 quad fills exactly one pixel. The probes check both sides of each edge.
TEST_F(GLRendering, QuadsLandOnTheirPixelsWithTheirColours)
{
    quad({10, 20, 74, 52}, 0xFFFF0000u, kFlat);
    quad({100, 700, 1024, 768}, 0xFF00FF00u, kFlat);
    quad({500, 300, 501, 301}, 0xFF336699u, kFlat);
    const auto& f = frame();
    ASSERT_EQ(f.width, 1024);
    ASSERT_EQ(f.height, 768);
    expectPixels(f, {{10, 20, 0xFFFF0000u}, {73, 51, 0xFFFF0000u}, {9, 20, kBlack}, {10, 19, kBlack},
                     {74, 30, kBlack}, {30, 52, kBlack}, {100, 700, 0xFF00FF00u}, {1023, 767, 0xFF00FF00u},
                     {99, 767, kBlack}, {500, 300, 0xFF336699u}, {501, 300, kBlack}, {500, 301, kBlack},
                     {0, 0, kBlack}},
                 0);
}

TEST_F(GLRendering, ClearColourFillsTheFrame)
{
    // The new clear colour shows up in the frame begun after it is set. The fixture's frame is
    // ended first so another can begin.
    renderer->endFrame();
    renderer->setClearColor(0xFF204060u);
    ASSERT_EQ(renderer->beginFrame(), 1);
    expectPixels(frame(), {{0, 0, 0xFF204060u}, {1023, 767, 0xFF204060u}}, 0);
}

TEST_F(GLRendering, AlphaBlendsOverWhatIsThere)
{
    quad({0, 0, 100, 100}, 0xFFFF0000u, kFlat);
    quad({50, 0, 150, 100}, 0x800000FFu, kFlat);
    // Alpha 0x80 is 128/255, about 0.502. Over red, red keeps 255 * 0.498, which is 0x7F, and blue
    // gains 255 * 0.502, which is 0x80. Over black, only the blue 0x80 remains.
    expectPixels(frame(), {{25, 50, 0xFFFF0000u}, {75, 50, 0xFF7F0080u}, {125, 50, 0xFF000080u}});
}

TEST_F(GLRendering, BlendingOffWritesTheColourAsItIs)
{
    quad({0, 0, 100, 100}, 0xFFFF0000u, kFlat);
    // The BlendOn bit is cleared and BlendOff set. Alpha 0x20 then has no effect, and the blue
    // replaces the red beneath exactly.
    quad({0, 0, 100, 100}, 0x200000FFu, (kFlat & ~RS::BlendOn) | RS::BlendOff);
    expectPixels(frame(), {{50, 50, 0xFF0000FFu}}, 0);
}

TEST_F(GLRendering, AdditiveAddsTheSourceWeightedByItsAlpha)
{
    quad({0, 0, 100, 100}, 0xFFFF0000u, kFlat);
    quad({0, 0, 50, 100}, 0xFF00FF00u, kFlat | RS::Additive);
    quad({50, 0, 100, 100}, 0x8000FF00u, kFlat | RS::Additive);
    // Green at alpha 0xFF adds 255 to red's green channel, giving 0xFFFF00. At alpha 0x80 it adds
    // about 128, giving 0xFF8000.
    expectPixels(frame(), {{25, 50, 0xFFFFFF00u}, {75, 50, 0xFFFF8000u}});
}

TEST_F(GLRendering, TexelsAppearTheRightWayUp)
{
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, white = 0xFFFFFFFFu;
    // A 3x2 RGBA picture. The top row is red, green, blue; the bottom row is white, opaque black,
    // then a texel with zero alpha. On the 30x20 quad each texel covers 10x10 pixels, and the
    // probes sit in their middles.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                       255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0};
    const auto png = kevtest::encodePng(3, 2, rgba);
    KCTexture* t = renderer->loadTextureMemory(png.data(), png.size());
    ASSERT_EQ(t->width, 3u);
    quad({200, 100, 230, 120}, white, kTextured, t);
    // The default texture is transparent: it shows nothing.
    quad({300, 100, 330, 120}, white, kTextured, renderer->defaultTexture());
    expectPixels(frame(), {{205, 105, red}, {215, 105, green}, {225, 105, blue}, {205, 115, white},
                           {215, 115, kBlack}, {225, 115, kBlack}, {315, 110, kBlack}});
}

TEST_F(GLRendering, VertexColourModulatesTheTexture)
{
    // Channels multiply. The yellow texel (FF, FF, 00) times the vertex colour (80, 80, FF) gives
    // (80, 80, 00), which is 0x808000.
    KCTexture* t = texture(1, 1, {0xFFFFFF00u});
    quad({0, 0, 10, 10}, 0xFF8080FFu, kTextured, t);
    expectPixels(frame(), {{5, 5, 0xFF808000u}});
}

TEST_F(GLRendering, AddressingClampsOrWrapsEachAxis)
{
    // Two texels, red then blue, drawn with u from 0 to 2 over 64 pixels:
    // clamping repeats the last texel, wrapping repeats the texture.
    const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
    KCTexture* t = texture(2, 1, {red, blue});
    // Address values 0 to 3 are shifted into the state word. By this table, 0 and 2 clamp along u
    // while 1 and 3 wrap.
    struct Case {
        uint32_t address;
        uint32_t at[4];  // x = 8, 24, 40, 56
    } cases[] = {
        {0, {red, blue, blue, blue}},
        {1, {red, blue, red, blue}},
        {2, {red, blue, blue, blue}},
        {3, {red, blue, red, blue}},
    };
    for (const Case& c : cases) {
        // Each case draws its own 16-pixel strip, 20 pixels below the last. The checks read row 18
        // + 20 * address, the middle of that strip. With u running 0 to 2 across 64 pixels, every
        // texel span is 16 pixels wide, and x = 8, 24, 40, 56 are the span centres.
        const float y = 10.0f + static_cast<float>(c.address) * 20.0f;
        quad({0, y, 64, y + 16, 0, 0, 2, 1}, 0xFFFFFFFFu, kTextured | (c.address << RS::AddressShift), t);
    }
    const auto& f = frame();
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(near(f.argb(8 + 16 * i, 18 + static_cast<int>(c.address) * 20), c.at[i], 0))
                << "address " << c.address << " x " << 8 + 16 * i;
}

TEST_F(GLRendering, LinearFilteringMixesNeighbouringTexels)
{
    KCTexture* t = texture(2, 1, {0xFFFF0000u, 0xFF0000FFu});
    // The upper strip uses filter value 2; the lower strip keeps the default. With u from 0 to 1
    // over 64 pixels, texel 0 covers x 0 to 31. The default switches sharply between x 31 and 32,
    // while filtered pixel 32 carries both red and blue.
    quad({0, 0, 64, 8}, 0xFFFFFFFFu, kTextured | (2u << RS::FilterShift), t);
    quad({0, 10, 64, 18}, 0xFFFFFFFFu, kTextured, t);
    const auto& f = frame();
    const uint32_t mixed = f.argb(32, 4);
    EXPECT_GT((mixed >> 16) & 0xFFu, 80u);
    EXPECT_GT(mixed & 0xFFu, 80u);
    EXPECT_TRUE(near(f.argb(31, 14), 0xFFFF0000u, 0));
    EXPECT_TRUE(near(f.argb(32, 14), 0xFF0000FFu, 0));
}

// Particles form a list linked by next, and drawPointSprites is handed the head. A nullptr ends
// the list.
struct Particle {
    float x, y, z, size;
    uint32_t color;
    Particle* next;
};

TEST_F(GLRendering, PointSpritesAreSquaresOfTheirSizeAroundTheirPosition)
{
    // The particles' own state: additive, point filter, textured, point sprites.
    KCTexture* white = texture(2, 2, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
    // A sprite is a square whose side is size pixels, centred on x, y. The probes lie just inside
    // each square and a few pixels beyond it.
    Particle b{200, 300, 0, 20, 0xFF00FF00u, nullptr};
    Particle a{100, 100, 0, 10, 0xFFFF0000u, &b};
    renderer->flush();
    // The state word is passed whole, with the camera bit added to it.
    renderer->drawPointSprites(&a, white, 0x3416 | RS::Camera);
    expectPixels(frame(), {{100, 100, 0xFFFF0000u}, {96, 96, 0xFFFF0000u}, {103, 103, 0xFFFF0000u},
                           {108, 100, kBlack}, {100, 92, kBlack}, {200, 300, 0xFF00FF00u},
                           {191, 291, 0xFF00FF00u}, {208, 308, 0xFF00FF00u}, {212, 300, kBlack}},
                 0);
}

TEST_F(GLRendering, PointSpritesSpanTheirTexture)
{
    // Left half red, right half blue: a sprite shows the whole texture.
    KCTexture* t = texture(2, 1, {0xFFFF0000u, 0xFF0000FFu});
    // A 32-pixel sprite at 400 spans x 384 to 415. Pixel 390 falls in the red texel's half and 410
    // in the blue one's.
    Particle p{400, 400, 0, 32, 0xFFFFFFFFu, nullptr};
    renderer->drawPointSprites(&p, t, 0x3412 | RS::Camera);
    expectPixels(frame(), {{390, 400, 0xFFFF0000u}, {410, 400, 0xFF0000FFu}}, 0);
}

TEST_F(GLRendering, ManyParticlesAcrossChunksAllAppear)
{
    KCTexture* white = texture(1, 1, {0xFFFFFFFFu});
    // The 1030 sprites lie on a grid 100 wide with 10-pixel steps. Sprite 1029 sits at (29 * 10 +
    // 5, 10 * 10 + 5), which is (295, 105). The checks probe the first and last sprites, and those
    // either side of index 512, among others.
    std::vector<Particle> ps(1030);
    for (size_t i = 0; i < ps.size(); ++i)
        ps[i] = {static_cast<float>(i % 100) * 10 + 5, static_cast<float>(i / 100) * 10 + 5, 0, 4, 0xFFFFFFFFu,
                 i + 1 < ps.size() ? &ps[i + 1] : nullptr};
    renderer->drawPointSprites(ps.data(), white, 0x3416 | RS::Camera);
    const auto& f = frame();
    for (size_t i : {size_t{0}, size_t{511}, size_t{512}, size_t{1023}, size_t{1029}})
        EXPECT_TRUE(near(f.argb(static_cast<int>(ps[i].x), static_cast<int>(ps[i].y)), 0xFFFFFFFFu, 0)) << i;
}

TEST_F(GLRendering, TheTransformMatrixMovesQuads)
{
    KCMatrix m = matrixIdentity();
    // The quad comes out scaled first and then moved. Its corner 10,10 lands at 300 + 20, 200 +
    // 20, so pixel 319,219 is white and pixel 320 is not.
    m = matrixMultiply(m, matrixTranslation(300, 200, 0));
    m = matrixMultiply(m, matrixScaling(2, 2, 1));
    renderer->setTransformMatrix(m);
    quad({0, 0, 10, 10}, 0xFFFFFFFFu, kFlat);
    expectPixels(frame(), {{300, 200, 0xFFFFFFFFu}, {319, 219, 0xFFFFFFFFu}, {320, 210, kBlack}, {5, 5, kBlack}},
                 0);
}

TEST_F(GLRendering, FullscreenIsLetterboxedIntoTheDesktop)
{
    // The desktop is 1920x1080 and the game 1024x768. The scale is 1080 / 768 = 1.40625, so the
    // game is 1440 pixels wide. That leaves (1920 - 1440) / 2 = 240 on each side, and the right
    // edge falls at 1680. The red 64-pixel quad ends near 240 + 90.
    open(1920, 1080, 1920, 1080);
    renderer->endFrame();
    renderer->setMode(1024, 768, true, true);
    ASSERT_EQ(renderer->beginFrame(), 1);
    quad({0, 0, 1024, 768}, 0xFFFFFFFFu, kFlat);
    quad({0, 0, 64, 64}, 0xFFFF0000u, kFlat);
    const auto& f = frame();
    ASSERT_EQ(f.width, 1920);
    // Scale 1.40625, offsets (240, 0): game x maps to 240 + 1.40625 x.
    expectPixels(f, {{238, 540, kBlack}, {242, 540, 0xFFFFFFFFu}, {1677, 540, 0xFFFFFFFFu}, {1682, 540, kBlack},
                     {960, 1, 0xFFFFFFFFu}, {960, 1078, 0xFFFFFFFFu}, {242, 2, 0xFFFF0000u},
                     {240 + 88, 88, 0xFFFF0000u}, {240 + 92, 50, 0xFFFFFFFFu}},
                 0);
}

// A font picture is white with its glyphs in the alpha (transparent texels
// white too). Such a picture is kept as its alpha alone; text drawn from it
// must come out pixel for pixel as from the same picture kept as RGBA, under
// every filter, blend, colour, scale and turn text is drawn with.
TEST_F(GLRendering, TextFromAnAlphaOnlyFontPictureMatchesTheRGBAPicture)
{
    // Fonts draw through the one renderer; it lets go of the global when
    // the fixture closes it.
    g_renderer = renderer.get();
    constexpr int kW = 64, kH = 32;
    // Every texel starts as opaque white. Alpha inside each 14x14 cell is (x * 37 + y * 91) &
    // 0xFF; at (1, 1) that gives 128. The cell borders get alpha 0.
    std::vector<uint8_t> rgba(kW * kH * 4, 0xFF);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Every alpha value somewhere, crossed every 16 texels by
            // clear lines that the glyphs' edges take in.
            const bool inside = x % 16 >= 1 && x % 16 <= 14 && y % 16 >= 1 && y % 16 <= 14;
            rgba[(y * kW + x) * 4 + 3] = inside ? static_cast<uint8_t>((x * 37 + y * 91) & 0xFF) : 0;
        }
    const auto png = kevtest::encodePng(kW, kH, rgba);
    KCTexture* alphaOnly = renderer->loadTextureMemory(png.data(), png.size());
    std::vector<uint32_t> argb(kW * kH);
    for (int i = 0; i < kW * kH; ++i)
        argb[i] = uint32_t{rgba[i * 4 + 3]} << 24 | 0xFFFFFFu;
    KCTexture* kept = texture(kW, kH, argb);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kevtest::kTinyFont));
    KCFont fromAlpha, fromRGBA;
    // Both fonts load from one parsed description; only their textures differ.
    ASSERT_TRUE(fromAlpha.load(&doc, alphaOnly));
    ASSERT_TRUE(fromRGBA.load(&doc, kept));

    constexpr uint32_t kBackdrop = 0xFF3366AAu;
    struct Case {
        const char* name;
        uint32_t filter;
        bool additive;
        uint32_t color;
        float x, y, scale, turn;
    } cases[] = {
        {"point, white, whole pixels", 0, false, 0xFFFFFFFFu, 40, 40, 1.0f, 0.0f},
        {"linear, tinted, between pixels", 2, false, 0xC0FF8040u, 40.3f, 40.6f, 1.7f, 0.0f},
        {"linear, shrunk and turned", 2, false, 0xFF80FF80u, 120.5f, 90.25f, 0.6f, 0.35f},
        {"anisotropic, additive, grown and turned", 3, true, 0x90FFFFFFu, 200.2f, 150.7f, 2.3f, -0.5f},
    };
    // The draw auto-deduces a Frame from frame(), so it returns a copy. Both results therefore
    // survive the next read-back. Each draw begins a new frame, resets the transform and lays an
    // opaque backdrop over 400x300, so any lettering shows as pixels that differ from it.
    auto draw = [&](KCFont& font, const Case& c) {
        renderer->endFrame();
        EXPECT_EQ(renderer->beginFrame(), 1);
        renderer->setTransformMatrix(matrixIdentity());
        quad({0, 0, 400, 300}, kBackdrop, kFlat);
        font.color = c.color;
        font.alignment = 0;
        // Filter values 0, 2 and 3 are shifted into the flags. The additive bit is added only
        // where a case asks for it.
        font.flags = kTextured | (c.filter << RS::FilterShift) | (c.additive ? RS::Additive : 0u);
        font.transform.scale[0] = font.transform.scale[1] = c.scale;
        font.transform.rotation[2] = c.turn;
        font.drawText(c.x, c.y, L"AB?%A\n%?BA");
        return frame();
    };
    for (const Case& c : cases) {
        const kevtest::Frame one = draw(fromAlpha, c);
        const kevtest::Frame four = draw(fromRGBA, c);
        ASSERT_EQ(one.width, four.width);
        ASSERT_EQ(one.height, four.height);
        // differing scans the whole frame. lettered counts only non-backdrop pixels inside the
        // 400x300 area, so that two empty frames cannot pass as equal.
        int differing = 0, lettered = 0;
        for (int y = 0; y < one.height; ++y)
            for (int x = 0; x < one.width; ++x) {
                differing += one.argb(x, y) != four.argb(x, y);
                lettered += x < 400 && y < 300 && one.argb(x, y) != kBackdrop;
            }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_GT(lettered, 100) << c.name;
    }
    // Both ways were taken: the decoded picture went up as its alpha alone,
    // the hand-written one as RGBA.
    EXPECT_TRUE(alphaOnly->whiteAlpha);
    EXPECT_FALSE(kept->whiteAlpha);
}

TEST_F(GLRendering, AWindowWithoutOpenGLIsRefusedAndSaid)
{
    // The fixture's window and renderer are closed first; TearDown's close then finds nothing left
    // to free.
    close();
    // The window is created without SDL_WINDOW_OPENGL.
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    KCRenderer r(createGLRenderBackend());
    ::testing::internal::CaptureStderr();
    // Both failures answer -1 and print a line to standard error. The captured text is searched
    // for both lines below.
    EXPECT_EQ(r.init(plain), -1);
    EXPECT_EQ(r.init(nullptr), -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("renderer: cannot create an OpenGL"), std::string::npos) << said;
    EXPECT_NE(said.find("renderer: no window"), std::string::npos) << said;
    // beginFrame on a renderer whose init failed also answers -1.
    EXPECT_EQ(r.beginFrame(), -1);
    SDL_DestroyWindow(plain);
}

} // namespace
