/*
 * Turns SDL events into KCWindowMessage values for the window side: translate switches on the
 * event type, fills the fields that kind of message uses, and returns false for events it drops.
 * Keys pass through virtualKeyOf, which tries the layout's letter first, then namedKey's fixed
 * codes, then the physical key position for letters, digits and punctuation. Mouse buttons pass
 * through buttonOf. A zero from either helper means the event is dropped.
 */
#include "engine/platform/KCEventTranslation.h"

#include <SDL.h>

namespace {

// Windows virtual-key codes of the punctuation keys, by key position.
int32_t punctuationKey(SDL_Scancode scancode)
{
    // Any other scancode gives 0, and virtualKeyOf returns that 0, so translate drops the key.
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    default: return 0;
    }
}

// Keys found by their layout symbol, wherever they sit on the keyboard; 0 when none matches, so
// the caller goes on to the key position. Both Enter keys share one code, as do left and right
// Shift, Ctrl and Alt.
int32_t namedKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    default: break;
    }
    // SDL numbers keypad 1 to 9 in a row with keypad 0 after them, hence the separate case below:
    // SDLK_KP_4 gives 97 + 3 = 100, and keypad 0 gives 96.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 97 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return 96;
    // F1 to F12 are consecutive in SDL, so F5 gives 112 + 4 = 116.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 112 + (key - SDLK_F1);
    return 0;
}

// The virtual key of a key event, 0 for keys the engine does not know.
// Letters follow the layout when it is Latin and the key position otherwise;
// digits and punctuation follow the key position, as Windows numbers them.
int32_t virtualKeyOf(const SDL_Keysym& keysym)
{
    // A letter the layout yields wins over its position: on a layout that moves letters, the code
    // follows the printed letter, and sym 'q' gives 'A' + 16 = 'Q'.
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
        return 'A' + (keysym.sym - SDLK_a);
    if (const int32_t named = namedKey(keysym.sym))
        return named;
    // Every digit and punctuation key arrives here, as do letters whose layout symbol is not a
    // Latin letter.
    const SDL_Scancode sc = keysym.scancode;
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (sc - SDL_SCANCODE_1);
    // SDL places the 0 key after 9, so it is mapped on its own.
    if (sc == SDL_SCANCODE_0)
        return '0';
    return punctuationKey(sc);
}

// Only left, right and middle map; other buttons give 0, and translate drops their events.
int32_t buttonOf(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

} // namespace

namespace KCEventTranslation {

bool translate(const SDL_Event& event, KCWindowMessage& message)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // key is written before the check, so a dropped key event still leaves 0 in message.key.
        message.key = virtualKeyOf(event.key.keysym);
        if (message.key == 0)
            return false;
        // Repeats from a held key are not told apart and arrive as further KeyDown messages.
        message.type = event.type == SDL_KEYDOWN ? KCWindowMessage::KeyDown : KCWindowMessage::KeyUp;
        // KMOD_SHIFT covers either Shift key; capsLock is the lock state, not a press of the key.
        message.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        message.capsLock = (event.key.keysym.mod & KMOD_CAPS) != 0;
        return true;
    case SDL_MOUSEMOTION:
        // Only type, x and y are set here; key and the modifier flags keep whatever the message
        // held before.
        message.type = KCWindowMessage::MouseMove;
        message.x = event.motion.x;
        message.y = event.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        message.key = buttonOf(event.button.button);
        if (message.key == 0)
            return false;
        message.type = event.type == SDL_MOUSEBUTTONDOWN ? KCWindowMessage::ButtonDown : KCWindowMessage::ButtonUp;
        message.x = event.button.x;
        message.y = event.button.y;
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: message.type = KCWindowMessage::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: message.type = KCWindowMessage::FocusLost; return true;
        case SDL_WINDOWEVENT_CLOSE: message.type = KCWindowMessage::Close; return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // The picture on screen was lost or no longer fits: draw it again.
            message.type = KCWindowMessage::Exposed;
            return true;
        // Other window changes, such as moving or minimising, produce no message.
        default: return false;
        }
    // Quitting the application and closing the window reach the window side as the same Close
    // message.
    case SDL_QUIT:
        message.type = KCWindowMessage::Close;
        return true;
    default:
        return false;
    }
}

} // namespace KCEventTranslation
