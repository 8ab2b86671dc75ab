// The game's own pointer drawn by the display: on an X display the window
// makes the game's picture its system pointer while the game hides the
// system pointer for its own, so that moving the pointer costs the game no
// frame. The display's pointer is read back through XFixes. The test starts
// a virtual X display of its own where Xvfb is installed and runs itself
// again on it; under the offscreen driver the game keeps drawing its pointer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/KCMainWindow.h"
#include "support/OnOwnDisplay.h"

namespace {

constexpr const char* kOnDisplay = "KEV_POINTER_PICTURE_ON_DISPLAY";
constexpr int kSide = 12, kHotX = 3, kHotY = 5;

// Opaque pixels, each its own: the display keeps them as they are (it
// premultiplies alpha).
std::vector<uint32_t> picture()
{
    std::vector<uint32_t> argb(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        argb[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i * 997 % 0xFFFFFF);
    return argb;
}

bool keepVideo()
{
    // Video and the GL driver stay up for the whole test process: unloading
    // the driver leaves its own allocations behind as reported leaks.
    static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    return kept;
}

TEST(PointerPicture, WithoutADisplayTheGameKeepsDrawingItsPointer)
{
    if (std::getenv(kOnDisplay))
        GTEST_SKIP() << "this is the run on the display";
    ASSERT_TRUE(keepVideo()) << SDL_GetError();
    KCMainWindow window;
    ASSERT_EQ(window.create("pointer"), 1);
    window.setCursorVisible(false);
    window.setPointerPicture(picture(), kSide, kSide, kHotX, kHotY);
    EXPECT_FALSE(window.showsPointerPicture());
}

TEST(PointerPicture, OnAnXDisplayTheSystemPointerIsTheGamesPicture)
{
    // Larger than the game: full screen letterboxes and scales the picture.
    kevtest::runOnOwnDisplay(kOnDisplay, "PointerPictureOnDisplay.*", "1280x1024x24");
}

// What the display shows as the pointer now.
struct ShownPointer {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;
};

ShownPointer shownPointer(Display* display)
{
    ShownPointer shown;
    XSync(display, False);
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        shown = {image->width, image->height, image->xhot, image->yhot, {}};
        for (int i = 0; i < image->width * image->height; ++i)
            shown.argb.push_back(static_cast<uint32_t>(image->pixels[i]));
        XFree(image);
    }
    return shown;
}

TEST(PointerPictureOnDisplay, TheGamesPictureShowsWhileTheGameHidesTheSystemPointer)
{
    if (!std::getenv(kOnDisplay))
        GTEST_SKIP() << "runs on the display the test above starts";
    ASSERT_TRUE(keepVideo()) << SDL_GetError();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int event = 0, error = 0;
    ASSERT_TRUE(XFixesQueryExtension(display, &event, &error)) << "the display has no XFixes";
    {
        KCMainWindow window;
        ASSERT_EQ(window.create("pointer"), 1);
        SDL_WarpMouseInWindow(window.handle(), 200, 200);
        SDL_PumpEvents();
        const ShownPointer standard = shownPointer(display);

        window.setPointerPicture(picture(), kSide, kSide, kHotX, kHotY);
        // The system pointer is wanted: the picture waits.
        EXPECT_FALSE(window.showsPointerPicture());
        window.setCursorVisible(false);
        ASSERT_TRUE(window.showsPointerPicture());
        const ShownPointer shown = shownPointer(display);
        EXPECT_EQ(shown.width, kSide);
        EXPECT_EQ(shown.height, kSide);
        EXPECT_EQ(shown.hotX, kHotX);
        EXPECT_EQ(shown.hotY, kHotY);
        EXPECT_EQ(shown.argb, picture());

        // A full screen that scales the game's picture would show the
        // display's pointer smaller than the drawn one: the game draws it.
        window.setMode(1024, 768, true, true);
        ASSERT_TRUE(window.fullscreen);
        EXPECT_FALSE(window.showsPointerPicture());
        window.setMode(1024, 768, false, true);
        EXPECT_TRUE(window.showsPointerPicture());

        // The player's choice of the system pointer, and a withdrawn picture,
        // bring the standard pointer back.
        window.setCursorVisible(true);
        EXPECT_FALSE(window.showsPointerPicture());
        EXPECT_EQ(shownPointer(display).argb, standard.argb);
        window.setCursorVisible(false);
        EXPECT_TRUE(window.showsPointerPicture());
        window.setPointerPicture({}, 0, 0, 0, 0);
        EXPECT_FALSE(window.showsPointerPicture());
    }
    XCloseDisplay(display);
}

} // namespace
