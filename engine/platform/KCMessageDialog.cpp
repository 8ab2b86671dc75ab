/*
 * Shows the window system's message box with the text wrapped to lines of at most 72 characters,
 * and reports whether it appeared. Whether a display exists is judged from environment variables
 * only, and the fatal flag is ignored.
 */
#include "engine/platform/KCMessageDialog.h"

#include "engine/base/KCLog.h"
#include "engine/base/WideText.h"
#include "engine/platform/KCMainWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// Characters of the longest line: a box of that width fits a small screen
// in the window system's usual font.
constexpr size_t kLineLength = 72;

bool envSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

size_t characters(const std::string& utf8)
{
    // Counted after widening, so the two UTF-8 bytes of "é" count as one character.
    return utf8ToWide(utf8).size();
}

} // namespace

bool dialogDisplayAvailable()
{
    if (envSet("KEV_HEADLESS"))
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

KCDialogAnswer showMessageDialog(const std::string& caption, const std::string& text, bool)
{
    if (!dialogDisplayAvailable())
        return KCDialogAnswer::NotShown;
    std::string wrapped;
    for (const std::string& line : wrapText(text, kLineLength, characters))
        wrapped += (wrapped.empty() ? "" : "\n") + line;
    SDL_Window* owner = g_mainWindow && g_mainWindow->onWindowThread() ? g_mainWindow->handle() : nullptr;
    // SDL returns 0 when the box was shown; any failure gives NotShown.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), wrapped.c_str(), owner) == 0)
        return KCDialogAnswer::Shown;
    return KCDialogAnswer::NotShown;
}
