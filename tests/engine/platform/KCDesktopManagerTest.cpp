// Whether a window manager runs, asked of a real X display (a virtual frame
// buffer server of the test's own) over one connection kept for the whole
// test, as the game keeps its own, while other clients play managers that
// start, run, crash without clearing up and start again. The answer is the
// one at the moment of asking; a check window gone with its manager raises
// errors that never reach the display's own handler nor standard error.
#include <gtest/gtest.h>

#include "engine/platform/KCDesktopManager.h"
#include "support/PrivateXServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

int g_errors = 0;
int countError(Display*, XErrorEvent*)
{
    ++g_errors;
    return 0;
}

Atom checkAtom(Display* display)
{
    return XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
}

// The check property of `on` names `named`.
void nameCheckWindow(Display* display, Window on, Window named)
{
    const unsigned long value = named;
    XChangeProperty(display, on, checkAtom(display), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

// Whether the root window has `window` among its children.
bool onRoot(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        found = std::find(children, children + count, window) != children + count;
        XFree(children);
    }
    return found;
}

// A client that plays a window manager: its check window, which the root
// window names, and what the check window itself names.
struct ManagerClient {
    enum Self { NamesItself, NamesNothing, NamesAnother };

    ManagerClient(const std::string& server, Self self) : display(XOpenDisplay(server.c_str()))
    {
        if (!display)
            return;
        const Window root = DefaultRootWindow(display);
        check = XCreateSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
        if (self != NamesNothing)
            nameCheckWindow(display, check, self == NamesItself ? check : root);
        nameCheckWindow(display, root, check);
        XSync(display, False);
    }
    ~ManagerClient() { crash(); }

    // The connection ends with the manager's windows and nothing cleared
    // up, as when the manager is killed; the server has done with it once
    // its check window is gone from the root.
    void crash(Display* watcher = nullptr)
    {
        if (!display)
            return;
        XCloseDisplay(display);
        display = nullptr;
        for (int i = 0; watcher && i < 200 && onRoot(watcher, check); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    Display* display = nullptr;
    Window check = 0;
};

} // namespace

TEST(KCDesktopManager, RunsOnlyWhileTheCheckWindowTheRootNamesNamesItself)
{
    if (!kevtest::PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb to start an X display on";
    kevtest::PrivateXServer server;
    ASSERT_TRUE(server.running());
    Display* game = XOpenDisplay(server.name.c_str());
    ASSERT_NE(game, nullptr);
    // The game's handler of the display's errors (the default one would end
    // the process at the first error).
    XSetErrorHandler(&countError);
    const Window root = DefaultRootWindow(game);

    std::vector<std::unique_ptr<ManagerClient>> managers;
    auto start = [&](ManagerClient::Self self) {
        managers.push_back(std::make_unique<ManagerClient>(server.name, self));
        ASSERT_NE(managers.back()->display, nullptr);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"no manager ever ran", [] {}, false},
        {"a manager runs", [&] { start(ManagerClient::NamesItself); }, true},
        {"the manager was killed", [&] { managers.back()->crash(game); }, false},
        {"the root names a window that names nothing", [&] { start(ManagerClient::NamesNothing); }, false},
        {"the root names a window that names another one", [&] { start(ManagerClient::NamesAnother); }, false},
        {"the root names no window", [&] { nameCheckWindow(game, root, 0); }, false},
        {"a manager started again", [&] { start(ManagerClient::NamesItself); }, true},
        {"it was killed again", [&] { managers.back()->crash(game); }, false},
        {"the root's name was taken away", [&] {
             XDeleteProperty(game, root, checkAtom(game));
             XSync(game, False);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        g_errors = 0;
        testing::internal::CaptureStderr();
        const bool runs = KCDesktopManager::runs(game);
        XSync(game, False);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(g_errors, 0) << "the display's own handler heard of the check window";
        EXPECT_EQ(XSetErrorHandler(&countError), &countError) << "the display's own handler is back in place";
    }
    managers.clear();
    XCloseDisplay(game);
    XSetErrorHandler(nullptr);
}
