// The window lost from outside, on a real X display: a virtual frame buffer
// server started for the test (skipped where none is installed), the window
// opened by the engine in a child process of its own, then destroyed by
// another X client, cut off by another client (as a window manager's "kill"
// does) or cut off with its server. A destroyed window asks the game to
// close; a lost connection ends the process from inside the X library, with
// the game's last words, one line and exit code 1, never by a signal.
#include <gtest/gtest.h>

#include "engine/base/KCAppHooks.h"
#include "engine/platform/KCDisplayWatch.h"
#include "engine/platform/KCMainWindow.h"
#include "support/PrivateXServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/socket.h>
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

// The last words the game would save with: said on standard error, so that
// the test sees they came before the end, once.
void sayLastWords()
{
    std::fputs("last words\n", stderr);
}

// Another X client does to the window, by its id, what the X call named
// does (XDestroyWindow, or XKillClient: the window's client is cut off),
// and waits until the server has done it.
bool actFromOutside(const std::string& display, unsigned long window, const char* call)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return false;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto act = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(x11, call));
    auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
    auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
    void* other = open && act && sync && close ? open(display.c_str()) : nullptr;
    if (!other)
        return false;
    act(other, window);
    sync(other, 0);
    close(other);
    return true;
}

// The window's connection stops being read at the display's end, as when
// the server closes it between the game's last look and its next write: the
// connection's socket is swapped for one whose other end reads nothing and
// never closes, so that the next request meets a refused write, and no end
// of file warns the X library before it.
bool refuseWrites(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return false;
    ::shutdown(pair[1], SHUT_RD);
    return ::dup2(pair[0], ConnectionNumber(info.info.x11.display)) >= 0;
}

enum class Loss { DestroyedByAnotherClient, ServerGone, ClientKilled, WriteRefused };

// In the child: open the window on the test's display, lose it, and go on
// as the game would: pump until the close request comes, or (a lost
// connection) meet the loss, which ends the process. Exit codes other than
// that end's 1 tell what failed.
[[noreturn]] void loseTheWindow(Loss loss)
{
    const std::string display = std::getenv(kDisplayVariable);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    setHook(g_appHooks.hookQuit, &countClose);
    // As in the main loop.
    KCDisplayWatch::setMainLoopRunning(true, &sayLastWords);
    {
        KCMainWindow window;
        if (window.create("watched") != 1)
            std::_Exit(20);
        window.pumpMessages();
        const unsigned long id = KCDisplayWatch::windowId();
        if (id == 0)
            std::_Exit(21);
        switch (loss) {
        case Loss::DestroyedByAnotherClient:
            if (!actFromOutside(display, id, "XDestroyWindow"))
                std::_Exit(22);
            break;
        case Loss::ServerGone:
            ::kill(static_cast<pid_t>(std::atoi(std::getenv(kServerVariable))), SIGKILL);
            break;
        case Loss::ClientKilled:
            if (!actFromOutside(display, id, "XKillClient"))
                std::_Exit(22);
            break;
        case Loss::WriteRefused:
            if (!refuseWrites(window.handle()))
                std::_Exit(22);
            // A request written now fails: it must not end the process by
            // SIGPIPE.
            window.setCaption(std::string("written after the loss"));
            break;
        }
        for (int i = 0; i < 300 && g_closeRequests == 0; ++i) {
            window.pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (loss != Loss::DestroyedByAnotherClient)
            std::_Exit(26); // a lost connection never comes back here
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

TEST(DisplayWatch, AWindowLostFromOutsideBecomesOneCloseRequestAndALostConnectionEndsWithOneLine)
{
    // The child re-runs this test from the start: the server is the parent's.
    if (const char* loss = std::getenv("KEV_TEST_X_LOSS"))
        loseTheWindow(static_cast<Loss>(std::atoi(loss)));
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb";
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const struct {
        Loss loss;
        const char* what;
        int exitCode;
        const char* errors; // all of standard error
    } cases[] = {
        {Loss::DestroyedByAnotherClient, "destroyed by another client", 0, ""},
        {Loss::ServerGone, "server gone, met at the pump", 1,
         "^last words\nThe connection to the display is lost; the game closes.\n$"},
        {Loss::ClientKilled, "client killed, met at the pump", 1,
         "^last words\nThe connection to the display is lost; the game closes.\n$"},
        {Loss::WriteRefused, "a write refused", 1,
         "^last words\nThe connection to the display is lost; the game closes.\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kevtest::PrivateXServer server;
        ASSERT_TRUE(server.running());
        ::setenv(kDisplayVariable, server.name.c_str(), 1);
        ::setenv(kServerVariable, std::to_string(server.pid()).c_str(), 1);
        ::setenv("KEV_TEST_X_LOSS", std::to_string(int(c.loss)).c_str(), 1);
        EXPECT_EXIT(loseTheWindow(c.loss), ::testing::ExitedWithCode(c.exitCode), c.errors);
        ::unsetenv("KEV_TEST_X_LOSS");
    }
}
