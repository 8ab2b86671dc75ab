#pragma once
#include <cstdint>
#include <string>

// Virtual-key codes of the keys the engine names (Windows numbering: mouse
// buttons 1, 2, 4; letters 65-90; digits 48-57).
namespace KCKey {
constexpr int32_t LeftButton = 1, RightButton = 2, MiddleButton = 4;
constexpr int32_t Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Alt = 18;
constexpr int32_t CapsLock = 20, Escape = 27, Space = 32, PageUp = 33, PageDown = 34;
constexpr int32_t End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int32_t Insert = 45, Delete = 46, F1 = 112;
// A typed character that stands for no key of its own: text the window
// system composed (a layout, Shift, a dead key, an input method) comes as
// this key's press and release with the character as its text.
constexpr int32_t Packet = 231;
} // namespace KCKey

// Keys whose press produces no typed text (the line-edit widget handles them).
bool isControlKey(int32_t virtualKey);

// The mouse block of the input state, in game pixels.
struct KCMouseState {
    int32_t x = 0, y = 0;
    int32_t prevX = 0, prevY = 0;
    int32_t reserved[5] = {};
    int32_t last = -1;
};

// The input state the whole system reads.
//
// Key counters (read as signed): 0 up, 1 pressed in this update, 2 to 125
// held (counting up each update and wrapping back to 2), 255 (-1) released in
// this update. Slot 20 (Caps Lock) is no counter: it holds the caps flag
// (exactly one of Shift and Caps Lock active) and is never aged.
class KCInput {
public:
    static constexpr int kTextLength = 6;

    uint8_t keys[256] = {};
    wchar_t text[kTextLength + 1] = {}; // typed in this update, zero-terminated
    int32_t lastKey = 0;                // last key or button pressed in this update
    int32_t reserved = 0;
    KCMouseState mouse;

    // Once per executed update step, before the message pump.
    void update();

    // A key or mouse button went down. `character` is the text it typed (0:
    // none); a key's own press types nothing, as its text comes from the
    // window system on its own (`onCharacter`).
    void onKeyDown(int32_t key, char32_t character = 0);

    // The window system typed a character: a press and release of
    // KCKey::Packet with it as the text, so that whatever edits text on a
    // key press takes it, and whatever checks text on a release sees it.
    void onCharacter(char32_t character);

    // A key or mouse button went up: the counter shows the release.
    void onKeyUp(int32_t key);

    // The mouse moved to a position in game pixels. Asks for no frame by
    // itself: whatever draws differently for the new position asks (a hover
    // state, a stroke, the game's own cursor), so that a move over nothing
    // that answers it costs no picture.
    void onMouseMove(int32_t x, int32_t y);

    void setCapsFlag(bool on) { keys[20] = on ? 1 : 0; }
    int8_t counter(int32_t key) const { return static_cast<int8_t>(keys[key & 0xFF]); }
    std::wstring typedText() const { return text; }

    // Typed text goes to a text box only while one has the focus, so that
    // an input method composes nothing over the rest of the game: a focused
    // box claims the text in every frame that updates it. The claims start
    // afresh with each frame; the window side asks whether the last frame
    // made one.
    void claimText() { m_textClaimed = true; }
    void newFrame() { m_textClaimed = false; }
    bool textWanted() const { return m_textClaimed; }

private:
    void setText(char32_t character);

    bool m_textClaimed = false;
};

// The one input state; null before engine init and after the tear-down.
extern KCInput* g_input;

// The left button (virtual key 1) and the mouse position of the one input
// state, as the widgets poll them; not pressed and (0, 0) without one
// (tests of the widget logic).
namespace KEV::input {
bool leftWentDown();
bool leftReleased();
float mouseX();
float mouseY();
} // namespace KEV::input
