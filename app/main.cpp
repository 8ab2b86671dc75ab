#include "engine/core/AppFrame.h"
#include "engine/core/FrameTime.h"
#include "engine/core/KCAppHooks.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KCFrameTimer.h"

#include <cstdio>

// Until the game's own application object exists, the executable runs the
// engine alone: it opens the window, runs the main loop with its caps and
// ends when the window is closed. The window shows only the clear colour.
namespace {

int32_t shellInit(int32_t)
{
    appSettings().updateCap = 60;
    if (g_frameTimer)
        g_frameTimer->maxStep = 1.0f / 30.0f;
    return 1;
}

int32_t shellQuit(int32_t)
{
    appSettings().running = 0;
    return 0;
}

int32_t shellExit(int32_t)
{
    return engineShutdown();
}

int32_t shellEntry(int32_t)
{
    setHook(g_appHooks.hookInit, shellInit);
    setHook(g_appHooks.hookQuit, shellQuit);
    setHook(g_appHooks.hookExit, shellExit);
    if (engineInit("Nonogram") < 0)
        return -100500;
    std::puts("The engine runs, but the game itself is not built yet: the window stays empty. Close it to quit.");
    runMainLoop();
    return 100500;
}

} // namespace

int main(int argc, char** argv)
{
    registerApplication(shellEntry);
    const int32_t result = kevMain(argc, argv);
    return result == 100500 ? 0 : 1;
}
