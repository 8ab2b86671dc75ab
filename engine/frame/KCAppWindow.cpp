/*
 * Forwards caption, pointer and handle requests to g_mainWindow, checking it first, so without a
 * window each does nothing.
 */
#include "engine/frame/KCAppWindow.h"

#include "engine/platform/KCMainWindow.h"

void setWindowCaption(const std::wstring& text)
{
    if (g_mainWindow)
        g_mainWindow->setCaption(text);
}

void setSystemCursorVisible(bool visible)
{
    if (g_mainWindow)
        g_mainWindow->setCursorVisible(visible);
}

void* mainWindowHandle()
{
    return g_mainWindow ? static_cast<void*>(g_mainWindow->handle()) : nullptr;
}
