#include <gtest/gtest.h>

#include "engine/frame/AppFrame.h"
#include "engine/frame/KCAppWindow.h"
#include "engine/base/KCAppHooks.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KCFrameTimer.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCInput.h"
#include "engine/platform/KCMainWindow.h"
#include "engine/base/KCMessageBox.h"
#include "engine/base/KCSoundBank.h"
#include "engine/frame/KCMessageWindow.h"
#include "engine/core/KCRenderer.h"
#include "engine/platform/KCSoundDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

int g_frames = 0;
int g_resets = 0;
int32_t countReset(int32_t) { return ++g_resets; }
int32_t initReturnsSeven(int32_t) { return 7; }
int32_t stopAfterThreeFrames(int32_t)
{
    if (++g_frames == 3)
        appSettings().running = 0;
    return 1;
}

// The whole start-up and tear-down for real: the offscreen window, OpenGL
// through Mesa, OpenAL Soft's null device.
TEST(EngineInit, CreatesEverySingletonRunsTheLoopAndTearsDown)
{
    // Video and the GL driver stay loaded for the process: unloading the
    // driver leaves its own allocations behind as reported leaks.
    static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    ASSERT_TRUE(kept) << SDL_GetError();
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    std::vector<std::string> boxes;
    setMessageBoxSink([&](const std::string& caption, const std::string&) { boxes.push_back(caption); });

    timerInit();
    setHook(g_appHooks.hookInit, initReturnsSeven);
    setHook(g_appHooks.hookFrame, stopAfterThreeFrames);
    setHook(g_appHooks.hookDeviceReset, countReset);
    EXPECT_EQ(engineInit("Nonogram"), 7);
    EXPECT_EQ(appSettings().title, "Nonogram");
    ASSERT_NE(g_input, nullptr);
    ASSERT_NE(g_mainWindow, nullptr);
    ASSERT_NE(g_renderer, nullptr);
    ASSERT_NE(g_frameTimer, nullptr);
    ASSERT_NE(g_soundDevice, nullptr);
    ASSERT_NE(g_resourceManager, nullptr);
    // The core reaches the platform's sound device and dialog only through
    // what the start-up installs.
    EXPECT_EQ(g_soundBank, g_soundDevice);
    EXPECT_EQ(messageBoxDialog(), &showEngineMessageBox);
    EXPECT_NE(g_appHooks.hookStep, nullptr);
    EXPECT_NE(g_appHooks.hookReleaseResource, nullptr);
    EXPECT_EQ(appSettings().desktopWidth, g_desktopWidth);
    // The loop waits on the window's events, and its sleeps go on reading
    // them while a text box takes typed text.
    EXPECT_EQ(appSettings().waitForInput, &KCMainWindow::waitForEvent);
    EXPECT_EQ(appSettings().sleepReadingInput, &KCMainWindow::sleepReadingInput);
    EXPECT_TRUE(boxes.empty()); // the null device opens: no warning

    // The layers above the platform reach the window through the frame.
    EXPECT_EQ(mainWindowHandle(), static_cast<void*>(g_mainWindow->handle()));
    setWindowCaption(L"Nonogram \u00e9");
    EXPECT_STREQ(SDL_GetWindowTitle(g_mainWindow->handle()), "Nonogram \xc3\xa9");
    setSystemCursorVisible(false);
    EXPECT_FALSE(g_mainWindow->cursorVisible());
    setSystemCursorVisible(true);
    EXPECT_TRUE(g_mainWindow->cursorVisible());

    const int resetsAtInit = g_resets;
    setDisplayMode(true); // a device reset tells the application
    EXPECT_EQ(g_resets, resetsAtInit + 1);
    setDisplayMode(false);

    appSettings().drawCap = 0;
    runMainLoop();
    EXPECT_EQ(g_frames, 3);
    EXPECT_NE(appSettings().soundThread, nullptr); // started by the loop

    EXPECT_EQ(engineShutdown(), 1);
    EXPECT_EQ(appSettings().soundThread, nullptr);
    EXPECT_EQ(g_input, nullptr);
    EXPECT_EQ(g_mainWindow, nullptr);
    EXPECT_EQ(mainWindowHandle(), nullptr);
    setWindowCaption(L"no window"); // nothing to do, nothing breaks
    setSystemCursorVisible(false);
    EXPECT_EQ(g_renderer, nullptr);
    EXPECT_EQ(g_frameTimer, nullptr);
    EXPECT_EQ(g_soundDevice, nullptr);
    EXPECT_EQ(g_soundBank, nullptr);
    EXPECT_EQ(g_resourceManager, nullptr);
    EXPECT_EQ(g_appHooks.hookStep, nullptr);
    EXPECT_EQ(g_appHooks.hookReleaseResource, nullptr);
    clearHook(g_appHooks.hookInit);
    clearHook(g_appHooks.hookFrame);
    clearHook(g_appHooks.hookDeviceReset);
    setMessageBoxSink(nullptr);
}

} // namespace
