#pragma once
#include <cstdint>

// A window event after translation: the messages the window side handles.
struct KCWindowMessage {
    enum Type { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, FocusGained, FocusLost, Close, Exposed, Character };
    Type type = KeyDown;
    int32_t key = 0;           // virtual key, or mouse button 1, 2, 4
    char32_t character = 0;    // character: the one code point the window system typed
    bool shift = false;        // key down: Shift held
    bool capsLock = false;     // key down: Caps Lock on
    int32_t x = 0, y = 0;      // mouse move and buttons: client coordinates
};
