#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Window;

// Watches for the loss of the game's window from outside: another X client
// destroying it, or the X server going away. Xlib's own answer to either is
// to end the process on the spot (exit from inside an X call, with the game
// half torn down by global destructors); instead the loss is noted here and
// the window turns it into an ordinary close request, so the game saves,
// stops its threads and ends in order.
namespace KCDisplayWatch {

// Starts watching the window (only where SDL drives an X11 display; a no-op
// elsewhere). The previous X error handlers are kept and put back by stop.
void start(SDL_Window* window);
// Stops watching; called once the display is closed.
void stop();

// True once the window or the display has been lost.
bool lost();
// True once the connection to the display is gone: nothing may be asked of
// it any more (closing the window would wait for an answer forever).
bool connectionLost();
// Makes the display answer every request sent so far, so that errors about
// a window already gone reach the watch before it stops.
void settle();
// Forgets a loss (the next window starts afresh).
void reset();

// Whether an SDL event says that the watched window was destroyed.
bool isDestroyEvent(const SDL_Event& event);

// What the X handlers report, also callable without a display: an error
// about a resource (a missing window or drawable, or a GL drawable error,
// about the watched window means it is gone), and the loss of the connection.
void onXError(unsigned long resource, int errorCode);
void onConnectionLost();

// The X id of the watched window (0 when none).
unsigned long windowId();

} // namespace KCDisplayWatch
