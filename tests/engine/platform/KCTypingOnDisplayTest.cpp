// A window system may type a character through a key it maps for that
// character only for a moment (a typing tool, an on-screen keyboard): the
// key's text is known only to a reader that reads the key while it is
// mapped. The game's loop sleeps between its update slots; while text input
// is on, the sleep goes on reading the window system's events. The other
// tests run under SDL's offscreen driver, which has no keyboard; this one
// starts a virtual X display of its own where Xvfb is installed and runs
// itself again on it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/KCAppHooks.h"
#include "engine/base/KCClock.h"
#include "engine/base/KCInput.h"
#include "engine/base/WideText.h"
#include "engine/platform/KCMainWindow.h"
#include "support/OnOwnDisplay.h"

namespace {

constexpr const char* kOnDisplay = "KEV_TYPING_ON_DISPLAY";

TEST(Typing, AKeyMappedForAMomentTypesItsCharacter)
{
    kevtest::runOnOwnDisplay(kOnDisplay, "TypingOnDisplay.*", "640x480x24");
}

std::vector<std::string> g_typed;
int32_t logTyped(int32_t key)
{
    if (key == KCKey::Packet)
        g_typed.push_back(wideToUtf8(g_input->typedText()));
    return 1;
}

// A key without symbols of the display's keyboard; 0 when there is none.
KeyCode freeKeyCode(Display* display)
{
    int low = 0, high = 0, perKey = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, KeyCode(low), high - low + 1, &perKey);
    KeyCode found = 0;
    for (int code = low; code <= high && !found; ++code) {
        bool empty = true;
        for (int i = 0; i < perKey; ++i)
            empty = empty && map[(code - low) * perKey + i] == NoSymbol;
        if (empty)
            found = KeyCode(code);
    }
    XFree(map);
    return found;
}

// Another client of the display types the character as a typing tool does:
// maps a free key to it, presses and releases the key over the window, and
// takes the mapping back a moment later.
void typeThroughAMomentaryKey(const std::string& displayName, Window window, KeySym symbol)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return;
    const KeyCode code = freeKeyCode(display);
    if (code) {
        XChangeKeyboardMapping(display, code, 1, &symbol, 1);
        XSync(display, False);
        for (int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.keycode = code;
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(display, code, 1, &none, 1);
        XSync(display, False);
    }
    XCloseDisplay(display);
}

TEST(TypingOnDisplay, TheLoopsSleepReadsAKeyMappedForAMoment)
{
    if (!std::getenv(kOnDisplay))
        GTEST_SKIP() << "runs on the display the test above starts";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        KCInput input;
        g_input = &input;
        KCMainWindow window;
        g_mainWindow = &window;
        setHook(g_appHooks.hookKeyDown, logTyped);
        ASSERT_EQ(window.create("typing"), 1);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window.handle(), &info));
        const Window xWindow = info.info.x11.window;
        input.claimText();
        window.pumpMessages();
        ASSERT_TRUE(SDL_IsTextInputActive());

        // The key comes and goes while the loop sleeps through its slot.
        std::thread typist(typeThroughAMomentaryKey, std::string(std::getenv("DISPLAY")), xWindow,
                           KeySym(0x100017E)); // ž
        KCMainWindow::sleepReadingInput(300000);
        typist.join();
        window.pumpMessages();
        EXPECT_EQ(g_typed, (std::vector<std::string>{"ž"}));

        clearHook(g_appHooks.hookKeyDown);
        g_mainWindow = nullptr;
        g_input = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
