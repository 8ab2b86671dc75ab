// The window lost from outside, on a real X display: a virtual frame buffer
// server started for the test (skipped where none is installed), the window
// opened by the engine in a child process of its own, then destroyed by
// another X client or cut off with its server. Either way the window asks
// the game to close, and ends without Xlib taking the process down.
#include <gtest/gtest.h>

#include "engine/base/KCAppHooks.h"
#include "engine/platform/KCDisplayWatch.h"
#include "engine/platform/KCMainWindow.h"
#include "support/PrivateXServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* const kDisplayVariable = "KEV_TEST_X_DISPLAY";
const char* const kServerVariable = "KEV_TEST_X_SERVER";

int g_closeRequests = 0;
int32_t countClose(int32_t)
{
    ++g_closeRequests;
    return 1;
}

// Another X client destroys the window by its id.
bool destroyFromOutside(const std::string& display, unsigned long window)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return false;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto destroy = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(x11, "XDestroyWindow"));
    auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
    auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
    void* other = open && destroy && sync && close ? open(display.c_str()) : nullptr;
    if (!other)
        return false;
    destroy(other, window);
    sync(other, 0);
    close(other);
    return true;
}

enum class Loss { DestroyedByAnotherClient, ServerGone };

// In the child: open the window on the test's display, lose it, pump until
// the close request comes, and end the window. Exit codes tell what failed.
[[noreturn]] void loseTheWindow(Loss loss)
{
    const std::string display = std::getenv(kDisplayVariable);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    setHook(g_appHooks.hookQuit, &countClose);
    // As in the main loop: a loss at the message pump is a close request.
    KCDisplayWatch::setMainLoopRunning(true, nullptr);
    {
        KCMainWindow window;
        if (window.create("watched") != 1)
            std::_Exit(20);
        window.pumpMessages();
        const unsigned long id = KCDisplayWatch::windowId();
        if (id == 0)
            std::_Exit(21);
        if (loss == Loss::DestroyedByAnotherClient) {
            if (!destroyFromOutside(display, id))
                std::_Exit(22);
        } else {
            ::kill(static_cast<pid_t>(std::atoi(std::getenv(kServerVariable))), SIGKILL);
        }
        for (int i = 0; i < 300 && g_closeRequests == 0; ++i) {
            window.pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (g_closeRequests != 1)
            std::_Exit(23);
        window.pumpMessages();
        if (g_closeRequests != 1)
            std::_Exit(24); // told once
        if (!KCDisplayWatch::lost())
            std::_Exit(25);
    } // the window ends here: an X error now would end the process with 1
    std::_Exit(0);
}

} // namespace

TEST(DisplayWatch, AWindowLostFromOutsideBecomesOneCloseRequestAndEndsQuietly)
{
    // The child re-runs this test from the start: the server is the parent's.
    if (const char* loss = std::getenv("KEV_TEST_X_LOSS"))
        loseTheWindow(static_cast<Loss>(std::atoi(loss)));
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    for (Loss loss : {Loss::DestroyedByAnotherClient, Loss::ServerGone}) {
        SCOPED_TRACE(loss == Loss::ServerGone ? "server gone" : "destroyed by another client");
        kevtest::PrivateXServer server;
        ASSERT_TRUE(server.running());
        ::setenv(kDisplayVariable, server.name.c_str(), 1);
        ::setenv(kServerVariable, std::to_string(server.pid()).c_str(), 1);
        ::setenv("KEV_TEST_X_LOSS", std::to_string(int(loss)).c_str(), 1);
        EXPECT_EXIT(loseTheWindow(loss), ::testing::ExitedWithCode(0), "");
        ::unsetenv("KEV_TEST_X_LOSS");
    }
}
