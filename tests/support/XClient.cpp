#include "support/XClient.h"

namespace kevtest {

ScreenArea areaOf(Display* display, Window window)
{
    ScreenArea area;
    XWindowAttributes attributes;
    Window child = 0;
    if (window && XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, attributes.root, 0, 0, &area.x, &area.y, &child)) {
        area.width = attributes.width;
        area.height = attributes.height;
    }
    return area;
}

void movePointer(Display* display, int x, int y)
{
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
}

void sendButton(Display* display, Window window, bool down)
{
    const Window root = DefaultRootWindow(display);
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, window, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask);
    XEvent event{};
    event.xbutton.type = down ? ButtonPress : ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = root;
    event.xbutton.x = windowX;
    event.xbutton.y = windowY;
    event.xbutton.x_root = x;
    event.xbutton.y_root = y;
    event.xbutton.button = Button1;
    event.xbutton.state = down ? 0 : Button1Mask;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(display, False);
}

void clickButton(Display* display, Window window)
{
    sendButton(display, window, true);
    sendButton(display, window, false);
}

} // namespace kevtest
