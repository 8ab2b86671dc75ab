#include "engine/platform/KCGLLibrary.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace {
// Whether the backend holds a reference of its own to the OpenGL library.
bool g_libraryKept = false;
} // namespace

void keepDriverToTheEnd()
{
#if defined(__SANITIZE_ADDRESS__)
    // The leak scan runs at the very end of the process, after the end of
    // the display has unloaded the OpenGL driver: what the driver keeps in
    // its own globals to the end would then be taken for the game's leaks.
    // Under the scan the driver stays loaded to the end of the process.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

void keepGLLibrary()
{
    if (!g_libraryKept)
        g_libraryKept = SDL_GL_LoadLibrary(nullptr) == 0;
}

void releaseGLLibrary()
{
    if (g_libraryKept)
        SDL_GL_UnloadLibrary();
    g_libraryKept = false;
}

void chooseRasterizerThreads()
{
    // Mesa's software rasteriser starts a drawing thread per core and wakes
    // and waits on all of them every frame; a frame of this game redraws a
    // few small rectangles, where the hand-offs cost more than the drawing
    // they share (measured: a fifth less CPU for a dragged stroke with two
    // threads than with eight). Two still share the rare whole-screen
    // redraws. Only that driver reads the variable; a graphics card's does
    // not, and a value the user set stays.
    setenv("LP_NUM_THREADS", "2", 0);
}
