#pragma once
// What tests on a real X display do as another client of it: find where a
// window is on the screen, and move the pointer and click there as a
// player would.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

namespace kevtest {

struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The drawing area of a window on the screen (all 0 when it is not there).
ScreenArea areaOf(Display* display, Window window);

// The pointer moves to the screen point (the X server tells the window
// under it).
void movePointer(Display* display, int x, int y);

// The left button goes down and up where the pointer is, over the window.
// A window that has just been given the focus takes no click for a moment:
// a test moves the pointer, lets the window see it, then clicks.
void clickButton(Display* display, Window window);

// Openbox started on the display named, once it manages windows there (a
// manager killed before leaves its name behind, which does not count); its
// process id, or -1 when it did not start.
pid_t startOpenbox(const std::string& name);

// The left button goes down, or up, where the pointer is, over the window:
// between the two the pointer may move, as in a drag.
void sendButton(Display* display, Window window, bool down);

} // namespace kevtest
