#include "engine/platform/KCMainWindow.h"
#include "engine/base/KCLog.h"

#include "engine/base/WideText.h"
#include "engine/base/KCAppHooks.h"
#include "engine/platform/KCDisplayWatch.h"
#include "engine/platform/KCGLBackend.h"
#include "engine/platform/KCGLLibrary.h"
#include "engine/platform/KCDesktopManager.h"
#include "engine/platform/KCEventTranslation.h"
#include "engine/base/KCClock.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCMessageBox.h"
#include "engine/base/KCRedraw.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

KCMainWindow* g_mainWindow = nullptr;
int32_t g_desktopWidth = 0;
int32_t g_desktopHeight = 0;

namespace {

constexpr uint32_t kStylePopup = 0x80000000u;
constexpr uint32_t kExStyleTopmost = 8u;
constexpr uint32_t kStyleOverlappedVisible = 0x10CF0000u;
constexpr uint32_t kStyleNoCaption = 0x100B0000u;
constexpr uint32_t kStyleMinimizeBox = 0x20000u;
constexpr uint32_t kStyleMaximizeBox = 0x10000u;
constexpr uint32_t kStyleSizeFrame = 0x40000u;

// The video drivers that show nothing: for tests and machines without a display.
bool headlessDriver(const char* name)
{
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool envSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// How long the pointer's place over the window is read again after the
// window changed: a window manager may move it after its events came.
constexpr uint32_t kPointerSettleMs = 1000;

// How long a window manager may take to carry out a mode switch.
constexpr uint32_t kModeSwitchWaitMs = 500;

// The window on its X display, where SDL drives X11.
struct XWindowRef {
    Display* display = nullptr;
    Window window = 0;
};

XWindowRef xWindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || KCDisplayWatch::connectionLost() || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Where the window's drawing area is on the screen (false when the window
// system does not tell) and its size, as the display has them: SDL's own
// record follows what it asked for, granted or not.
bool areaOnScreen(SDL_Window* window, int& x, int& y, int& w, int& h)
{
    const XWindowRef xw = xWindowOf(window);
    XWindowAttributes attributes;
    if (xw.display && XGetWindowAttributes(xw.display, xw.window, &attributes)) {
        Window child = 0;
        if (XTranslateCoordinates(xw.display, xw.window, attributes.root, 0, 0, &x, &y, &child)) {
            w = attributes.width;
            h = attributes.height;
            return true;
        }
    }
    SDL_GetWindowSize(window, &w, &h);
    x = y = 0;
    return false;
}

// Where the pointer is on the screen and over the window, asked of the X
// display.
bool queryPointer(SDL_Window* window, int& screenX, int& screenY, int& x, int& y)
{
    const XWindowRef xw = xWindowOf(window);
    if (!xw.display)
        return false;
    Window root = 0, child = 0;
    unsigned int buttons = 0;
    return XQueryPointer(xw.display, xw.window, &root, &child, &screenX, &screenY, &x, &y, &buttons);
}

// Where the pointer is over the window: SDL learns it only from the next
// motion, so after the window moved or changed size its record points where
// the pointer was over the old window.
bool pointerOverWindow(SDL_Window* window, int& x, int& y)
{
    int screenX = 0, screenY = 0;
    if (!queryPointer(window, screenX, screenY, x, y))
        return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return x >= 0 && y >= 0 && x < w && y < h;
}

// A switch asked of the window manager. SDL 2 puts the pointer back at its
// old place in the window after it; the window having moved, that moves the
// pointer across the screen, away from what the player just clicked. The
// pointer goes back where it stood on the screen.
bool switchThroughManager(SDL_Window* window, Uint32 flags)
{
    int x = 0, y = 0, nowX = 0, nowY = 0, overX = 0, overY = 0;
    const bool known = queryPointer(window, x, y, overX, overY);
    const bool done = SDL_SetWindowFullscreen(window, flags) == 0;
    if (known && queryPointer(window, nowX, nowY, overX, overY) && (nowX != x || nowY != y))
        SDL_WarpMouseGlobal(x, y);
    return done;
}

// Whether a window manager runs that full screen can be asked of, at the
// moment of asking (one killed meanwhile is none). Elsewhere than on X the
// window system always takes the request.
bool windowManagerRuns(SDL_Window* window)
{
    const XWindowRef xw = xWindowOf(window);
    return !xw.display || KCDesktopManager::runs(xw.display);
}

// Gives the window's area a size and a place on the screen, or centres it
// on its display (SDL_WINDOWPOS_CENTERED). SDL places a window where a
// window manager's frame around it would put it, by the frame's size the
// last manager gave; one killed leaves that size behind, and the window
// would land off by it. With no manager (`managed`, as windowManagerRuns
// found at this switch) the window stands on the screen's root itself and
// is placed where it belongs.
void placeWindow(SDL_Window* window, bool managed, int x, int y, int w, int h)
{
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, x, y);
    const XWindowRef xw = xWindowOf(window);
    if (managed || !xw.display)
        return;
    SDL_Rect bounds{0, 0, g_desktopWidth, g_desktopHeight};
    SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds);
    if (SDL_WINDOWPOS_ISCENTERED(x))
        x = bounds.x + (bounds.w - w) / 2;
    if (SDL_WINDOWPOS_ISCENTERED(y))
        y = bounds.y + (bounds.h - h) / 2;
    XMoveResizeWindow(xw.display, xw.window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// Whether the window's area comes to cover the desktop, given the display a
// moment to carry out what was asked.
bool coversDesktop(SDL_Window* window)
{
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        int x = 0, y = 0, w = 0, h = 0;
        const bool placed = areaOnScreen(window, x, y, w, h);
        if (w == g_desktopWidth && h == g_desktopHeight && (!placed || (x == 0 && y == 0)))
            return true;
        if (SDL_GetTicks() - start >= kModeSwitchWaitMs || KCDisplayWatch::lost())
            return false;
        SDL_Delay(10);
    }
}

} // namespace

KCMainWindow::KCMainWindow() : m_thread(std::this_thread::get_id())
{
    // The game reads the mouse only inside its window, and closing the
    // window is the game's decision (its quit hook), not SDL's.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL falls back on a driver that draws nowhere when no display answers:
    // a game nobody can see would run on unseen. Only a run that names the
    // driver it wants (the tests name one that draws nowhere) takes what it
    // gets; otherwise the display is the one the environment names.
    const bool driverNamed = envSet("SDL_VIDEODRIVER");
    if (!driverNamed && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        m_noDisplay = true;
        return;
    }
    if (!driverNamed && !envSet("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    KCDisplayWatch::prepare();
    m_videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!driverNamed && (!m_videoReady || headlessDriver(SDL_GetCurrentVideoDriver()))) {
        if (m_videoReady)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoReady = false;
        m_noDisplay = true;
    }
    // SDL starts with text input on; it is on only while a text box wants it.
    if (m_videoReady)
        SDL_StopTextInput();
    SDL_DisplayMode mode;
    if (m_videoReady && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        g_desktopWidth = mode.w;
        g_desktopHeight = mode.h;
    }
}

KCMainWindow::~KCMainWindow()
{
    // A window destroyed from outside is gone already; whatever SDL still
    // asks of it is answered with errors the watch takes.
    if (m_window)
        SDL_DestroyWindow(m_window);
    KCDisplayWatch::settle();
    if (m_videoReady) {
        releaseGLLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        KCDisplayWatch::stop();
}

int32_t KCMainWindow::create(const std::string& title)
{
    if (m_noDisplay) {
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            logLine("no display: set DISPLAY to the X display to play on (\"%s\" cannot be opened)", display);
        else
            logLine("no display: set DISPLAY to the X display to play on (or WAYLAND_DISPLAY for Wayland)");
        return -1;
    }
    if (!m_videoReady) {
        logLine("The window cannot be opened: %s", SDL_GetError());
        return -1;
    }
    m_thread = std::this_thread::get_id();
    chooseRasterizerThreads();
    // Nothing the game draws tests depth: a depth buffer behind the window
    // would only take memory and a clear every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // The graphics library picks the window's visual over a connection of
    // its own: a display gone meanwhile may be met there as a fault.
    const KCDisplayWatch::FaultsAsLoss faultsAsLoss;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        logLine("The window cannot be opened: %s", SDL_GetError());
        return -1;
    }
    KCDisplayWatch::reset();
    KCDisplayWatch::start(m_window);
    applyStyle();
    // Shown windowed first: full screen is checked on a window the display shows.
    const bool wantFullscreen = fullscreen;
    setMode(width, height, false, nativeResolution);
    SDL_ShowWindow(m_window);
    if (wantFullscreen)
        setMode(width, height, true, nativeResolution);
    return 1;
}

void KCMainWindow::applyStyle()
{
    style = optCaption ? kStyleOverlappedVisible : kStyleNoCaption;
    if (!optMinimizeBox)
        style &= ~kStyleMinimizeBox;
    if (!optMaximizeBox)
        style &= ~kStyleMaximizeBox;
    if (!optResizable)
        style &= ~kStyleSizeFrame;
    exStyle = 0;
    if (m_window) {
        SDL_SetWindowBordered(m_window, optCaption ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(m_window, optResizable ? SDL_TRUE : SDL_FALSE);
    }
}

void KCMainWindow::setMode(int32_t newWidth, int32_t newHeight, bool newFullscreen, bool newNative)
{
    width = newWidth;
    height = newHeight;
    nativeResolution = newNative;
    requestRedraw();
    // Without a window the mode is only recorded.
    fullscreen = newFullscreen;
    if (m_window && !KCDisplayWatch::connectionLost()) {
        if (newFullscreen) {
            fullscreen = coverDesktop();
            if (!fullscreen)
                logLine("The display refused full screen; the game stays in a window.");
        } else {
            leaveFullscreen(windowManagerRuns(m_window));
        }
    }
    if (fullscreen) {
        style = kStylePopup;
        exStyle = kExStyleTopmost;
    } else {
        applyStyle();
    }
    measureArea();
    clipCursor();
    // The game's own cursor and hover states follow the pointer at once,
    // not only after it next moves.
    pointerMayHaveMoved();
}

void KCMainWindow::pointerMayHaveMoved()
{
    // A window manager carries out a move or a resize in its own time, and
    // the window's events need not tell when it is done: the place is read
    // again for a moment.
    m_followUntil = SDL_GetTicks() + kPointerSettleMs;
}

bool KCMainWindow::coverDesktop()
{
    if ((m_managerFullscreen || m_handFullscreen) && coversDesktop(m_window))
        return true;
    // With the native flag the window covers the desktop at its own
    // resolution and the game area is letterboxed inside it.
    const bool managed = windowManagerRuns(m_window);
    if (managed) {
        m_managerFullscreen = switchThroughManager(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (m_managerFullscreen && coversDesktop(m_window))
            return true;
        leaveFullscreen(managed);
    }
    // No window manager (or one that did nothing): nothing stands between
    // the window and the screen, and the window covers it itself.
    m_handFullscreen = true;
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    placeWindow(m_window, managed, 0, 0, g_desktopWidth, g_desktopHeight);
    SDL_RaiseWindow(m_window);
    if (coversDesktop(m_window))
        return true;
    leaveFullscreen(managed);
    return false;
}

void KCMainWindow::leaveFullscreen(bool managed)
{
    if (m_managerFullscreen)
        switchThroughManager(m_window, 0);
    m_managerFullscreen = false;
    m_handFullscreen = false;
    // Without a manager nobody takes the full-screen state off the window:
    // a manager starting later would find it there and act on it.
    const XWindowRef xw = xWindowOf(m_window);
    if (!managed && xw.display)
        KCDesktopManager::dropFullscreenState(xw.display, xw.window);
    applyStyle();
    placeWindow(m_window, managed, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height);
}

void KCMainWindow::measureArea()
{
    int x = 0, y = 0;
    areaWidth = fullscreen ? g_desktopWidth : width;
    areaHeight = fullscreen ? g_desktopHeight : height;
    if (m_window)
        areaOnScreen(m_window, x, y, areaWidth, areaHeight);
}

void KCMainWindow::clipCursor()
{
    if (!fullscreen)
        return;
    if (width == areaWidth && height == areaHeight) {
        letterboxScale = 1.0f;
        letterboxOffsetX = 0.0f;
        letterboxOffsetY = 0.0f;
        return;
    }
    const float sx = static_cast<float>(areaWidth) / static_cast<float>(width);
    const float sy = static_cast<float>(areaHeight) / static_cast<float>(height);
    letterboxScale = sx < sy ? sx : sy;
    letterboxOffsetX = (static_cast<float>(areaWidth) - static_cast<float>(width) * letterboxScale) * 0.5f;
    letterboxOffsetY = (static_cast<float>(areaHeight) - static_cast<float>(height) * letterboxScale) * 0.5f;
}

void KCMainWindow::followPointer()
{
    int x = 0, y = 0;
    if (!g_input || !m_window || KCDisplayWatch::connectionLost() || !pointerOverWindow(m_window, x, y))
        return;
    pointerAt(x, y);
}

void KCMainWindow::pointerAt(int32_t x, int32_t y)
{
    toGamePixels(x, y);
    // Only a place the game does not hold yet is a move: a pointer that
    // stayed where its last motion left it has not moved, whatever had its
    // place told again (a window uncovered tells it as the pointer comes
    // back in, its events have it read again), or an expose would light
    // what a move lights.
    if (x == g_input->mouse.x && y == g_input->mouse.y)
        return;
    g_input->onMouseMove(x, y);
}

void KCMainWindow::toGamePixels(int32_t& x, int32_t& y) const
{
    if (fullscreen && nativeResolution && letterboxScale > 0.0f) {
        x = static_cast<int32_t>((static_cast<float>(x) - letterboxOffsetX) / letterboxScale);
        y = static_cast<int32_t>((static_cast<float>(y) - letterboxOffsetY) / letterboxScale);
    }
}

void KCMainWindow::pumpMessages()
{
    // Boxes other threads asked for are shown here, on the window's thread.
    showPendingMessageBoxes();
    followTextWanted();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A window moved, resized, shown or covered may have a pointer over
        // another place of it without any motion.
        if (event.type == SDL_WINDOWEVENT)
            pointerMayHaveMoved();
        if (KCDisplayWatch::isDestroyEvent(event))
            windowLost();
        if (event.type == SDL_TEXTINPUT) {
            handleText(event.text.text);
            continue;
        }
        KCWindowMessage message;
        if (KCEventTranslation::translate(event, message))
            handleMessage(message);
    }
    if (KCDisplayWatch::lost())
        windowLost();
    else if (g_input) {
        // The first pass the game listens to input in starts with the
        // pointer where it is, not where it will next move to.
        if (!m_inputSeen) {
            m_inputSeen = true;
            pointerMayHaveMoved();
        }
        if (!SDL_TICKS_PASSED(SDL_GetTicks(), m_followUntil))
            followPointer();
    }
}

void KCMainWindow::followTextWanted()
{
    if (!m_videoReady)
        return;
    const bool wanted = g_input && g_input->textWanted();
    if (wanted == (SDL_IsTextInputActive() == SDL_TRUE))
        return;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void KCMainWindow::handleText(const char* utf8)
{
    // Text that was typed for a box that has lost the focus since goes nowhere.
    if (!SDL_IsTextInputActive())
        return;
    KCWindowMessage message{KCWindowMessage::Character};
    for (const char32_t c : utf8ToCodePoints(utf8)) {
        message.character = c;
        handleMessage(message);
    }
}

bool KCMainWindow::waitForEvent(uint64_t microseconds)
{
    // Whole milliseconds, rounded up: a wait that ends early would only spin.
    const int ms = static_cast<int>(std::min<uint64_t>((microseconds + 999) / 1000, 1000));
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

void KCMainWindow::sleepReadingInput(uint64_t microseconds)
{
    constexpr uint64_t kReadEveryUs = 1000;
    const uint64_t until = clockMicroseconds() + microseconds;
    for (;;) {
        const bool reading = SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive() && !KCDisplayWatch::lost();
        if (reading)
            SDL_PumpEvents();
        const uint64_t now = clockMicroseconds();
        if (now >= until)
            return;
        sleepMicroseconds(reading ? std::min(until - now, kReadEveryUs) : until - now);
    }
}

bool KCMainWindow::nextMessage(KCWindowMessage& message, int waitMs)
{
    message = KCWindowMessage{};
    if (!m_videoReady || KCDisplayWatch::lost()) {
        message.type = KCWindowMessage::Close;
        return true;
    }
    SDL_Event event;
    const uint32_t until = SDL_GetTicks() + static_cast<uint32_t>(waitMs);
    do {
        const int left = static_cast<int>(until - SDL_GetTicks());
        if (!SDL_WaitEventTimeout(&event, left > 0 ? left : 1))
            continue;
        if (KCDisplayWatch::isDestroyEvent(event) || KCDisplayWatch::lost()) {
            message.type = KCWindowMessage::Close;
            return true;
        }
        if (KCEventTranslation::translate(event, message)) {
            toGamePixels(message.x, message.y);
            return true;
        }
    } while (!SDL_TICKS_PASSED(SDL_GetTicks(), until) && !KCDisplayWatch::lost());
    if (KCDisplayWatch::lost()) {
        message.type = KCWindowMessage::Close;
        return true;
    }
    return false;
}

void KCMainWindow::closeLater()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    if (m_videoReady)
        SDL_PushEvent(&event);
}

void KCMainWindow::windowLost()
{
    // A window that is gone (destroyed by another program, or its display
    // went away) is closed like any other: the game saves, stops its threads
    // and ends. Told once.
    if (m_lostTold)
        return;
    m_lostTold = true;
    handleMessage(KCWindowMessage{KCWindowMessage::Close});
}

void KCMainWindow::handleMessage(const KCWindowMessage& message)
{
    switch (message.type) {
    case KCWindowMessage::KeyDown:
        if (g_input) {
            g_input->setCapsFlag(message.shift != message.capsLock);
            g_input->onKeyDown(message.key);
        }
        break;
    case KCWindowMessage::ButtonDown:
        if (g_input)
            g_input->onKeyDown(message.key);
        break;
    case KCWindowMessage::Character:
        if (g_input)
            g_input->onCharacter(message.character);
        break;
    case KCWindowMessage::KeyUp:
    case KCWindowMessage::ButtonUp:
        if (g_input)
            g_input->onKeyUp(message.key);
        break;
    case KCWindowMessage::MouseMove:
        if (g_input)
            pointerAt(message.x, message.y);
        break;
    case KCWindowMessage::Exposed:
        showWholePictureNext();
        requestRedraw();
        break;
    case KCWindowMessage::FocusGained:
        // A window system may paint over a window that changes focus.
        showWholePictureNext();
        requestRedraw();
        callHook(g_appHooks.hookFocusGained);
        break;
    case KCWindowMessage::FocusLost:
        showWholePictureNext();
        requestRedraw();
        callHook(g_appHooks.hookFocusLost);
        break;
    case KCWindowMessage::Close:
        callHook(g_appHooks.hookQuit);
        break;
    }
}

void KCMainWindow::setCaption(const std::string& utf8)
{
    if (m_window)
        SDL_SetWindowTitle(m_window, utf8.c_str());
}

void KCMainWindow::setCaption(const std::wstring& text)
{
    setCaption(wideToUtf8(text));
}

void KCMainWindow::setCursorVisible(bool visible)
{
    m_cursorVisible = visible;
    if (m_videoReady)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
