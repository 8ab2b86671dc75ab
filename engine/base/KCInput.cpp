#include "engine/base/KCInput.h"

#include "engine/base/KCRedraw.h"
#include "engine/base/KCAppHooks.h"

#include <atomic>


KCInput* g_input = nullptr;

namespace {

constexpr int kCapsSlot = 20;

// What an unshifted key types when its layout gave no character of its own:
// the US layout, the numeric keypad and the two blank keys.
char32_t characterOfKey(int32_t key)
{
    if (key >= 'A' && key <= 'Z')
        return static_cast<char32_t>(key - 'A' + 'a');
    if ((key >= '0' && key <= '9') || key == KCKey::Space || key == KCKey::Tab)
        return static_cast<char32_t>(key);
    if (key >= 96 && key <= 105)
        return static_cast<char32_t>('0' + key - 96);
    switch (key) {
    case 106: return U'*';
    case 107: return U'+';
    case 109: return U'-';
    case 110: return U'.';
    case 111: return U'/';
    case 186: return U';';
    case 187: return U'=';
    case 188: return U',';
    case 189: return U'-';
    case 190: return U'.';
    case 191: return U'/';
    case 192: return U'`';
    case 219: return U'[';
    case 220: return U'\\';
    case 221: return U']';
    case 222: return U'\'';
    default: return 0;
    }
}

// Letter case from the caps flag, for Latin and Cyrillic letters.
char32_t applyCase(char32_t c, bool upper)
{
    if (c >= U'a' && c <= U'z')
        return upper ? c - 0x20 : c;
    if (c >= U'A' && c <= U'Z')
        return upper ? c : c + 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return upper ? c - 0x20 : c;
    if (c >= 0x410 && c <= 0x42F)
        return upper ? c : c + 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return upper ? c - 0x50 : c;
    if (c >= 0x400 && c <= 0x40F)
        return upper ? c : c + 0x50;
    return c;
}

} // namespace

bool isControlKey(int32_t key)
{
    switch (key) {
    case 8: case 13: case 16: case 17: case 20: case 27:
    case 35: case 36: case 37: case 38: case 39: case 40:
    case 45: case 46:
        return true;
    default:
        return false;
    }
}

void KCInput::update()
{
    lastKey = 0;
    text[0] = 0;
    for (int key = 0; key < 256; ++key) {
        if (key == kCapsSlot || keys[key] == 0)
            continue;
        if (keys[key] == 255) {
            keys[key] = 0;
            continue;
        }
        const int next = keys[key] + 1;
        keys[key] = static_cast<uint8_t>(static_cast<int8_t>(next) > 125 ? 2 : next);
    }
}

void KCInput::setText(char32_t character)
{
    // A key types at most one character here; the buffer keeps room for the
    // longest text a key can produce and its terminator.
    if (character == 0)
        return;
    text[0] = static_cast<wchar_t>(character);
    text[1] = 0;
}

void KCInput::onKeyDown(int32_t key, char32_t character)
{
    requestRedraw();
    lastKey = key;
    const int slot = key & 0xFF;
    if (slot != kCapsSlot) {
        // A key released earlier in this update (255, read as -1) ends at 0.
        const int8_t value = static_cast<int8_t>(keys[slot]);
        keys[slot] = value < 121 ? static_cast<uint8_t>(value + 1) : 2;
    }
    if (!isControlKey(key)) {
        if (character == 0)
            character = characterOfKey(key);
        setText(applyCase(character, capsFlag()));
    }
    callHookWith(g_appHooks.hookKeyDown, key);
}

void KCInput::onKeyUp(int32_t key)
{
    requestRedraw();
    if ((key & 0xFF) != kCapsSlot)
        keys[key & 0xFF] = 255;
    callHookWith(g_appHooks.hookKeyUp, key);
}

void KCInput::onMouseMove(int32_t x, int32_t y)
{
    mouse.prevX = mouse.x;
    mouse.prevY = mouse.y;
    // Windows loaded on the loader thread settle their hover states from the
    // pointer while the main thread follows it: the position is one atomic
    // word per axis for them.
    std::atomic_ref<int32_t>(mouse.x).store(x, std::memory_order_relaxed);
    std::atomic_ref<int32_t>(mouse.y).store(y, std::memory_order_relaxed);
    callHook(g_appHooks.hookMouseMove);
}

namespace KEV::input {

bool leftWentDown()
{
    return g_input && g_input->keys[KCKey::LeftButton] == 1;
}

bool leftReleased()
{
    return g_input && g_input->keys[KCKey::LeftButton] == 255;
}

float mouseX()
{
    return g_input ? static_cast<float>(std::atomic_ref<int32_t>(g_input->mouse.x).load(std::memory_order_relaxed)) : 0.0f;
}

float mouseY()
{
    return g_input ? static_cast<float>(std::atomic_ref<int32_t>(g_input->mouse.y).load(std::memory_order_relaxed)) : 0.0f;
}

} // namespace KEV::input
