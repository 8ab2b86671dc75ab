/*
 * Shows a message by the first route that works: the installed sink, then SDL's simple message box
 * when a display seems present, then one line on standard error. The sink sits in a mutex-guarded
 * slot. showMessageBox copies it under the lock and calls it after the lock is released, so a sink
 * may replace the sink without deadlocking.
 */
#include "engine/platform/KCMessageBox.h"

#include "engine/platform/KCMainWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

struct SinkSlot {
    std::mutex lock;
    KCMessageBoxSink sink;
};

SinkSlot& sinkSlot()
{
    // Built on first use, so a sink set before main still finds a constructed slot.
    static SinkSlot slot;
    return slot;
}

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
    // Judged only from the environment: with neither DISPLAY nor WAYLAND_DISPLAY set, no box is
    // tried.
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

void writeLine(const std::string& caption, const std::string& text)
{
    // One line per box, whatever the text holds.
    std::string line = caption + ": " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

void setMessageBoxSink(KCMessageBoxSink sink)
{
    auto& slot = sinkSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.sink = std::move(sink);
}

void showMessageBox(const std::string& caption, const std::string& text)
{
    KCMessageBoxSink sink;
    {
        auto& slot = sinkSlot();
        std::lock_guard<std::mutex> guard(slot.lock);
        // A copy, so a sink swapped meanwhile does not change the one being called.
        sink = slot.sink;
    }
    if (sink) {
        sink(caption, text);
        return;
    }
    if (displayAvailable()) {
        // Off the window's thread the box gets no owner.
        SDL_Window* owner = g_mainWindow && g_mainWindow->onWindowThread() ? g_mainWindow->handle() : nullptr;
        // SDL returns 0 on success; any failure falls through to the standard-error line.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), owner) == 0)
            return;
    }
    writeLine(caption, text);
}
