#pragma once
// Whether a window manager runs on an X display. Asked at the moment it
// matters (a switch to full screen): a manager may end, or start, at any
// time while the game runs.
typedef struct _XDisplay Display;
typedef unsigned long XID;

namespace KCDesktopManager {

// A running manager names its check window on the root window, and that
// window names itself the same way. A manager that ended without clearing
// up (killed, or crashed) leaves the root's name behind, pointing to a
// window that went with it, or to a window that took its id and does not
// name itself: no manager runs then. Errors about the vanished window stay
// here, whoever handles the display's errors otherwise; the display's own
// handler is back in place when this returns.
bool runs(Display* display);

// Takes the full-screen state (and the maximised one a manager may have
// added to it) off the window's own record of its state, where a manager
// keeps it and reads it when it starts managing the window. Leaving full
// screen is asked of the manager, which takes the state off; with none
// running (one killed while the window was in full screen) the state it
// wrote stays behind, and the next manager to start would put the window
// back into full screen: without a manager the window clears it itself.
void dropFullscreenState(Display* display, XID window);

} // namespace KCDesktopManager
