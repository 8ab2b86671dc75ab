// The OpenGL backend keeps the drawn picture between frames and redraws only
// where a frame's draws differ from the frame before. Drawn for real under
// SDL's offscreen video driver (Mesa's software rasteriser) and read back:
// after any change the picture must be the one a whole redraw gives, and a
// mark painted straight into the kept picture away from the change must
// survive (proof that the frame did not redraw it).
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/KCRenderer.h"
#include "engine/platform/KCGLBackend.h"
#include "support/FrameCapture.h"

namespace {

namespace RS = KCRenderState;

constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kFlat = RS::BlendOn | (RS::PrimTriangles << RS::PrimitiveShift) | RS::Camera;
constexpr uint32_t kTextured = kFlat | RS::Textured;
constexpr uint32_t kUnblended = (kFlat & ~RS::BlendOn) | RS::BlendOff;
constexpr uint32_t kMarkColour = 0xFF0000FFu;

struct Quad {
    float x0, y0, x1, y1;
    uint32_t color;
    uint32_t state = kFlat;
    bool textured = false;
    // A picture of the test's own, drawn with `state`.
    KCTexture* picture = nullptr;
};

// The quad moved by (dx, dy).
Quad moved(Quad q, float dx, float dy)
{
    q.x0 += dx;
    q.x1 += dx;
    q.y0 += dy;
    q.y1 += dy;
    return q;
}

struct Sprite {
    float x, y, z, size;
    uint32_t color;
    Sprite* next;
};

// A rectangle of the picture, rows from the top.
struct Area {
    int x, y, width, height;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

class KeptPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }

    void SetUp() override
    {
        window = SDL_CreateWindow("kept picture", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = std::make_unique<KCRenderer>(createGLRenderBackend());
        ASSERT_EQ(renderer->init(window), 1);
        renderer->setMode(kWidth, kHeight, false, false);
        renderer->setClearColor(0xFF000000u);
        checker = renderer->createTexture(2, 2);
        for (int i = 0; i < 4; ++i)
            renderer->setTexturePixel(checker, i % 2, i / 2, i % 3 ? 0xFFFFFFFFu : 0xFF808080u);
    }

    void TearDown() override
    {
        if (HasFailure() && !shot.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            kevtest::saveFrame(shot, std::string(info->test_suite_name()) + "." + info->name());
        }
        renderer.reset();
        if (window)
            SDL_DestroyWindow(window);
    }

    void draw(const std::vector<Quad>& quads, Sprite* sprites = nullptr)
    {
        for (const Quad& q : quads) {
            KCVertex v[4];
            const float xs[4] = {q.x0, q.x1, q.x1, q.x0}, ys[4] = {q.y0, q.y0, q.y1, q.y1};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            for (int i = 0; i < 4; ++i) {
                v[i].x = xs[i];
                v[i].y = ys[i];
                v[i].u = us[i];
                v[i].v = vs[i];
                v[i].color = q.color;
            }
            static const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
            if (q.picture)
                renderer->drawQuads(v, q.picture, q.state, 4, idx, 6);
            else
                renderer->drawQuads(v, q.textured ? checker : nullptr, q.textured ? kTextured : q.state, 4, idx, 6);
        }
        if (sprites) {
            renderer->flush();
            renderer->drawPointSprites(sprites, checker, 0x3416 | RS::Camera);
        }
    }

    // A whole frame, drawn and presented; the picture it leaves.
    const kevtest::Frame& present(const std::vector<Quad>& quads, Sprite* sprites = nullptr)
    {
        EXPECT_EQ(renderer->beginFrame(), 1);
        draw(quads, sprites);
        renderer->endFrame();
        shot = kevtest::readShownFrame();
        return shot;
    }

    // The same scene drawn whole: read back in the middle of its frame, which
    // draws everything the frame put off.
    kevtest::Frame drawnWhole(const std::vector<Quad>& quads, Sprite* sprites = nullptr)
    {
        EXPECT_EQ(renderer->beginFrame(), 1);
        draw(quads, sprites);
        renderer->flush();
        kevtest::Frame whole = kevtest::readFrame();
        renderer->endFrame();
        return whole;
    }

    // Paints straight into the kept picture, behind the renderer's back.
    static void mark(const Area& a)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(a.x, kHeight - a.y - a.height, a.width, a.height);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    static int marked(const kevtest::Frame& f, const Area& a)
    {
        int count = 0;
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x; x < a.x + a.width; ++x)
                count += f.argb(x, y) == kMarkColour;
        return count;
    }

    // A quad under covers and one over them, both moved: the frame that
    // moves them leaves no mark where the change is and the picture a whole
    // redraw gives.
    void expectChangeDrawnAsWhole(const Quad& background, const std::vector<Quad>& covers,
                                  const std::pair<Quad, Quad>& before, const std::pair<Quad, Quad>& moved,
                                  const Area& changed)
    {
        auto scene = [&](const std::pair<Quad, Quad>& underAndOver) {
            std::vector<Quad> quads = {background, underAndOver.first};
            quads.insert(quads.end(), covers.begin(), covers.end());
            quads.push_back(underAndOver.second);
            return quads;
        };
        present(scene(before));
        mark(changed);
        const std::vector<Quad> after = scene(moved);
        const kevtest::Frame shown = present(after);
        EXPECT_EQ(marked(shown, changed), 0);
        EXPECT_EQ(differences(shown, drawnWhole(after), Area{0, 0, 0, 0}), 0);
    }

    // Pixels that differ between two pictures, outside an area.
    static int differences(const kevtest::Frame& a, const kevtest::Frame& b, const Area& outside)
    {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += !outside.contains(x, y) && a.argb(x, y) != b.argb(x, y);
        return count;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<KCRenderer> renderer;
    KCTexture* checker = nullptr;
    kevtest::Frame shot;
};

const Quad kBackground{0, 0, kWidth, kHeight, 0xFF304050u};
const Quad kRed{20, 20, 60, 60, 0xFFFF0000u};
const Quad kGreen{200, 100, 240, 140, 0xFF00FF00u};
const Quad kHalfWhite{220, 120, 260, 160, 0x80FFFFFFu};
// Far from everything the cases change.
const Area kFar{100, 200, 12, 12};

TEST_F(KeptPicture, AChangeRedrawsItsPlaceAsAWholeRedrawWouldAndKeepsTheRest)
{
    Quad movedGreen = kGreen;
    movedGreen.x0 += 13;
    movedGreen.x1 += 13;
    Quad yellow = kGreen;
    yellow.color = 0xFFFFFF00u;
    Quad opaqueWhite = kHalfWhite;
    opaqueWhite.state = kUnblended;
    Quad texturedGreen = kGreen;
    texturedGreen.textured = true;
    const Quad extra{150, 30, 170, 50, 0xFFFF00FFu};
    // Opposite corners of a rectangle that holds the far corner.
    const Quad corner{250, 180, 290, 220, 0xFF00FFFFu};
    Quad otherCorner = corner;
    otherCorner.color = 0xFF808000u;
    Quad otherRed = kRed;
    otherRed.color = 0xFF800000u;
    const std::vector<Quad> scene = {kBackground, kRed, kGreen, kHalfWhite};
    std::vector<Quad> unblendedScene = scene;
    for (Quad& q : unblendedScene)
        q.state = kUnblended;
    struct Case {
        const char* change;
        std::vector<Quad> before, after;
        // Whether the change reaches the far corner (the background comes or goes).
        bool reachesFar = false;
    };
    const std::vector<Case> cases = {
        {"nothing", scene, scene},
        {"a quad moves", scene, {kBackground, kRed, movedGreen, kHalfWhite}},
        {"a quad changes colour", scene, {kBackground, kRed, yellow, kHalfWhite}},
        {"a quad comes between others", scene, {kBackground, kRed, extra, kGreen, kHalfWhite}},
        {"a quad goes", scene, {kBackground, kRed, kHalfWhite}},
        {"the last quad goes", scene, {kBackground, kRed, kGreen}},
        {"two overlapping quads swap", scene, {kBackground, kRed, kHalfWhite, kGreen}},
        {"a quad is drawn without blending", scene, {kBackground, kRed, kGreen, opaqueWhite}},
        {"two quads far apart change", {kBackground, kRed, corner}, {kBackground, otherRed, otherCorner}},
        {"every quad is drawn without blending (same draws, other state)", scene, unblendedScene, true},
        {"a quad takes a texture", scene, {kBackground, kRed, texturedGreen, kHalfWhite}},
        {"the frame draws nothing but the clear", scene, {}, true},
        {"the frame draws again after drawing nothing", {}, scene, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        present(c.before);
        mark(kFar);
        const kevtest::Frame after = present(c.after);
        EXPECT_EQ(marked(after, kFar), c.reachesFar ? 0 : kFar.width * kFar.height);
        const kevtest::Frame whole = drawnWhole(c.after);
        EXPECT_EQ(marked(whole, kFar), 0);
        EXPECT_EQ(differences(after, whole, kFar), 0);
    }
}

TEST_F(KeptPicture, OneCellOfABigBatchRedrawsOnlyItsPlaceWithWhatLiesOverIt)
{
    // A board's cells come as one batch of many quads; a change to one cell
    // draws just the part of the batch over that cell. Half-transparent
    // cells that overlap their neighbours show that the part drawn keeps
    // the batch's order.
    std::vector<Quad> board = {kBackground};
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 16; ++column) {
            const float x = 10.0f + 15.0f * static_cast<float>(column), y = 10.0f + 14.0f * static_cast<float>(row);
            board.push_back({x, y, x + 19.0f, y + 18.0f, (row + column) % 2 ? 0x80FF8000u : 0xA00080FFu});
        }
    const Area inside{180, 120, 8, 8};
    std::vector<Quad> changed = board;
    changed[1 + 3 * 16 + 4].color = 0xC0FFFFFFu;
    for (const auto& [what, after] : {std::pair{"a cell changes colour", changed}, std::pair{"nothing", board}}) {
        SCOPED_TRACE(what);
        present(board);
        mark(inside);
        const kevtest::Frame shown = present(after);
        EXPECT_EQ(marked(shown, inside), inside.width * inside.height);
        EXPECT_EQ(differences(shown, drawnWhole(after), inside), 0);
    }
}

TEST_F(KeptPicture, ACellThatComesGoesOrSplitsABoardsBatchRedrawsOnlyWhatChangedWhateverTheBoardsSize)
{
    // A stroke puts a mark on one cell: a quad that comes into the middle of
    // the board's batch, or a cell drawn with another texture that splits
    // the batch in three. Every cell after it then lies at another place of
    // the frame's draws; what is redrawn must still be that cell's place
    // (and that of a far change drawn before the board, the lit row moving),
    // as much on a big board as on a small one.
    constexpr float kCell = 10.0f;
    // Right of the biggest board.
    const Area kBeside{260, 200, 12, 12};
    auto boardOf = [&](int n, int markAt, bool textured, bool farChange) {
        std::vector<Quad> quads = {kBackground, {2, 2, 8, 8, farChange ? 0xFFFFFF00u : 0xFF00FFFFu}};
        for (int i = 0; i < n * n; ++i) {
            const float x = 10.0f + kCell * static_cast<float>(i % n), y = 10.0f + kCell * static_cast<float>(i / n);
            Quad cell{x, y, x + kCell - 1.0f, y + kCell - 1.0f, i % 2 ? 0xFF808080u : 0xFFA0A0A0u};
            cell.textured = textured && i == markAt;
            quads.push_back(cell);
            if (!textured && i == markAt)
                quads.push_back({x + 2.0f, y + 2.0f, x + kCell - 3.0f, y + kCell - 3.0f, 0xFF000000u});
        }
        return quads;
    };
    struct Case {
        const char* change;
        bool markBefore, markAfter, textured, farChange;
    };
    const Case cases[] = {
        {"a mark comes into the batch", false, true, false, false},
        {"a mark goes from the batch", true, false, false, false},
        {"a cell's new texture splits the batch", false, true, true, false},
        {"the split batch joins again", true, false, true, false},
        {"a mark comes and a draw before the board changes", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        uint64_t redrawnOnTheSmallBoard = 0;
        for (const int n : {8, 20}) {
            SCOPED_TRACE(n);
            const int cell = (n / 2) * n + n / 2;
            const std::vector<Quad> before = boardOf(n, c.markBefore ? cell : -1, c.textured, false);
            const std::vector<Quad> after = boardOf(n, c.markAfter ? cell : -1, c.textured, c.farChange);
            present(before);
            mark(kBeside);
            const uint64_t redrawnBefore = redrawnPixels();
            const kevtest::Frame shown = present(after);
            const uint64_t redrawn = redrawnPixels() - redrawnBefore;
            EXPECT_EQ(marked(shown, kBeside), kBeside.width * kBeside.height);
            EXPECT_EQ(differences(shown, drawnWhole(after), kBeside), 0);
            // The cell with the rasteriser's margin around it, and the far
            // quad's place.
            EXPECT_GT(redrawn, 0u);
            EXPECT_LE(redrawn, uint64_t{(10 + 8) * (10 + 8) + (6 + 8) * (6 + 8)});
            if (n == 8)
                redrawnOnTheSmallBoard = redrawn;
            else
                EXPECT_EQ(redrawn, redrawnOnTheSmallBoard);
        }
    }
}

TEST_F(KeptPicture, WhatAnOpaqueRectangleCoversIsNotDrawnUnderItAndThePictureStaysTheSame)
{
    // Under a draw that lays an opaque rectangle over the whole changed
    // place, the clear and the draws before it cannot show; a frame may skip
    // them. A mark painted where the change is must be gone (covered or
    // redrawn) and the picture be the whole redraw's, also where the cover
    // only seems to cover: half transparent, or short of the change.
    Quad texturedBackground = kBackground;
    texturedBackground.textured = true;
    Quad panel{100, 80, 300, 220, 0xFF203040u, kUnblended};
    Quad seeThroughPanel = panel;
    seeThroughPanel.state = kFlat;
    seeThroughPanel.color = 0xC0203040u;
    Quad shortPanel = panel;
    shortPanel.x1 = 170;
    const Quad under{150, 120, 190, 160, 0xFFFF0000u};
    const Quad over{160, 130, 175, 145, 0x80FFFFFFu};
    struct Case {
        const char* cover;
        Quad background;
        std::optional<Quad> panel;
    };
    const Case cases[] = {
        {"an opaque picture over the whole screen", texturedBackground, std::nullopt},
        {"a panel drawn without blending", kBackground, panel},
        {"a half transparent panel (no cover)", kBackground, seeThroughPanel},
        {"a panel short of the change (no cover)", kBackground, shortPanel},
    };
    const Area changed{165, 125, 30, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        expectChangeDrawnAsWhole(c.background, c.panel ? std::vector<Quad>{*c.panel} : std::vector<Quad>{},
                                 {under, over}, {moved(under, 9, 0), moved(over, 0, 5)}, changed);
    }
}

TEST_F(KeptPicture, AChangeAcrossAPanelReachesTheDriverInOneUpload)
{
    // A bar drawn across a panel down the page's middle moves: the changed
    // rectangle shows the page on both sides of the panel, drawn there and
    // not under the panel. The frame's vertices are one upload, and the
    // picture is the whole redraw's.
    Quad page = kBackground;
    page.textured = true;
    const Quad panel{140, 0, 180, kHeight, 0xFF00A000u, kUnblended};
    const Quad bar{100, 100, 220, 140, 0x80FF0000u};
    present({page, panel, bar});
    const GLWork before = glWork();
    const std::vector<Quad> after = {page, panel, moved(bar, 0, 4)};
    const kevtest::Frame shown = present(after);
    const GLWork work = glWork();
    EXPECT_EQ(work.uploads - before.uploads, 1u);
    EXPECT_EQ(work.drawCalls - before.drawCalls, 4u) << "the page's two sides, the panel, the bar";
    EXPECT_EQ(differences(shown, drawnWhole(after), Area{0, 0, 0, 0}), 0);
}

TEST_F(KeptPicture, AStrokeDraggedOverABoardKeepsTheWholeRedrawsPictureFrameByFrame)
{
    // A board of 20 x 20 cells on a panel over a textured page, its clue
    // numbers beside and above it; the pointer is dragged along a row, each
    // step lighting its column and filling the cell it reaches. Every frame
    // redraws only what changed, in one upload, and shows what a whole
    // redraw would.
    constexpr int kCells = 20;
    constexpr float kLeft = 100, kTop = 40, kCell = 9;
    auto scene = [&](int step) {
        Quad page = kBackground;
        page.textured = true;
        std::vector<Quad> quads = {page, {kLeft - 2, kTop - 2, kLeft + kCells * kCell + 2, kTop + kCells * kCell + 2,
                                          0xFFE0E0E0u, kUnblended}};
        for (int row = 0; row < kCells; ++row)
            for (int col = 0; col < kCells; ++col) {
                const bool filled = row == 3 && col <= step;
                quads.push_back({kLeft + col * kCell, kTop + row * kCell, kLeft + col * kCell + kCell - 1,
                                 kTop + row * kCell + kCell - 1, filled ? 0xFF203040u : 0xFFFFFFF0u});
            }
        for (int i = 0; i < kCells; ++i) {
            Quad clue{kLeft - 12, kTop + i * kCell + 2, kLeft - 6, kTop + i * kCell + 7, 0xFF405060u};
            clue.textured = true;
            quads.push_back(clue);
            clue = {kLeft + i * kCell + 2, kTop - 12, kLeft + i * kCell + 7, kTop - 6, 0xFF405060u};
            clue.textured = true;
            quads.push_back(clue);
        }
        // The lit row and column.
        quads.push_back({kLeft, kTop + 3 * kCell, kLeft + kCells * kCell, kTop + 4 * kCell, 0x302060FFu});
        quads.push_back({kLeft + step * kCell, kTop - 14, kLeft + (step + 1) * kCell, kTop + kCells * kCell,
                         0x302060FFu});
        return quads;
    };
    present(scene(0));
    for (int step = 1; step < kCells; ++step) {
        SCOPED_TRACE(step);
        const GLWork before = glWork();
        const kevtest::Frame& shown = present(scene(step));
        EXPECT_EQ(glWork().uploads - before.uploads, 1u);
        if (step % 6 == 0) {
            EXPECT_EQ(differences(shown, drawnWhole(scene(step)), Area{0, 0, 0, 0}), 0);
        }
    }
}

TEST_F(KeptPicture, WhatAPictureOpaqueOnlyInsideCoversIsNotDrawnUnderItAndThePictureStaysTheSame)
{
    // A panel picture with a see-through rim (rounded corners, a soft
    // edge) covers opaquely only where its opaque inside lands. A change
    // that reaches across its rim is drawn in pieces: where the inside
    // covers it from the panel on, elsewhere from what lies under. The
    // picture must be the whole redraw's wherever the panel lies, however
    // it is scaled and filtered, and a mark where the change is must go.
    constexpr int kSide = 48, kRim = 3;
    KCTexture* panelPicture = renderer->createTexture(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool rim = x < kRim || y < kRim || x >= kSide - kRim || y >= kSide - kRim;
            // Texels that differ from their neighbours: a core read one
            // texel off shows.
            const uint32_t rgb = ((x * 37 + y * 11) % 256) << 16 | ((x * 5 + y * 53) % 256) << 8 | (x ^ y) * 9;
            renderer->setTexturePixel(panelPicture, x, y, (rim ? 0x60000000u : 0xFF000000u) | rgb);
        }
    constexpr uint32_t kPicture = kFlat | RS::Textured;
    constexpr uint32_t kLinear = kPicture | (2u << RS::FilterShift);
    auto panel = [&](float x0, float y0, float size, uint32_t state) {
        return Quad{x0, y0, x0 + size, y0 + size, 0xFFFFFFFFu, state, false, panelPicture};
    };
    struct Case {
        const char* panel;
        std::vector<Quad> panels;
    };
    const Case cases[] = {
        {"magnified three times, nearest texels", {panel(100, 60, kSide * 3, kPicture)}},
        {"laid texel on pixel", {panel(100, 60, kSide, kPicture), panel(124, 104, kSide, kLinear)}},
        {"stretched by a fraction, nearest texels", {panel(97.5f, 58.25f, 101.5f, kPicture)}},
        {"stretched by a fraction, filtered", {panel(97.5f, 58.25f, 101.5f, kLinear)}},
        {"shrunk, filtered", {panel(99.25f, 61.5f, 41.5f, kLinear)}},
        {"two overlapping tiles, filtered", {panel(100, 60, 56, kLinear), panel(100, 114, 56, kLinear)}},
    };
    // What changes reaches across the panels' rims and beyond them.
    const Quad under{80, 40, 140, 200, 0xFFFF0000u};
    const Quad over{96, 50, 112, 190, 0x80FFFFFFu};
    const Area changed{84, 44, 60, 150};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        expectChangeDrawnAsWhole(kBackground, c.panels, {under, over}, {moved(under, 11, 0), moved(over, 7, 0)},
                                 changed);
    }
    renderer->deleteTexture(panelPicture);
}

TEST_F(KeptPicture, MovingSpritesAndATextureUploadedAgainAreRedrawn)
{
    Sprite second{250, 60, 0, 16, 0xFF00FF00u, nullptr};
    Sprite first{60, 120, 0, 10, 0xFFFF0000u, &second};
    const std::vector<Quad> scene = {kBackground, {150, 30, 190, 70, 0xFFFFFFFFu, kFlat, true}};
    present(scene, &first);
    mark(kFar);
    second.x += 7;
    kevtest::Frame after = present(scene, &first);
    EXPECT_EQ(marked(after, kFar), kFar.width * kFar.height);
    EXPECT_EQ(differences(after, drawnWhole(scene, &first), kFar), 0);

    present(scene, &first);
    mark(kFar);
    renderer->setTexturePixel(checker, 0, 0, 0xFFFF8000u);
    after = present(scene, &first);
    EXPECT_EQ(after.argb(155, 35), 0xFFFF8000u);
    EXPECT_EQ(marked(after, kFar), kFar.width * kFar.height);
    EXPECT_EQ(differences(after, drawnWhole(scene, &first), kFar), 0);
}

TEST_F(KeptPicture, ANewSizeRedrawsEverything)
{
    const std::vector<Quad> scene = {kBackground, kRed};
    present(scene);
    mark(kFar);
    renderer->setMode(kWidth, kHeight + 20, false, false);
    renderer->setMode(kWidth, kHeight, false, false);
    const kevtest::Frame after = present(scene);
    EXPECT_EQ(marked(after, kFar), 0);
    EXPECT_EQ(after.argb(kFar.x + 2, kFar.y + 2), kBackground.color);
    EXPECT_EQ(after.argb(30, 30), kRed.color);
}

TEST_F(KeptPicture, InTheMiddleOfAFrameTheWindowStillShowsTheFrameBefore)
{
    present({kBackground});
    ASSERT_EQ(renderer->beginFrame(), 1);
    draw({kBackground, kRed});
    renderer->flush();
    EXPECT_EQ(kevtest::readShownFrame().argb(30, 30), kBackground.color);
    // Asking for the frame's picture draws what it has so far ...
    EXPECT_EQ(kevtest::readFrame().argb(30, 30), kRed.color);
    // ... and what comes after is drawn as it comes.
    draw({kGreen});
    renderer->flush();
    EXPECT_EQ(kevtest::readShownFrame().argb(210, 110), kGreen.color);
    renderer->endFrame();
    shot = kevtest::readShownFrame();
    EXPECT_EQ(shot.argb(30, 30), kRed.color);
    EXPECT_EQ(shot.argb(210, 110), kGreen.color);
}

// The pointer's sprite is the frame's overlay. A frame that keeps the scene
// of the frame before draws only the overlay again: where it was and where it
// is now, over that scene, the rest kept (a mark away from both survives).
// The picture is the one a whole frame gives; a frame with nothing kept to
// take (the first, or after a new size) is drawn whole.
TEST_F(KeptPicture, AFrameThatKeepsTheSceneRedrawsOnlyTheOverlayAsAWholeFrameWould)
{
    const std::vector<Quad> scene = {kBackground, kRed, kGreen, kHalfWhite};
    auto cursorAt = [](float x, float y) { return Quad{x, y, x + 12, y + 16, 0xC0FFFFFFu}; };
    auto frame = [&](bool keep, const std::vector<Quad>& sceneDraws, const Quad& cursor, bool& kept) {
        EXPECT_EQ(renderer->beginFrame(keep), 1);
        kept = renderer->keptScene();
        if (!kept)
            draw(sceneDraws);
        renderer->beginOverlay();
        draw({cursor});
        renderer->endFrame();
        return kevtest::readShownFrame();
    };
    bool kept = true;
    // Nothing drawn before: nothing to keep.
    frame(true, scene, cursorAt(30, 30), kept);
    EXPECT_FALSE(kept);
    frame(false, scene, cursorAt(30, 30), kept);
    struct Move {
        const char* what;
        float x, y;
    } moves[] = {{"over a quad", 45, 40}, {"over half a quad's edge", 212, 110}, {"onto the background", 150, 60},
                 {"a pixel on", 151, 60}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        mark(kFar);
        const Quad cursor = cursorAt(m.x, m.y);
        shot = frame(true, {}, cursor, kept);
        EXPECT_TRUE(kept);
        EXPECT_EQ(marked(shot, kFar), kFar.width * kFar.height);
        std::vector<Quad> whole = scene;
        whole.push_back(cursor);
        EXPECT_EQ(differences(shot, drawnWhole(whole), kFar), 0);
        // The whole frame read back was drawn with the overlay marked as
        // such, like the game's frames.
        frame(false, scene, cursor, kept);
    }
    // A new size keeps nothing.
    renderer->setMode(kWidth, kHeight + 20, false, false);
    renderer->setMode(kWidth, kHeight, false, false);
    frame(true, scene, cursorAt(30, 30), kept);
    EXPECT_FALSE(kept);
}

} // namespace
