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
#include <functional>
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
constexpr const char* kCapsOnDisplay = "KEV_CAPS_ON_DISPLAY";

TEST(Typing, AKeyMappedForAMomentTypesItsCharacter)
{
    kevtest::runOnOwnDisplay(kOnDisplay, "TypingOnDisplay.*", "640x480x24");
}

// The letter's case is the window system's: what the game reads is the
// character typed. (A display of its own: one window to a process, as in the
// game.)
TEST(Typing, ShiftAndCapsLockDecideALettersCase)
{
    kevtest::runOnOwnDisplay(kCapsOnDisplay, "CapsOnDisplay.*", "640x480x24");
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

// A press and release of the key over the window, with the modifiers in
// `state` held, as another client of the display sends them.
void pressAndRelease(Display* display, Window window, KeyCode code, unsigned state = 0)
{
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.state = state;
        event.xkey.keycode = code;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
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
        pressAndRelease(display, window, code);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(display, code, 1, &none, 1);
        XSync(display, False);
    }
    XCloseDisplay(display);
}

// A window of the game taking typed text, its X window handed to `type`;
// what it typed is in g_typed.
void typeOnAWindow(const std::function<void(KCMainWindow&, Window)>& type)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        KCInput input;
        g_input = &input;
        KCMainWindow window;
        g_mainWindow = &window;
        setHook(g_appHooks.hookKeyDown, logTyped);
        g_typed.clear();
        if (window.create("typing") == 1) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            EXPECT_TRUE(SDL_GetWindowWMInfo(window.handle(), &info));
            input.claimText();
            window.pumpMessages();
            EXPECT_TRUE(SDL_IsTextInputActive());
            type(window, info.info.x11.window);
        } else {
            ADD_FAILURE() << "no window";
        }
        clearHook(g_appHooks.hookKeyDown);
        g_mainWindow = nullptr;
        g_input = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(TypingOnDisplay, TheLoopsSleepReadsAKeyMappedForAMoment)
{
    if (!std::getenv(kOnDisplay))
        GTEST_SKIP() << "runs on the display the test above starts";
    typeOnAWindow([](KCMainWindow& window, Window xWindow) {
        // The key comes and goes while the loop sleeps through its slot.
        std::thread typist(typeThroughAMomentaryKey, std::string(std::getenv("DISPLAY")), xWindow,
                           KeySym(0x100017E)); // ž
        KCMainWindow::sleepReadingInput(300000);
        typist.join();
        window.pumpMessages();
        EXPECT_EQ(g_typed, (std::vector<std::string>{"ž"}));
    });
}

TEST(CapsOnDisplay, ShiftAndCapsLockTogetherTypeSmallLetters)
{
    if (!std::getenv(kCapsOnDisplay))
        GTEST_SKIP() << "runs on the display the test above starts";
    typeOnAWindow([](KCMainWindow& window, Window xWindow) {
        Display* display = XOpenDisplay(std::getenv("DISPLAY"));
        ASSERT_NE(display, nullptr);
        const struct {
            unsigned state;
            const char* typed;
        } cases[] = {{0, "a"}, {ShiftMask, "A"}, {LockMask, "A"}, {ShiftMask | LockMask, "a"}};
        for (const auto& c : cases) {
            g_typed.clear();
            pressAndRelease(display, xWindow, XKeysymToKeycode(display, XK_a), c.state);
            for (int i = 0; i < 50 && g_typed.empty(); ++i) {
                KCMainWindow::sleepReadingInput(10000);
                window.pumpMessages();
            }
            EXPECT_EQ(g_typed, (std::vector<std::string>{c.typed})) << "modifiers " << c.state;
        }
        XCloseDisplay(display);
    });
}

} // namespace
