/*
 * Tests how KCMainWindow turns window messages, and real SDL events pumped through pumpMessages,
 * into KCInput state and app hook calls. Each per-key counter goes to 1 on the update's first
 * key-down, gains one per further key-down or update, reads -1 after a release and 0 one update
 * later. The fixtures point the globals g_input and g_mainWindow at their own members and install
 * logging hooks, so every message can be checked on `input` and in g_log. The later tests cover
 * typed text as pseudo-key 231 presses, mouse letterboxing, key mapping and the per-frame
 * text-input claim.
 */
#include <gtest/gtest.h>

#include "engine/base/KCAppHooks.h"
#include "engine/base/KCInput.h"
#include "engine/base/WideText.h"
#include "engine/platform/KCMainWindow.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// Shared by every logging hook and cleared in SetUp, so each test sees only its own hook calls, in
// the order they fired.
std::vector<std::string> g_log;

// The key number is part of the entry, so a key-down of 'A' logs "down65".
int32_t logDown(int32_t key) { g_log.push_back("down" + std::to_string(key)); return 1; }
int32_t logUp(int32_t key) { g_log.push_back("up" + std::to_string(key)); return 1; }
int32_t logMove(int32_t) { g_log.push_back("move"); return 1; }
int32_t logQuit(int32_t) { g_log.push_back("quit"); return 1; }
int32_t logFocusLost(int32_t) { g_log.push_back("lost"); return 1; }
int32_t logFocusGained(int32_t) { g_log.push_back("gained"); return 1; }

// A fresh input state and window object with every input hook logging.
class InputFixture : public ::testing::Test {
protected:
    // The globals must point at this fixture's members before any message is sent, or the window's
    // effects could not be read back from `input`.
    void SetUp() override
    {
        g_log.clear();
        g_input = &input;
        g_mainWindow = &window;
        setHook(g_appHooks.hookKeyDown, logDown);
        setHook(g_appHooks.hookKeyUp, logUp);
        setHook(g_appHooks.hookMouseMove, logMove);
        setHook(g_appHooks.hookQuit, logQuit);
        setHook(g_appHooks.hookFocusLost, logFocusLost);
        setHook(g_appHooks.hookFocusGained, logFocusGained);
    }
    void TearDown() override
    {
        // Clears the six slots SetUp filled, so no logging hook stays installed for a test outside
        // this fixture.
        for (KCAppCallback** slot : {&g_appHooks.hookKeyDown, &g_appHooks.hookKeyUp, &g_appHooks.hookMouseMove,
                                     &g_appHooks.hookQuit, &g_appHooks.hookFocusLost, &g_appHooks.hookFocusGained})
            clearHook(*slot);
        // Nulled so no later code reaches this fixture's members after they are destroyed.
        g_input = nullptr;
        g_mainWindow = nullptr;
    }

    // Shift and caps matter only for the CapsLock slot; the other tests leave them false.
    static KCWindowMessage key(KCWindowMessage::Type type, int32_t vk, bool shift = false, bool caps = false)
    {
        KCWindowMessage m;
        m.type = type;
        m.key = vk;
        m.shift = shift;
        m.capsLock = caps;
        return m;
    }
    static KCWindowMessage move(int32_t x, int32_t y)
    {
        KCWindowMessage m;
        m.type = KCWindowMessage::MouseMove;
        m.x = x;
        m.y = y;
        return m;
    }

    // Runs a script on the key 'A': D press, R release, U one update (ageing).
    void run(const std::string& script)
    {
        // Trace of "UDU": update, key-down sets the counter to 1 and lastKey to 'A', and the next
        // update raises the counter to 2 and clears lastKey. Any other character is ignored.
        for (char c : script) {
            if (c == 'U')
                input.update();
            else if (c == 'D')
                window.handleMessage(key(KCWindowMessage::KeyDown, 'A'));
            else if (c == 'R')
                window.handleMessage(key(KCWindowMessage::KeyUp, 'A'));
        }
    }

    KCInput input;
    KCMainWindow window;
};

TEST_F(InputFixture, KeyCounterScripts)
{
    struct Case {
        const char* script;
        int counter;
        int lastKey;
    } cases[] = {
        {"UD", 1, 'A'},        // pressed in this update
        {"UDU", 2, 0},         // held: counts up, last key cleared
        {"UDUUU", 4, 0},
        {"UDDD", 3, 'A'},      // auto-repeat adds one per key-down
        {"UDR", -1, 'A'},      // pressed and released within one update
        {"UDRU", 0, 0},        // ... and up in the next
        {"UDURD", 0, 'A'},     // released and pressed again within one update
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        // The window works on this same object, so it is reset by assignment rather than replaced.
        input = KCInput{};
        run(c.script);
        EXPECT_EQ(input.counter('A'), c.counter) << c.script;
        EXPECT_EQ(input.lastKey, c.lastKey) << c.script;
    }
}

// The counter climbs one per update from 1 up to 125, and the 126th update wraps it to 2. A
// key-down while it is held adds one, as auto-repeat does, giving 3.
TEST_F(InputFixture, HeldCounterWrapsFrom125To2)
{
    run("D");
    for (int update = 2; update <= 125; ++update) {
        input.update();
        // ASSERT stops at the first wrong step instead of reporting up to 124 failures.
        ASSERT_EQ(input.counter('A'), update);
    }
    input.update();
    EXPECT_EQ(input.counter('A'), 2);
    run("D"); // auto-repeat of a long-held key
    EXPECT_EQ(input.counter('A'), 3);
}

// Mouse buttons reuse the key hooks with the button number as the key, and Close calls the quit
// hook. The button's press and release in one update leave its counter at -1 and make it lastKey.
TEST_F(InputFixture, HooksFollowMessagesInOrder)
{
    window.handleMessage(key(KCWindowMessage::KeyDown, 'A'));
    window.handleMessage(key(KCWindowMessage::KeyUp, 'A'));
    KCWindowMessage button;
    button.type = KCWindowMessage::ButtonDown;
    button.key = 2;
    window.handleMessage(button);
    button.type = KCWindowMessage::ButtonUp;
    window.handleMessage(button);
    window.handleMessage(move(5, 6));
    KCWindowMessage other;
    for (auto type : {KCWindowMessage::FocusLost, KCWindowMessage::FocusGained, KCWindowMessage::Close}) {
        other.type = type;
        window.handleMessage(other);
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"down65", "up65", "down2", "up2", "move", "lost", "gained", "quit"}));
    EXPECT_EQ(input.counter(2), -1);
    EXPECT_EQ(input.lastKey, 2);
}

// A key-down never writes typed text. The CapsLock slot becomes shift XOR caps: shift alone or
// caps alone gives 1, both or neither give 0.
TEST_F(InputFixture, KeysSetTheCapsFlagAndTypeNothingOfTheirOwn)
{
    struct Case {
        int32_t vk;
        bool shift, caps;
    } cases[] = {
        {'A', false, false}, {'A', true, false}, {'A', false, true}, {'A', true, true},
        {'5', true, false},  {32, false, false},  {96 + 7, false, false}, {189, false, false},
        {13, false, false},  {112, false, false},
    };
    for (const Case& c : cases) {
        // Ageing first keeps one case's key from carrying into the next.
        input.update();
        window.handleMessage(key(KCWindowMessage::KeyDown, c.vk, c.shift, c.caps));
        // The window system types the text on its own (character messages).
        EXPECT_EQ(input.typedText(), L"") << c.vk;
        EXPECT_EQ(input.counter(KCKey::CapsLock), c.shift != c.caps ? 1 : 0) << c.vk;
    }
}

// A Character message acts as pseudo-key KCKey::Packet (231 in the log), pressed and released at
// once. That leaves its counter at -1, and the code point is stored as wide text.
TEST_F(InputFixture, ACharacterIsAPressAndReleaseOfItsOwnWithTheText)
{
    KCWindowMessage typed;
    typed.type = KCWindowMessage::Character;
    const struct {
        char32_t character;
        std::wstring text;
    } cases[] = {
        {U'a', L"a"}, {U'A', L"A"}, {U'"', L"\""}, {0xE9, L"\u00E9"}, {0x17D, L"\u017D"},
        {0x44E, L"\u044E"}, {0x1F600, sizeof(wchar_t) == 2 ? L"\xD83D\xDE00" : L"\U0001F600"},
    };
    // When wchar_t is 16 bits, the code point beyond the 16-bit range becomes a surrogate pair.
    for (const auto& c : cases) {
        g_log.clear();
        input.update();
        typed.character = c.character;
        window.handleMessage(typed);
        EXPECT_EQ(input.typedText(), c.text) << uint32_t(c.character);
        EXPECT_EQ(input.lastKey, KCKey::Packet);
        EXPECT_EQ(input.counter(KCKey::Packet), -1);
        EXPECT_EQ(g_log, (std::vector<std::string>{"down231", "up231"}));
    }
    // A key pressed after a character in the same update types it no more.
    window.handleMessage(key(KCWindowMessage::KeyDown, 'B'));
    // The key-down clears the character's text and takes over lastKey. The next update ages the
    // Packet slot from -1 to 0.
    EXPECT_EQ(input.typedText(), L"");
    EXPECT_EQ(input.lastKey, 'B');
    input.update();
    EXPECT_EQ(input.counter(KCKey::Packet), 0);
}

// Slot 20 holds the caps flag. Updates leave it alone, and a key-up neither clears it nor writes
// the release value, though the key-up hook still fires.
TEST_F(InputFixture, CapsLockSlotIsAFlagNotACounter)
{
    window.handleMessage(key(KCWindowMessage::KeyDown, 20, false, true));
    EXPECT_EQ(input.counter(20), 1);
    input.update();
    input.update();
    EXPECT_EQ(input.counter(20), 1); // never aged
    window.handleMessage(key(KCWindowMessage::KeyUp, 20));
    EXPECT_EQ(input.counter(20), 1); // never 255
    EXPECT_EQ(g_log.back(), "up20");
}

TEST_F(InputFixture, TextBufferKeepsItsTerminator)
{
    // Seven wide characters, enough for a surrogate pair plus the terminator.
    EXPECT_EQ(sizeof(input.text) / sizeof(input.text[0]), 7u);
    KCWindowMessage typed;
    typed.type = KCWindowMessage::Character;
    typed.character = U'b';
    window.handleMessage(typed);
    EXPECT_EQ(input.text[0], L'b');
    EXPECT_EQ(input.text[1], L'\0');
}

// With the game at 1024x768 on a 1920x1080 desktop, scale = min(1920/1024, 1080/768) = 1.40625.
// The game is 1440 pixels wide on screen, so offsetX = (1920-1440)/2 = 240. Then x=1680 gives
// (1680-240)/1.40625 = 1024, and x=100 gives -140/1.40625 = -99.6, truncated to -99.
TEST_F(InputFixture, MouseMappingWindowedAndLetterboxed)
{
    g_desktopWidth = 1920;
    g_desktopHeight = 1080;
    struct Case {
        bool fullscreen, native;
        int32_t inX, inY, outX, outY;
    } cases[] = {
        {false, false, 240, 0, 240, 0},    // windowed: client pixels are game pixels
        {true, true, 240, 0, 0, 0},        // letterbox left edge
        {true, true, 1680, 1080, 1024, 768},
        {true, true, 960, 540, 512, 384},
        {true, true, 100, 10, -99, 7},     // on the bar left of the game area
        {true, false, 300, 200, 300, 200}, // fullscreen at the game's own size
    };
    for (const Case& c : cases) {
        window.setMode(1024, 768, c.fullscreen, c.native);
        window.handleMessage(move(c.inX, c.inY));
        EXPECT_EQ(input.mouse.x, c.outX) << c.inX;
        EXPECT_EQ(input.mouse.y, c.outY) << c.inY;
    }
    window.setMode(1024, 768, true, true);
    EXPECT_FLOAT_EQ(window.letterboxScale, 1.40625f);
    EXPECT_FLOAT_EQ(window.letterboxOffsetX, 240.0f);
    EXPECT_FLOAT_EQ(window.letterboxOffsetY, 0.0f);
    window.handleMessage(move(240, 0));
    // 141/1.40625 = 100.3, so both axes land on 100. The previous position is the mapped (240,0),
    // which is (0,0).
    window.handleMessage(move(381, 141));
    EXPECT_EQ(input.mouse.prevX, 0);
    EXPECT_EQ(input.mouse.prevY, 0);
    EXPECT_EQ(input.mouse.x, 100);
    EXPECT_EQ(input.mouse.y, 100);
}

// At desktop size the scale is 1 with no bars. On 1280x1024, scale = min(1.25, 1.333) = 1.25,
// which makes the game 960 high and offsetY = (1024-960)/2 = 32.
TEST_F(InputFixture, LetterboxAtDesktopSizeIsIdentity)
{
    g_desktopWidth = 1024;
    g_desktopHeight = 768;
    window.setMode(1024, 768, true, true);
    EXPECT_FLOAT_EQ(window.letterboxScale, 1.0f);
    EXPECT_FLOAT_EQ(window.letterboxOffsetX, 0.0f);
    g_desktopWidth = 1280;
    g_desktopHeight = 1024; // taller screen: bars above and below
    window.setMode(1024, 768, true, true);
    EXPECT_FLOAT_EQ(window.letterboxScale, 1.25f);
    EXPECT_FLOAT_EQ(window.letterboxOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(window.letterboxOffsetY, 32.0f);
}

// Pins the exact style words setMode picks for windowed and native fullscreen, so any change to
// the window's flags fails here.
TEST_F(InputFixture, WindowedStyleHasNoSizingFrameNorMaximiseBox)
{
    window.setMode(1024, 768, false, false);
    EXPECT_EQ(window.style, 0x10CA0000u);
    window.setMode(1024, 768, true, true);
    EXPECT_EQ(window.style, 0x80000000u);
    EXPECT_EQ(window.exStyle, 8u);
}

// Runs through all 256 codes, so a code wrongly added to the control set fails as surely as one
// missing from it.
TEST(ControlKeys, TheLineEditKeys)
{
    for (int vk = 0; vk < 256; ++vk) {
        const bool expected = vk == 8 || vk == 13 || vk == 16 || vk == 17 || vk == 20 || vk == 27 ||
                              (vk >= 35 && vk <= 40) || vk == 45 || vk == 46;
        EXPECT_EQ(isControlKey(vk), expected) << vk;
    }
}

// Real SDL events through the pump, under the offscreen video driver.
class SdlPumpFixture : public InputFixture {
protected:
    // SDL_PushEvent takes a non-const pointer, hence the copy. The ASSERT ends only this helper,
    // not the calling test.
    static void push(const SDL_Event& event)
    {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    static void pushKey(uint32_t type, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = 0)
    {
        // Value-initialised so fields the test does not set are zero.
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        push(e);
    }
    static void pushText(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // SDL_strlcpy truncates to the event's text field and always terminates it.
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        push(e);
    }
    static void pushWindow(uint8_t what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    // Pumping and then flushing drops any events already queued, so the test's pump sees only what
    // it pushes.
    void SetUp() override
    {
        InputFixture::SetUp();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

// Latin letters follow the keycode: an 'a' keycode on the Q position still maps to 65. Keys
// without a Latin letter map by scancode position, and keypad Enter shares Return's 13.
TEST_F(SdlPumpFixture, KeysMapToVirtualKeysInOrder)
{
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode sc;
        int32_t vk;
    } cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 65},      {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_q, SDL_SCANCODE_A, 81},      // AZERTY: the key types q, Windows calls it Q
        {0x439, SDL_SCANCODE_Q, 81},       // Cyrillic layout: by position
        {SDLK_0, SDL_SCANCODE_0, 48},      {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8}, {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16}, {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20}, {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32}, {SDLK_END, SDL_SCANCODE_END, 35},
        {SDLK_HOME, SDL_SCANCODE_HOME, 36}, {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38}, {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40}, {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46}, {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 123}, {SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 189}, {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        pushKey(SDL_KEYDOWN, c.sym, c.sc);
        pushKey(SDL_KEYUP, c.sym, c.sc);
        expected.push_back("down" + std::to_string(c.vk));
        expected.push_back("up" + std::to_string(c.vk));
    }
    // A key with no mapping calls no hook, so `expected` gets no entry for it.
    pushKey(SDL_KEYDOWN, SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN); // unmapped: dropped
    window.pumpMessages();
    EXPECT_EQ(g_log, expected);
}

TEST_F(SdlPumpFixture, PressAndReleaseWithinOneUpdateAndTypedText)
{
    // The claim plus one pump turns SDL text input on before the events are pushed.
    input.claimText();
    window.pumpMessages();
    input.update();
    pushKey(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B, KMOD_LSHIFT);
    pushText("B");
    pushKey(SDL_KEYUP, SDLK_b, SDL_SCANCODE_B, KMOD_LSHIFT);
    window.pumpMessages();
    EXPECT_EQ(input.counter('B'), -1);
    EXPECT_EQ(input.typedText(), L"B");
    // The text event arrives between the key's down and up, so its Packet press and release sit
    // inside the 'B' press in the log.
    EXPECT_EQ(g_log, (std::vector<std::string>{"down66", "down231", "up231", "up66"}));
    input.update();
    EXPECT_EQ(input.counter('B'), 0);
}

// What each key-down hook saw: the key and the text typed with it.
std::vector<std::string> g_typed;
// Reads the typed text at the moment each key-down hook runs. A real key shows none, and each
// Packet shows its own character.
int32_t logTyped(int32_t key)
{
    g_typed.push_back(std::to_string(key) + ":" + wideToUtf8(g_input->typedText()));
    return 1;
}

// Each code point of a text event becomes its own Packet key-down carrying just that character.
// Editing keys keep their own codes and bring no text.
TEST_F(SdlPumpFixture, TextInputBecomesOneCharacterPerCodePointAndEditingKeysKeepTheirCodes)
{
    setHook(g_appHooks.hookKeyDown, logTyped);
    g_typed.clear();
    input.claimText();
    window.pumpMessages();
    ASSERT_TRUE(SDL_IsTextInputActive());
    struct Case {
        SDL_Keycode sym; // SDLK_UNKNOWN: no key press, only the text
        SDL_Scancode sc;
        uint16_t mod;
        const char* text; // nullptr: the key types nothing
        std::vector<std::string> seen;
    } cases[] = {
        // Shift+' types a quotation mark, Shift+7 an ampersand, Shift+, and
        // Shift+. the angle brackets: the text, not the key's own character.
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, "\"", {"222:", "231:\""}},
        {SDLK_7, SDL_SCANCODE_7, KMOD_LSHIFT, "&", {"55:", "231:&"}},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LSHIFT, "<", {"188:", "231:<"}},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_LSHIFT, ">", {"190:", "231:>"}},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 0, " ", {"32:", "231: "}},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, "-", {"189:", "231:-"}},
        // The key after a dead key types the letter the two composed.
        {SDLK_e, SDL_SCANCODE_E, 0, "é", {"69:", "231:é"}},
        // A key mapped for a letter the layout lacks: unknown to the game,
        // the letter comes all the same.
        {0x17E, SDL_SCANCODE_UNKNOWN, 0, "ž", {"231:ž"}},
        // An input method commits a whole word at once, and a character
        // beyond the 16-bit range is one character.
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, "Юля", {"231:Ю", "231:л", "231:я"}},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, "😀", {"231:😀"}},
        // The editing keys keep their codes and type nothing.
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, nullptr, {"8:"}},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, nullptr, {"46:"}},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, nullptr, {"37:"}},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, nullptr, {"39:"}},
        {SDLK_HOME, SDL_SCANCODE_HOME, 0, nullptr, {"36:"}},
        {SDLK_END, SDL_SCANCODE_END, 0, nullptr, {"35:"}},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, nullptr, {"13:"}},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, nullptr, {"27:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : std::to_string(c.sym));
        g_typed.clear();
        // SDLK_UNKNOWN cases push only the text, as an input method commit does.
        if (c.sym != SDLK_UNKNOWN)
            pushKey(SDL_KEYDOWN, c.sym, c.sc, c.mod);
        if (c.text)
            pushText(c.text);
        window.pumpMessages();
        EXPECT_EQ(g_typed, c.seen);
    }
}

// The claim lasts one frame. A pump after a claim turns text input on, it stays on across pumps,
// and a newFrame with no claim turns it off at the next pump. Text arriving while it is off calls
// no hook.
TEST_F(SdlPumpFixture, TextInputIsOnOnlyWhileSomethingClaimsIt)
{
    setHook(g_appHooks.hookKeyDown, logTyped);
    g_typed.clear();
    // Nothing claimed the text: it stays off, and text that comes anyway
    // (typed before it went off) goes nowhere.
    input.newFrame();
    window.pumpMessages();
    EXPECT_FALSE(SDL_IsTextInputActive());
    pushText("x");
    window.pumpMessages();
    EXPECT_TRUE(g_typed.empty());
    // A frame's claim turns it on for the pumps after that frame ...
    input.claimText();
    window.pumpMessages();
    EXPECT_TRUE(SDL_IsTextInputActive());
    window.pumpMessages();
    EXPECT_TRUE(SDL_IsTextInputActive());
    pushText("y");
    window.pumpMessages();
    EXPECT_EQ(g_typed, (std::vector<std::string>{"231:y"}));
    // ... until a frame passes without one.
    input.newFrame();
    window.pumpMessages();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// The middle button reports as key 4, and X1 is dropped. Of the window events, minimising logs
// nothing, and the close event goes to the quit hook.
TEST_F(SdlPumpFixture, MouseButtonsWindowEventsAndQuit)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 200;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_MIDDLE;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    e.button.button = SDL_BUTTON_X1; // not a button the game knows
    push(e);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindow(SDL_WINDOWEVENT_CLOSE);
    window.pumpMessages();
    // Two button-ups were pushed but only the middle one logs.
    EXPECT_EQ(g_log, (std::vector<std::string>{"move", "down4", "up4", "lost", "gained", "quit"}));
    EXPECT_EQ(input.mouse.x, 100);
    EXPECT_EQ(input.mouse.y, 200);
}

} // namespace
