#include "engine/platform/KCMessageDialog.h"

#include "engine/platform/KCMainWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

bool envSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// A dialog needs a real display: none on a CI machine, and the offscreen and
// dummy drivers cannot show one.
bool displayAvailable()
{
    if (envSet("KEV_HEADLESS"))
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

} // namespace

bool showMessageDialog(const std::string& caption, const std::string& text)
{
    if (!displayAvailable())
        return false;
    SDL_Window* owner = g_mainWindow && g_mainWindow->onWindowThread() ? g_mainWindow->handle() : nullptr;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), owner) == 0;
}
