#include "engine/platform/KCDisplayWatch.h"
#include "engine/base/KCLog.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IOErrorHandler = int (*)(Display*);
using IOErrorExitHandler = void (*)(Display*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
using SetIOErrorExitHandler = void (*)(Display*, IOErrorExitHandler, void*);

// X error codes that mean a window or drawable no longer exists; the GL
// extension's own (a drawable gone) come after the core ones.
constexpr int kBadWindow = 3;
constexpr int kBadDrawable = 9;
constexpr int kFirstExtensionError = 128;

struct Watch {
    std::atomic<bool> lost{false};
    std::atomic<bool> connectionLost{false};
    Display* display = nullptr;
    int (*sync)(Display*, int) = nullptr;
    std::atomic<unsigned long> window{0};
    bool installed = false;
    void* library = nullptr;
    SetErrorHandler setError = nullptr;
    SetIOErrorHandler setIOError = nullptr;
    ErrorHandler previousError = nullptr;
    IOErrorHandler previousIOError = nullptr;
    bool otherErrorSaid = false;
};

Watch& watch()
{
    static Watch w;
    return w;
}

int onError(Display*, XErrorEvent* event)
{
    if (event)
        KCDisplayWatch::onXError(event->resourceid, event->error_code);
    return 0;
}

int onIOError(Display*)
{
    KCDisplayWatch::onConnectionLost();
    return 0;
}

// Replaces Xlib's exit after a lost connection: the display stays unusable
// (every later call on it returns at once) and the game ends in order.
void onIOErrorExit(Display*, void*) {}

// The X library SDL has loaded, when SDL drives X11.
void* loadedX11()
{
    for (const char* name : {"libX11.so.6", "libX11.so"})
        if (void* library = dlopen(name, RTLD_NOW | RTLD_NOLOAD))
            return library;
    return nullptr;
}

} // namespace

namespace KCDisplayWatch {

void start(SDL_Window* window)
{
    Watch& w = watch();
    if (!window || w.installed)
        return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    w.library = loadedX11();
    if (!w.library)
        return;
    w.setError = reinterpret_cast<SetErrorHandler>(dlsym(w.library, "XSetErrorHandler"));
    w.setIOError = reinterpret_cast<SetIOErrorHandler>(dlsym(w.library, "XSetIOErrorHandler"));
    auto setExit = reinterpret_cast<SetIOErrorExitHandler>(dlsym(w.library, "XSetIOErrorExitHandler"));
    if (!w.setError || !w.setIOError) {
        dlclose(w.library);
        w.library = nullptr;
        return;
    }
    w.window = static_cast<unsigned long>(info.info.x11.window);
    w.display = info.info.x11.display;
    w.sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(w.library, "XSync"));
    w.previousError = w.setError(&onError);
    w.previousIOError = w.setIOError(&onIOError);
    // Without the exit handler (an old Xlib) a lost server still ends the
    // process from inside Xlib, but never through a heap torn down twice.
    if (setExit)
        setExit(info.info.x11.display, &onIOErrorExit, nullptr);
    // The destruction of the window arrives as a window-system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    w.installed = true;
}

void stop()
{
    Watch& w = watch();
    if (!w.installed)
        return;
    w.setError(w.previousError);
    w.setIOError(w.previousIOError);
    dlclose(w.library);
    w.library = nullptr;
    w.installed = false;
    w.window = 0;
    w.display = nullptr;
    w.sync = nullptr;
}

void settle()
{
    Watch& w = watch();
    // Errors still on their way (about the window already gone) arrive
    // here, while the watch's handler takes them.
    if (w.installed && w.display && w.sync && !w.connectionLost)
        w.sync(w.display, 0);
}

bool connectionLost()
{
    return watch().connectionLost.load();
}

bool lost()
{
    return watch().lost.load();
}

void reset()
{
    watch().lost = false;
    watch().connectionLost = false;
    watch().otherErrorSaid = false;
}

unsigned long windowId()
{
    return watch().window.load();
}

bool isDestroyEvent(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && windowId() != 0 && x.xdestroywindow.window == windowId();
}

void onXError(unsigned long resource, int errorCode)
{
    Watch& w = watch();
    const unsigned long window = w.window.load();
    // Errors about other clients' windows (a clipboard owner that went away)
    // say nothing about this one, nor does a refused request about it (a
    // focus change while it is hidden).
    const bool gone = errorCode == kBadWindow || errorCode == kBadDrawable || errorCode >= kFirstExtensionError;
    if (window != 0 && resource == window && gone) {
        if (!w.lost.exchange(true))
            logLine("The game's window is gone (X error %d); the game closes.", errorCode);
        return;
    }
    // Any other error is not worth ending the game for.
    if (!w.otherErrorSaid) {
        w.otherErrorSaid = true;
        logLine("X error %d ignored.", errorCode);
    }
}

void onConnectionLost()
{
    // Only a watched display has a connection to lose (headless runs report
    // the loss to test the way out, and still close their window).
    if (watch().installed)
        watch().connectionLost = true;
    if (!watch().lost.exchange(true))
        logLine("The connection to the display is lost; the game closes.");
}

} // namespace KCDisplayWatch
