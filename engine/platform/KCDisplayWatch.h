#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Window;

// Watches for the loss of the game's window from outside: another X client
// destroying it, or the connection to the X server going away (the server
// ended, or the game's client killed). Xlib's own answer to either is to end
// the process on the spot (exit from inside an X call, with the game half
// torn down by global destructors). Instead:
// - a window destroyed, or a connection lost at the message pump while the
//   main loop runs, is noted here and the window turns it into an ordinary
//   close request, so the game saves, stops its threads and ends in order;
// - a connection lost anywhere else (the start-up, the middle of a frame,
//   the tear-down) ends the process at once, from inside the X library:
//   the caller would otherwise go on against a dead connection, waiting
//   forever for an answer or using answers it never got. The main loop's
//   last words (the game's save) come first, then one line on standard
//   error, and the exit code is 1.
namespace KCDisplayWatch {

// Puts the X handlers in place, before the display is opened (a no-op for
// displays other than X).
void prepare();
// Starts watching the window (only where SDL drives an X11 display; a no-op
// elsewhere). The previous X error handlers are kept and put back by stop.
void start(SDL_Window* window);
// Stops watching; called once the display is closed.
void stop();

// The main loop runs (a loss at the pump is taken in order), with what to
// call before the process ends at a loss elsewhere; false when it ends.
void setMainLoopRunning(bool running, void (*lastWords)());
// Marks the message pump for as long as it lives.
class PumpScope {
public:
    PumpScope();
    ~PumpScope();
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;
};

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
