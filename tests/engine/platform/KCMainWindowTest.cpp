#include <gtest/gtest.h>

#include "engine/platform/KCMainWindow.h"

#include <SDL.h>

// The real window under the offscreen video driver.
TEST(KCMainWindow, OpensWindowedAtGameSizeAndTakesCaptionAndCursor)
{
    // Keep video and the GL driver up for the whole test process: unloading
    // the driver leaves its own allocations behind as reported leaks.
    static const bool glKept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    ASSERT_TRUE(glKept) << SDL_GetError();
    KCMainWindow window;
    ASSERT_EQ(window.create("Test"), 1);
    ASSERT_NE(window.handle(), nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.handle(), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_FALSE(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_RESIZABLE);
    EXPECT_GT(g_desktopWidth, 0);

    window.setCaption(std::wstring(L"Японские кроссворды"));
    EXPECT_STREQ(SDL_GetWindowTitle(window.handle()), "Японские кроссворды");
    window.setCursorVisible(false);
    EXPECT_FALSE(window.cursorVisible());
    window.setCursorVisible(true);
    EXPECT_TRUE(window.cursorVisible());

    window.setMode(1024, 768, true, true);
    EXPECT_TRUE(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    window.setMode(1024, 768, false, true);
    EXPECT_FALSE(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_FULLSCREEN);
}
