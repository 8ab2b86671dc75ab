#include <gtest/gtest.h>

#include "engine/platform/KCMainWindow.h"
#include "support/OnOwnDisplay.h"
#include "support/XClient.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

bool keepVideo()
{
    // Keep video and the GL driver up for the whole test process: unloading
    // the driver leaves its own allocations behind as reported leaks.
    static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    return kept;
}

} // namespace

// The real window under the offscreen video driver.
TEST(KCMainWindow, OpensWindowedAtGameSizeAndTakesCaptionAndCursor)
{
    ASSERT_TRUE(keepVideo()) << SDL_GetError();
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

namespace {

constexpr const char* kOnDisplay = "KEV_MAIN_WINDOW_ON_DISPLAY";

Window xWindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

// The names of what a property of atoms or cardinals holds.
std::vector<std::string> atomNames(Display* display, Window window, const char* property)
{
    std::vector<std::string> names;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, reinterpret_cast<const Atom*>(data)[i]);
            names.push_back(name ? name : "");
            if (name)
                XFree(name);
        }
    if (data)
        XFree(data);
    return names;
}

bool fullScreenState(Display* display, Window window)
{
    const std::vector<std::string> state = atomNames(display, window, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") != state.end();
}

// The frame a manager draws around the window, as it says (left, right,
// top, bottom); empty while no manager has said.
std::vector<long> frameExtents(Display* display, Window window)
{
    std::vector<long> extents;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 4)
        extents.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + 4);
    if (data)
        XFree(data);
    return extents;
}

Window parentOf(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

// Waits up to five seconds for the condition, asked every 10 ms.
bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Openbox on the test's display, killed as a crash would end it.
struct Openbox {
    explicit Openbox(const std::string& display) : pid(kevtest::startOpenbox(display)) {}
    ~Openbox() { kill(); }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;
    void kill()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    pid_t pid;
};

} // namespace

TEST(KCMainWindow, FullScreenLeftWhileNoManagerRunsIsAPlainWindowToTheNextManager)
{
    // Larger than the game: the window in a window is centred at 128,128.
    kevtest::runOnOwnDisplay(kOnDisplay, "KCMainWindowOnDisplay.*", "1280x1024x24");
}

// The manager that put the window into full screen is killed, the window
// leaves full screen with none running, and a manager starts again: it
// finds a plain window where the window stands, and frames it there.
TEST(KCMainWindowOnDisplay, FullScreenLeftWhileNoManagerRunsIsAPlainWindowToTheNextManager)
{
    if (!std::getenv(kOnDisplay))
        GTEST_SKIP() << "runs on the display the test above starts";
    ASSERT_TRUE(keepVideo()) << SDL_GetError();
    const std::string name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(name.c_str());
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    {
        auto manager = std::make_unique<Openbox>(name);
        ASSERT_GT(manager->pid, 0) << "openbox did not start (scripts/install-deps.sh installs it)";
        KCMainWindow window;
        ASSERT_EQ(window.create("plain"), 1);
        const Window xw = xWindowOf(window.handle());
        ASSERT_NE(xw, 0u);
        ASSERT_TRUE(eventually([&] { return parentOf(display, xw) != root; })) << "openbox frames the window";

        window.setMode(1024, 768, true, true);
        ASSERT_TRUE(window.fullscreen);
        EXPECT_TRUE(eventually([&] { return fullScreenState(display, xw); }));

        // Killed, the manager clears nothing up; the server hands its
        // windows back to the screen's root.
        manager->kill();
        ASSERT_TRUE(eventually([&] { return parentOf(display, xw) == root; }));

        window.setMode(1024, 768, false, true);
        EXPECT_FALSE(window.fullscreen);
        const kevtest::ScreenArea left = kevtest::areaOf(display, xw);
        EXPECT_EQ(std::vector<int>({left.x, left.y, left.width, left.height}), std::vector<int>({128, 128, 1024, 768}));
        EXPECT_FALSE(fullScreenState(display, xw)) << "full screen left on the window for the next manager";

        manager = std::make_unique<Openbox>(name);
        ASSERT_GT(manager->pid, 0);
        // The manager frames the window, then says how it has it (what the
        // last one said stays on the window until then).
        ASSERT_TRUE(eventually([&] { return parentOf(display, xw) != root; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::vector<long> frame = frameExtents(display, xw);
        const kevtest::ScreenArea managed = kevtest::areaOf(display, xw);
        EXPECT_FALSE(fullScreenState(display, xw)) << "the next manager put the window into full screen";
        ASSERT_EQ(frame.size(), 4u);
        EXPECT_GT(frame[2], 0) << "the next manager draws no title bar over the window";
        // The frame's corner stands where the window stood.
        EXPECT_EQ(std::vector<long>({managed.x - frame[0], managed.y - frame[2], managed.width, managed.height}),
                  std::vector<long>({128, 128, 1024, 768}))
            << "the window is at " << managed.x << "," << managed.y;
    }
    XCloseDisplay(display);
}
