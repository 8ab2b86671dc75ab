/*
 * Drives a running X server as a second client for tests: it finds a window's rectangle in screen
 * coordinates, warps the pointer, sends synthetic left-button press and release events, and
 * launches Openbox on a named display. startOpenbox returns the process id only after it has
 * waited for the manager to announce itself and has seen it frame a probe window. The pointer,
 * button and probe calls end with XSync, so the server has handled the request before the test
 * looks at the result.
 */
#include "support/XClient.h"

#include "engine/platform/KCDesktopManager.h"

#include <spawn.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

extern char** environ;

namespace kevtest {

ScreenArea areaOf(Display* display, Window window)
{
    ScreenArea area;
    XWindowAttributes attributes;
    Window child = 0;
    // The window's origin (0, 0) is translated to root coordinates, so the area is on the screen
    // rather than inside a manager's frame; when either query fails the all-zero area is returned.
    if (window && XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, attributes.root, 0, 0, &area.x, &area.y, &child)) {
        area.width = attributes.width;
        area.height = attributes.height;
    }
    return area;
}

void movePointer(Display* display, int x, int y)
{
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
}

void sendButton(Display* display, Window window, bool down)
{
    const Window root = DefaultRootWindow(display);
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // The pointer's current place, both on the root and inside the window, fills in the event, so
    // the receiver sees the click where the pointer really is.
    XQueryPointer(display, window, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask);
    XEvent event{};
    event.xbutton.type = down ? ButtonPress : ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = root;
    event.xbutton.x = windowX;
    event.xbutton.y = windowY;
    event.xbutton.x_root = x;
    event.xbutton.y_root = y;
    event.xbutton.button = Button1;
    // X reports the button state from before the event, so a release carries Button1Mask (the
    // button was down) and a press carries none.
    event.xbutton.state = down ? 0 : Button1Mask;
    event.xbutton.same_screen = True;
    // propagate is True, so when no client selects these events on the window itself, the event is
    // passed on to its ancestors.
    XSendEvent(display, window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(display, False);
}

namespace {

// Whether a window manager takes windows on: a window of the probe's own
// is mapped until the manager frames it (one still starting up may drop
// what it was asked), then goes again.
bool managesWindows(Display* probe)
{
    const Window root = DefaultRootWindow(probe);
    const Window window = XCreateSimpleWindow(probe, root, 0, 0, 10, 10, 0, 0, 0);
    bool framed = false;
    // There are up to 50 map attempts, each waiting up to 20 × 10 ms, so the probe gives up after
    // about 10 s.
    for (int attempt = 0; attempt < 50 && !framed; ++attempt) {
        XMapWindow(probe, window);
        XSync(probe, False);
        for (int i = 0; i < 20 && !framed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(probe, window, &rootReturn, &parent, &children, &count)) {
                // A managed window is reparented into the manager's frame, so a parent other than
                // the root shows that it was framed.
                framed = parent != root;
                if (children)
                    XFree(children);
            }
        }
        if (!framed) {
            // Unmapping before the next map gives a manager that dropped the first request a fresh
            // MapRequest.
            XUnmapWindow(probe, window);
            XSync(probe, False);
        }
    }
    XDestroyWindow(probe, window);
    XSync(probe, False);
    return framed;
}

} // namespace

pid_t startOpenbox(const std::string& name)
{
    const std::string display = "DISPLAY=" + name;
    std::vector<char*> env;
    // The child gets the caller's environment with every DISPLAY entry replaced by the named
    // display.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            env.push_back(*e);
    env.push_back(const_cast<char*>(display.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    pid_t pid = -1;
    // posix_spawnp searches PATH for openbox; when the spawn fails, -1 is returned before any
    // probing.
    if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    Display* probe = XOpenDisplay(name.c_str());
    bool managing = false;
    // Up to 500 checks 10 ms apart, about 5 s, wait for KCDesktopManager::runs; then
    // managesWindows must also see a window framed before the pid is returned.
    for (int i = 0; probe && i < 500 && !managing; ++i) {
        managing = KCDesktopManager::runs(probe);
        if (!managing)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    managing = managing && managesWindows(probe);
    if (probe)
        XCloseDisplay(probe);
    return managing ? pid : -1;
}

void clickButton(Display* display, Window window)
{
    sendButton(display, window, true);
    sendButton(display, window, false);
}

} // namespace kevtest
