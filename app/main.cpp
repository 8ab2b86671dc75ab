#include "engine/core/LoadError.h"
#include "engine/frame/AppFrame.h"
#include "game/core/gcApplication.h"
#include "game/screens/gcStartup.h"

#if defined(__SANITIZE_ADDRESS__)
// The window layer's session-bus library keeps a read buffer where the leak
// scan cannot see it; a game ended from inside the X library (its display
// lost) exits while the buffer is held, and the scan took that for a leak of
// the game's and failed the run.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
// The one line the game ends with stays the last on standard error.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif

// Another copy of the game has the saves: a failure, since this one did not
// run, but one that passes (sysexits' "temporary failure, try again later"),
// told apart from a game that could not start at all.
constexpr int kExitAlreadyRunning = 75;

int main(int argc, char** argv)
{
    const int32_t result = gcRunGame(argc, argv);
    if (result == kAlreadyRunning)
        return kExitAlreadyRunning;
    // Told in the load-error box: the same end as a file whose box ended
    // the program at once.
    if (result == kLoadFailed)
        return kLoadErrorExitCode;
    // A game that ended because its display went away ends as a failure.
    return result == 100500 && !displayLost() ? 0 : 1;
}
