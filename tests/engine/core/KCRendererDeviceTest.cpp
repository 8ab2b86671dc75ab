/*
 * Drives KCRenderer against a KCRecordingBackend that records resets, scenes, clears, presents and
 * uploads, and can be told to fail a step, so the tests can check init, frame results, per-frame
 * counters, the camera and letterbox matrices, mode resets and the global pointer. Each test gets
 * a fresh renderer from SetUp. The fixture keeps a raw pointer to the backend after handing
 * ownership to the renderer, so a test can flip failure flags and read what was recorded. A frame
 * needs a successful init first, and beginFrame and endFrame must alternate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"

namespace {

struct Device : ::testing::Test {
    void SetUp() override
    {
        // The raw pointer is taken before the move; after it the renderer owns the backend, and
        // rec stays valid only as long as renderer does.
        auto backend = std::make_unique<KCRecordingBackend>();
        rec = backend.get();
        renderer = std::make_unique<KCRenderer>(std::move(backend));
    }
    KCRecordingBackend* rec = nullptr;
    std::unique_ptr<KCRenderer> renderer;
};

TEST_F(Device, NoFrameBeforeInit)
{
    EXPECT_EQ(renderer->beginFrame(), -1);
    EXPECT_EQ(renderer->endFrame(), -1);
}

TEST_F(Device, AFailedStartIsSaidOnStandardError)
{
    // When the backend refuses to start, init returns -1 and writes a message containing
    // "renderer" to stderr. The renderer is then still unable to begin a frame.
    rec->failStart = true;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(renderer->init(nullptr), -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("renderer"), std::string::npos);
    EXPECT_EQ(renderer->beginFrame(), -1);
}

TEST_F(Device, InitFailsWithoutADefaultTexture)
{
    // When texture creation fails, init fails too, says so on stderr and leaves no default texture
    // handle behind.
    rec->failTextures = true;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(renderer->init(nullptr), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("default texture"), std::string::npos);
    EXPECT_EQ(renderer->defaultTexture(), nullptr);
}

TEST_F(Device, InitCreatesTheDeviceIn1024x768WithATransparentDefaultTexture)
{
    // On success init returns 1 and resets the device exactly once.
    ASSERT_EQ(renderer->init(nullptr), 1);
    EXPECT_EQ(rec->resets, 1);
    EXPECT_EQ(rec->lastResetWidth, 1024);
    EXPECT_EQ(rec->lastResetHeight, 768);
    EXPECT_EQ(renderer->currentState(), KCRenderState::BlendOn | KCRenderState::Camera);
    EXPECT_EQ(renderer->cameraChoice(), 1);
    KCTexture* def = renderer->defaultTexture();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->width, 16u);
    EXPECT_EQ(def->height, 16u);
    // The default texture is 16 x 16 RGBA, so it has 16 * 16 * 4 = 1024 bytes, and all of them
    // must be zero, which makes it fully transparent.
    const auto& pixels = rec->textures.at(def->id).rgba;
    ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
    for (uint8_t b : pixels)
        ASSERT_EQ(b, 0);
}

TEST_F(Device, FrameResults)
{
    int resetHooks = 0;
    // The hook counts device resets: once from init, and once more when a lost but resettable
    // device is reset.
    renderer->onDeviceReset = [&] { ++resetHooks; };
    ASSERT_EQ(renderer->init(nullptr), 1);
    EXPECT_EQ(resetHooks, 1);

    // A lost device that cannot yet be reset gives -1, and no scene is begun.
    rec->device = KCRenderBackend::DeviceLost;
    EXPECT_EQ(renderer->beginFrame(), -1);
    EXPECT_EQ(rec->scenes, 0);

    // A resettable device is reset, so resets goes from 1 to 2 and the hook fires again.
    // beginFrame then returns -110 rather than starting a frame, and still no scene is begun.
    rec->device = KCRenderBackend::DeviceResettable;
    EXPECT_EQ(renderer->beginFrame(), -110);
    EXPECT_EQ(rec->resets, 2);
    EXPECT_EQ(resetHooks, 2);
    EXPECT_EQ(rec->scenes, 0);

    // A failed begin-scene answers 0 and a failed clear answers -1. Each flag is cleared again so
    // the next call can succeed.
    rec->failBeginScene = true;
    EXPECT_EQ(renderer->beginFrame(), 0);
    rec->failBeginScene = false;

    rec->failClear = true;
    EXPECT_EQ(renderer->beginFrame(), -1);
    rec->failClear = false;

    ASSERT_EQ(renderer->beginFrame(), 1);
    // Before any setClearColor call the clear uses 0xFF444444. A colour set later takes effect
    // from the next frame on.
    EXPECT_EQ(rec->lastClearColor, 0xFF444444u);
    EXPECT_EQ(renderer->beginFrame(), -1);  // already in a frame
    EXPECT_EQ(renderer->endFrame(), 1);
    EXPECT_EQ(rec->presents, 1);
    // endFrame outside a frame answers -1 and presents nothing more.
    EXPECT_EQ(renderer->endFrame(), -1);

    renderer->setClearColor(0xFF102030u);
    ASSERT_EQ(renderer->beginFrame(), 1);
    EXPECT_EQ(rec->lastClearColor, 0xFF102030u);
}

TEST_F(Device, CountersStartAtZeroInEveryFrame)
{
    ASSERT_EQ(renderer->init(nullptr), 1);
    ASSERT_EQ(renderer->beginFrame(), 1);
    KCVertex v[3];
    const uint16_t idx[3] = {0, 1, 2};
    // The two batches use different state values, so each state change forces a flush. That gives
    // 2 draws, 2 flushes and 2 state changes, and the next beginFrame zeroes all three.
    renderer->drawQuads(v, nullptr, 0x2432, 3, idx, 3);
    renderer->drawQuads(v, nullptr, 0x2436, 3, idx, 3);
    renderer->endFrame();
    EXPECT_EQ(renderer->drawCalls(), 2u);
    EXPECT_EQ(renderer->flushes(), 2u);
    EXPECT_EQ(renderer->stateChanges(), 2u);
    ASSERT_EQ(renderer->beginFrame(), 1);
    EXPECT_EQ(renderer->drawCalls(), 0u);
    EXPECT_EQ(renderer->flushes(), 0u);
    EXPECT_EQ(renderer->stateChanges(), 0u);
}

// Where a game point lands in normalised device coordinates.
void project(const KCRenderer& r, float x, float y, float& nx, float& ny)
{
    // Multiplies the row vector (x, y, 0, 1) by m, indexed m[row][column], and divides by w to get
    // normalised device coordinates.
    const KCMatrix m = r.viewProjection();
    const float cx = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
    const float cy = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
    const float cw = x * m.m[0][3] + y * m.m[1][3] + m.m[3][3];
    nx = cx / cw;
    ny = cy / cw;
}

TEST_F(Device, TheCameraShowsThePlaneAtOneUnitPerPixelFromTheTopLeft)
{
    ASSERT_EQ(renderer->init(nullptr), 1);
    // The 1024 x 768 game plane maps onto -1..1 with y flipped. For example, (256, 576) gives nx =
    // 256/512 - 1 = -0.5 and ny = 1 - 576/384 = -0.5.
    struct Case {
        float x, y, nx, ny;
    } cases[] = {{0, 0, -1, 1}, {1024, 768, 1, -1}, {512, 384, 0, 0}, {256, 576, -0.5f, -0.5f}};
    for (int camera : {0, 1}) {
        // Both blend mode values must produce the same mapping.
        renderer->setBlendMode(camera ? 0x20002u : 0x00002u);
        for (const Case& c : cases) {
            float nx, ny;
            project(*renderer, c.x, c.y, nx, ny);
            EXPECT_NEAR(nx, c.nx, 1e-4) << c.x << "," << c.y;
            EXPECT_NEAR(ny, c.ny, 1e-4) << c.x << "," << c.y;
        }
    }
}

TEST_F(Device, TheLetterboxFitsTheGameIntoTheDesktop)
{
    // For native fullscreen the back buffer takes the desktop size and the 4:3 game is scaled to
    // fit inside it. On 1920 x 1080 the game is 1080 * 4/3 = 1440 wide, and 1440/1920 = 0.75. On
    // 1024 x 1280 it is 1024 * 3/4 = 768 high, and 768/1280 = 0.6. Windowed or non-native modes
    // keep 1024 x 768 at scale 1.
    struct Case {
        int desktopW, desktopH;
        bool fullscreen, native;
        int backW, backH;
        float scaleX, scaleY;
    } cases[] = {
        {1920, 1080, true, true, 1920, 1080, 0.75f, 1.0f},
        {1024, 1280, true, true, 1024, 1280, 1.0f, 0.6f},
        {1024, 768, true, true, 1024, 768, 1.0f, 1.0f},
        {1920, 1080, true, false, 1024, 768, 1.0f, 1.0f},
        {1920, 1080, false, true, 1024, 768, 1.0f, 1.0f},
    };
    // SetUp runs again for each case so every case starts with a fresh renderer and backend. The
    // previous renderer is destroyed when the unique_ptr is reassigned.
    for (const Case& c : cases) {
        SetUp();
        rec->desktopWidth = c.desktopW;
        rec->desktopHeight = c.desktopH;
        ASSERT_EQ(renderer->init(nullptr), 1);
        renderer->setMode(1024, 768, c.fullscreen, c.native);
        EXPECT_EQ(rec->lastResetWidth, c.backW) << c.desktopW << "x" << c.desktopH;
        EXPECT_EQ(rec->lastResetHeight, c.backH);
        EXPECT_FLOAT_EQ(renderer->letterboxMatrix().m[0][0], c.scaleX);
        EXPECT_FLOAT_EQ(renderer->letterboxMatrix().m[1][1], c.scaleY);
        float nx, ny;
        project(*renderer, 0, 0, nx, ny);
        // The top-left game point lands at the letterboxed corner (-scaleX, scaleY) rather than at
        // (-1, 1).
        EXPECT_NEAR(nx, -c.scaleX, 1e-4);
        EXPECT_NEAR(ny, c.scaleY, 1e-4);
    }
}

TEST_F(Device, AnUnchangedModeDoesNotReset)
{
    ASSERT_EQ(renderer->init(nullptr), 1);
    // After init's single reset, the same size, windowing and native flag cause no reset. A
    // changed native flag resets, and repeating that same mode does not reset again.
    renderer->setMode(1024, 768, false, false);
    EXPECT_EQ(rec->resets, 1);
    renderer->setMode(1024, 768, false, true);
    EXPECT_EQ(rec->resets, 2);
    renderer->setMode(1024, 768, false, true);
    EXPECT_EQ(rec->resets, 2);
}

TEST_F(Device, TheDesktopSizeGivenByTheWindowWins)
{
    // A desktop size set before init replaces the backend's own desktop size for native
    // fullscreen.
    renderer->setDesktopSize(1600, 900);
    ASSERT_EQ(renderer->init(nullptr), 1);
    renderer->setMode(1024, 768, true, true);
    EXPECT_EQ(rec->lastResetWidth, 1600);
    EXPECT_EQ(rec->lastResetHeight, 900);
}

TEST_F(Device, TheRendererForgetsTheGlobalPointerWhenDeleted)
{
    // The destructor cleared g_renderer, which pointed at this renderer.
    g_renderer = renderer.get();
    renderer.reset();
    EXPECT_EQ(g_renderer, nullptr);
}

} // namespace
