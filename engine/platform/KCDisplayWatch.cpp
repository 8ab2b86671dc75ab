#include "engine/platform/KCDisplayWatch.h"
#include "engine/base/KCLog.h"
#include "engine/base/KCMessageBox.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IOErrorHandler = int (*)(Display*);

// X error codes that mean a window or drawable no longer exists; the GL
// extension's own (a drawable gone) come after the core ones.
constexpr int kBadWindow = 3;
constexpr int kBadDrawable = 9;
constexpr int kFirstExtensionError = 128;

// The process's exit code when the connection to the display goes away
// (what Xlib itself would end it with), and the one line said then.
constexpr int kLostExitCode = 1;
constexpr char kLostLine[] = "The connection to the display is lost; the game closes.";

struct Watch {
    std::atomic<bool> lost{false};
    std::atomic<bool> connectionLost{false};
    Display* display = nullptr;
    std::atomic<unsigned long> window{0};
    // The handlers are in place (from before the display is opened).
    bool prepared = false;
    // A window is watched.
    bool installed = false;
    ErrorHandler previousError = nullptr;
    IOErrorHandler previousIOError = nullptr;
    bool otherErrorSaid = false;
    // What the game saves before the process ends on a lost connection
    // (while the main loop runs).
    void (*lastWords)() = nullptr;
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

// The connection is gone, wherever the X library met it: the message pump,
// the middle of a frame, the start-up, the tear-down. The X library does not
// support going on with a dead connection (with xcb it may abort on the
// next request), so this never returns into it: the game saves what it can
// (only on the main thread, where the game runs; a display call the save
// makes comes back here and ends at once), says its one line and ends.
// Another thread meeting the loss meanwhile waits for that end.
[[noreturn]] void endOnLostConnection()
{
    static std::atomic<bool> ending{false};
    static thread_local bool endingHere = false;
    Watch& w = watch();
    w.connectionLost = true;
    w.lost = true;
    if (!endingHere && ending.exchange(true)) {
        for (;;)
            ::pause();
    }
    const bool first = !endingHere;
    endingHere = true;
    if (first && w.lastWords && isMainThread())
        w.lastWords();
    logLine("%s", kLostLine);
    ::_exit(kLostExitCode);
}

int onIOError(Display*)
{
    endOnLostConnection();
}

// Xlib calls this when an I/O error handler returned (one put in place over
// ours by a library): the end is the same.
void onIOErrorExit(Display*, void*)
{
    endOnLostConnection();
}

// Whether `fd` is a connection to an X server that the server has closed
// (only calls a signal handler may make).
bool isClosedXConnection(int fd)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return false;
    bool x = false;
    if (peer.ss_family == AF_UNIX) {
        // The server's socket, a path or an abstract name ("@/tmp/.X11-unix/X0").
        const auto* address = reinterpret_cast<const sockaddr_un*>(&peer);
        const size_t start = offsetof(sockaddr_un, sun_path);
        const size_t pathLength = length > start ? length - start : 0;
        static const char kX[] = "/.X11-unix/X";
        for (size_t i = 0; !x && i + sizeof kX - 1 <= pathLength; ++i)
            x = std::memcmp(address->sun_path + i, kX, sizeof kX - 1) == 0;
    } else if (peer.ss_family == AF_INET || peer.ss_family == AF_INET6) {
        const int port = ntohs(peer.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(&peer)->sin_port
                                                         : reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
        x = port >= 6000 && port < 6064;
    }
    if (!x)
        return false;
    const int kept = errno;
    char byte;
    const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    const bool closed = got == 0 || (got < 0 && (errno == ECONNRESET || errno == EPIPE));
    errno = kept;
    return closed;
}

// The handlers that stood before the fault handler, while it stands; its
// spans are counted, so that it is put in place once and never stands
// before itself.
struct FaultHandlers {
    std::mutex mutex;
    int spans = 0;
    struct sigaction previousSegv {};
    struct sigaction previousBus {};
};

FaultHandlers& faultHandlers()
{
    static FaultHandlers handlers;
    return handlers;
}

// The graphics library talks to the display through a connection of its own
// whose failures reach no X handler: with the display gone in the middle of
// the window's or the drawing context's creation, it may read a reply that
// never came and fault. A fault there while a connection to the display
// stands closed is that loss, and ends as every other one (no save: nothing
// may be called from here, and the start-up has nothing to keep yet).
// Everything else (a signal sent by kill or raise, which comes from no
// faulting instruction, or a fault of the game's own) is given back as it
// came to the handler before this one, at once: a sanitizer's report, or
// the default end with its core. The handler runs on the thread's
// alternate stack where there is one, so that a stack overflow reaches a
// sanitizer's report too.
void onFault(int signal, siginfo_t* info, void*)
{
    const bool sent = info->si_code <= 0;
    if (!sent) {
        bool closed = false;
        for (int fd = 3; fd < 1024 && !closed; ++fd)
            closed = isClosedXConnection(fd);
        if (closed) {
            iovec line[] = {{const_cast<char*>(kLostLine), std::strlen(kLostLine)},
                            {const_cast<char*>("\n"), 1}};
            [[maybe_unused]] const ssize_t written = ::writev(2, line, 2);
            ::_exit(kLostExitCode);
        }
    }
    FaultHandlers& handlers = faultHandlers();
    ::sigaction(signal, signal == SIGBUS ? &handlers.previousBus : &handlers.previousSegv, nullptr);
    // The same signal, with what it said, is delivered again as this
    // handler returns. Should that fail, a fault still comes again from its
    // instruction; a sent signal is raised anew.
    const long again = ::syscall(SYS_rt_tgsigqueueinfo, ::getpid(), ::syscall(SYS_gettid), signal, info);
    if (again != 0 && sent)
        ::raise(signal);
}

} // namespace

namespace KCDisplayWatch {

FaultsAsLoss::FaultsAsLoss()
{
    FaultHandlers& handlers = faultHandlers();
    std::lock_guard<std::mutex> lock(handlers.mutex);
    if (handlers.spans++ > 0)
        return;
    struct sigaction fault {};
    fault.sa_sigaction = &onFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&fault.sa_mask);
    ::sigaction(SIGSEGV, &fault, &handlers.previousSegv);
    ::sigaction(SIGBUS, &fault, &handlers.previousBus);
}

FaultsAsLoss::~FaultsAsLoss()
{
    FaultHandlers& handlers = faultHandlers();
    std::lock_guard<std::mutex> lock(handlers.mutex);
    if (--handlers.spans > 0)
        return;
    ::sigaction(SIGSEGV, &handlers.previousSegv, nullptr);
    ::sigaction(SIGBUS, &handlers.previousBus, nullptr);
}

void prepare()
{
    Watch& w = watch();
    if (w.prepared)
        return;
    // A request written to a connection the display has closed would end
    // the process by SIGPIPE, with no word and no save: ignored, the write
    // fails and the X library reports the loss to the handler below.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    // The handlers are global to the X library: in place before SDL opens
    // the display, so that a loss at any moment of the start-up is taken.
    w.previousError = XSetErrorHandler(&onError);
    w.previousIOError = XSetIOErrorHandler(&onIOError);
    w.prepared = true;
}

void start(SDL_Window* window)
{
    Watch& w = watch();
    // A window made after another one on the same display (the video
    // subsystem kept in between) is watched in its place.
    if (!window)
        return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    prepare();
    // SDL may have put handlers of its own in place meanwhile.
    XSetErrorHandler(&onError);
    XSetIOErrorHandler(&onIOError);
    w.window = static_cast<unsigned long>(info.info.x11.window);
    w.display = info.info.x11.display;
    XSetIOErrorExitHandler(info.info.x11.display, &onIOErrorExit, nullptr);
    // The destruction of the window arrives as a window-system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    w.installed = true;
}

void stop()
{
    Watch& w = watch();
    if (w.prepared) {
        XSetErrorHandler(w.previousError);
        XSetIOErrorHandler(w.previousIOError);
    }
    w.prepared = false;
    w.installed = false;
    w.window = 0;
    w.display = nullptr;
}

void settle()
{
    Watch& w = watch();
    // Errors still on their way (about the window already gone) arrive
    // here, while the watch's handler takes them.
    if (w.installed && w.display && !w.connectionLost)
        XSync(w.display, False);
}

void setMainLoopRunning(bool running, void (*lastWords)())
{
    watch().lastWords = running ? lastWords : nullptr;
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

} // namespace KCDisplayWatch
