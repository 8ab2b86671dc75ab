#include "engine/platform/KCDesktopManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The code of the last error the check window's request met. The handler
// that keeps it stands only while the window's thread, the one that asks
// the display anything, makes that one request.
int g_checkError = 0;

int keepError(Display*, XErrorEvent* event)
{
    g_checkError = event ? event->error_code : 1;
    return 0;
}

// The window that `window`'s check property names (0 when none).
Window namedCheckWindow(Display* display, Window window, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
    if (data)
        XFree(data);
    return named;
}

} // namespace

namespace KCDesktopManager {

bool runs(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    const Window named = namedCheckWindow(display, DefaultRootWindow(display), check);
    if (named == 0)
        return false;
    // Errors of earlier requests go to the handler they belong to; the
    // check window may be gone, and may go at any moment.
    XSync(display, False);
    g_checkError = 0;
    const auto previous = XSetErrorHandler(&keepError);
    const Window self = namedCheckWindow(display, named, check);
    XSetErrorHandler(previous);
    return g_checkError == 0 && self == named;
}

void dropFullscreenState(Display* display, XID window)
{
    const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
    if (state == None)
        return;
    const Atom dropped[] = {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                            XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                            XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data || type != XA_ATOM || format != 32) {
        if (data)
            XFree(data);
        return;
    }
    const unsigned long* atoms = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> kept;
    for (unsigned long i = 0; i < count; ++i)
        if (std::find(std::begin(dropped), std::end(dropped), atoms[i]) == std::end(dropped))
            kept.push_back(atoms[i]);
    if (kept.size() != count)
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(kept.data()), static_cast<int>(kept.size()));
    XFree(data);
}

} // namespace KCDesktopManager
