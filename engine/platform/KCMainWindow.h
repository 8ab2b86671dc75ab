#pragma once
#include "engine/platform/KCWindowMessage.h"

#include <cstdint>
#include <string>
#include <thread>

struct SDL_Window;

// The desktop size of the primary screen, read when the window object is made.
extern int32_t g_desktopWidth;
extern int32_t g_desktopHeight;

// The one application window: a 1024x768 game area, windowed (not resizable,
// centred) or fullscreen. Fullscreen with the native-resolution flag covers
// the desktop and letterboxes the game area; the mouse is mapped back into
// game pixels.
//
// Full screen is asked of the window manager where one runs; without one (or
// when it does nothing) the window covers the desktop itself, borderless at
// its corner. Full screen left while no manager runs (one that made it was
// killed meanwhile) takes the full-screen state off the window itself, so
// that a manager started later frames a plain window where it stands. Each
// switch is checked against what the display really did:
// a full screen the display refuses leaves the window windowed (said on
// standard error), and the letterbox always follows the area the window
// really has.
class KCMainWindow {
public:
    KCMainWindow();  // reads the desktop size
    ~KCMainWindow(); // closes the window
    KCMainWindow(const KCMainWindow&) = delete;
    KCMainWindow& operator=(const KCMainWindow&) = delete;

    // Opens the window with the title (UTF-8) in the stored mode. 1, or -1
    // (said on standard error) when no window can be opened.
    int32_t create(const std::string& title);
    // Whether the video driver started on a display (known once the object
    // is made): without one, create only says so.
    bool hasDisplay() const { return m_videoReady && !m_noDisplay; }

    // Switches the mode. Afterwards `fullscreen` tells the mode the window
    // really has (false when the display refused full screen), and
    // `areaWidth` x `areaHeight` the size of its drawing area.
    void setMode(int32_t width, int32_t height, bool fullscreen, bool nativeResolution);
    void applyStyle();
    // The letterbox computation (fullscreen only), over the window's area.
    void clipCursor();
    // A point of the window's area in game pixels (the letterbox undone in
    // fullscreen with the native-resolution flag).
    void toGamePixels(int32_t& x, int32_t& y) const;

    // Translates and handles every pending window event, one at a time in
    // order. The window system's typed text comes as one character message
    // per code point, and only while the input state wants text (a text box
    // has the focus): the window system composes no text otherwise.
    void pumpMessages();
    // Waits until an event is queued for the pump (true) or the time ran
    // out (false); the event stays queued.
    static bool waitForEvent(uint64_t microseconds);
    // Sleeps the time; while text input is on, the window system's events
    // are read all the while (they stay queued for the pump). A window
    // system may type a character through a key it maps for that character
    // only for a moment (an on-screen keyboard, a typing tool): the key's
    // text is known only to a reader quick enough to read it in that moment.
    static void sleepReadingInput(uint64_t microseconds);
    // For a loop of the engine's own that keeps the window to itself (the
    // message box): the next window event, translated, the pointer in game
    // pixels, waiting for one at most `waitMs`. Nothing reaches the input
    // state or the hooks. A lost window or display comes as a close.
    bool nextMessage(KCWindowMessage& message, int waitMs);
    // Handles one translated message (input state, hooks, window procedure).
    void handleMessage(const KCWindowMessage& message);
    // The window was lost from outside (see KCDisplayWatch): the first time,
    // a close request.
    void windowLost();
    // A close request for the next message pump (one that came while a loop
    // of the engine's own had the window).
    void closeLater();

    void setCaption(const std::string& utf8);
    void setCaption(const std::wstring& text);
    void setCursorVisible(bool visible);
    bool cursorVisible() const { return m_cursorVisible; }

    SDL_Window* handle() const { return m_window; }
    // Whether the calling thread is the one that opened the window.
    bool onWindowThread() const { return std::this_thread::get_id() == m_thread; }

    int32_t width = 1024;
    int32_t height = 768;
    bool fullscreen = false;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    bool optCaption = true;
    bool optResizable = false;
    bool optMinimizeBox = true;
    bool optMaximizeBox = false;
    float letterboxScale = 1.0f;
    float letterboxOffsetX = 0.0f;
    float letterboxOffsetY = 0.0f;
    bool nativeResolution = false;
    // The drawing area the window really has (the desktop in full screen).
    int32_t areaWidth = 1024;
    int32_t areaHeight = 768;

private:
    bool coverDesktop();
    // `managed`: a window manager runs (windowManagerRuns, asked once a switch).
    void leaveFullscreen(bool managed);
    void measureArea();
    void followPointer();
    // The pointer over the window's place (x, y) handed to the input, when
    // it is not the place the input holds.
    void pointerAt(int32_t x, int32_t y);
    void pointerMayHaveMoved();
    // Turns the window system's text input on or off as the input wants it.
    void followTextWanted();
    // Typed text, one character message per code point.
    void handleText(const char* utf8);

    SDL_Window* m_window = nullptr;
    std::thread::id m_thread;
    bool m_videoReady = false;
    bool m_cursorVisible = true;
    bool m_lostTold = false;
    // Full screen asked of the window manager, or made by hand.
    bool m_managerFullscreen = false;
    bool m_handFullscreen = false;
    // Said once when there is no display to play on.
    bool m_noDisplay = false;
    // Until when the pointer's place in the window is read again from the
    // display (after the start, a mode switch or a change of the window).
    uint32_t m_followUntil = 0;
    bool m_inputSeen = false;
};

// The one main window; null before engine init and after the tear-down.
extern KCMainWindow* g_mainWindow;
