#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Window;

// Watches for the loss of the game's window from outside: another X client
// destroying it, or the connection to the X server going away (the server
// ended, or the game's client killed). Xlib's own answer to either is to end
// the process on the spot (exit from inside an X call, with the game half
// torn down by global destructors). Instead:
// - a window destroyed is noted here and the window turns it into an
//   ordinary close request, so the game saves, stops its threads and ends
//   in order;
// - a connection lost, wherever the X library meets it (the start-up, the
//   message pump, the middle of a frame, the tear-down), ends the process at
//   once from inside the X library, which cannot go on with a dead
//   connection: the main loop's last words (the game's save) come first,
//   then one line on standard error, and the exit code is 1. A write to the
//   dead connection fails (SIGPIPE is ignored from the start) and ends the
//   same way.
namespace KCDisplayWatch {

// Puts the X handlers in place and ignores SIGPIPE, before the display is
// opened and before any thread starts.
void prepare();
// Starts watching the window (only where SDL drives an X11 display; a no-op
// elsewhere). The previous X error handlers are kept and put back by stop.
void start(SDL_Window* window);
// Stops watching; called once the display is closed.
void stop();

// The main loop runs, with what to call on the main thread before the
// process ends on a lost connection; false when it ends.
void setMainLoopRunning(bool running, void (*lastWords)());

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

// What the X error handler reports, also callable without a display: an
// error about a resource (a missing window or drawable, or a GL drawable
// error, about the watched window means it is gone).
void onXError(unsigned long resource, int errorCode);
// The X id of the watched window (0 when none).
unsigned long windowId();

// While one stands (the window's and the drawing context's creation, where
// the graphics library meets the display on a connection of its own that no
// X handler hears), a fault met with a connection to the display closed is
// the display's loss and ends the process with its one line and exit code
// 1. Any other SIGSEGV or SIGBUS, sent or faulted, ends as it would without
// it. They nest; the last one to end puts the handlers before it back.
class FaultsAsLoss {
public:
    FaultsAsLoss();
    ~FaultsAsLoss();
    FaultsAsLoss(const FaultsAsLoss&) = delete;
    FaultsAsLoss& operator=(const FaultsAsLoss&) = delete;
};

} // namespace KCDisplayWatch
