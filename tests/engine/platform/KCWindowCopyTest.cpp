// On an X display with GLX the window shows part of its back buffer without a
// swap: the back buffer is then the picture kept between frames, and a frame
// shows only where it changed. The other tests run under SDL's offscreen
// driver, which has no such copy; this one starts a virtual X display of its
// own where Xvfb is installed and runs itself again on it.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glx.h>
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KCRenderer.h"
#include "engine/platform/KCGLBackend.h"
#include "engine/platform/KCWindowCopy.h"
#include "support/FrameCapture.h"
#include "support/OnOwnDisplay.h"

namespace {

namespace RS = KCRenderState;

constexpr const char* kOnDisplay = "KEV_WINDOW_COPY_ON_DISPLAY";
constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kFlat = RS::BlendOn | (RS::PrimTriangles << RS::PrimitiveShift) | RS::Camera;

TEST(WindowCopy, OnAnXDisplayAFrameShowsOnlyWhatChanged)
{
    kevtest::runOnOwnDisplay(kOnDisplay, "WindowCopyOnDisplay.*", "640x480x24");
}

// What the window shows, as the X server has it.
class WindowPixels {
public:
    WindowPixels()
    {
        glFinish();
        Display* display = glXGetCurrentDisplay();
        const GLXDrawable window = glXGetCurrentDrawable();
        XSync(display, False);
        m_image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    }
    ~WindowPixels()
    {
        if (m_image)
            XDestroyImage(m_image);
    }
    uint32_t argb(int x, int y) const
    {
        return m_image ? 0xFF000000u | static_cast<uint32_t>(XGetPixel(m_image, x, y) & 0xFFFFFFu) : 0u;
    }

private:
    XImage* m_image = nullptr;
};

void drawQuad(KCRenderer& renderer, float x0, float y0, float x1, float y1, uint32_t color)
{
    KCVertex v[4];
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].color = color;
    }
    static const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawQuads(v, nullptr, kFlat, 4, idx, 6);
}

TEST(WindowCopyOnDisplay, TheBackBufferKeepsThePictureAndTheWindowShowsTheChange)
{
    if (!std::getenv(kOnDisplay))
        GTEST_SKIP() << "runs on the display the test above starts";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("window copy", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto renderer = std::make_unique<KCRenderer>(createGLRenderBackend());
    ASSERT_EQ(renderer->init(window), 1);
    renderer->setMode(kWidth, kHeight, false, false);
    renderer->setClearColor(0xFF000000u);
    KCWindowCopy probe;
    ASSERT_TRUE(probe.start()) << "the display offers no copy of part of the back buffer";
    // The window takes pictures once it is on the screen.
    for (int i = 0; i < 100 && !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN); ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    SDL_Delay(100);
    SDL_PumpEvents();

    const uint32_t background = 0xFF304050u, red = 0xFFFF0000u, yellow = 0xFFFFFF00u, mark = 0xFF0000FFu;
    auto frame = [&](uint32_t quad) {
        ASSERT_EQ(renderer->beginFrame(), 1);
        drawQuad(*renderer, 0, 0, kWidth, kHeight, background);
        drawQuad(*renderer, 200, 100, 240, 140, quad);
        renderer->endFrame();
        glFinish();
    };
    // Painted into the back buffer behind the renderer's back, far from the
    // quad: 20 pixels square from (x, 20).
    auto paintMark = [&](int x) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, kHeight - 40, 20, 20);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };

    frame(red);
    {
        const WindowPixels shown;
        EXPECT_EQ(shown.argb(220, 120), red);
        EXPECT_EQ(shown.argb(30, 30), background);
    }

    // A change: the window shows it; the mark, not part of it, stays in the
    // back buffer only.
    paintMark(20);
    frame(yellow);
    {
        const WindowPixels shown;
        EXPECT_EQ(shown.argb(220, 120), yellow);
        EXPECT_EQ(shown.argb(30, 30), background);
        EXPECT_EQ(kevtest::readShownFrame().argb(30, 30), mark);
    }

    // A frame that changes nothing was asked for a reason (the window may
    // have lost its picture): it shows the whole back buffer.
    frame(yellow);
    EXPECT_EQ(WindowPixels().argb(30, 30), mark);

    // So does a change after the window said it lost its picture.
    paintMark(60);
    frame(red);
    EXPECT_EQ(WindowPixels().argb(70, 30), background);
    showWholePictureNext();
    frame(yellow);
    {
        const WindowPixels shown;
        EXPECT_EQ(shown.argb(70, 30), mark);
        EXPECT_EQ(shown.argb(220, 120), yellow);
    }

    renderer.reset();
    SDL_DestroyWindow(window);
}

} // namespace
