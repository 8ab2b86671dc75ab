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

void offerCursorPicture(const std::vector<uint32_t>& argb, int width, int height, int hotX, int hotY)
{
    if (g_mainWindow)
        g_mainWindow->setPointerPicture(argb, width, height, hotX, hotY);
}

bool systemShowsCursorPicture()
{
    return g_mainWindow && g_mainWindow->showsPointerPicture();
}

void* mainWindowHandle()
{
    return g_mainWindow ? static_cast<void*>(g_mainWindow->handle()) : nullptr;
}
