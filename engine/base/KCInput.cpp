#include "engine/base/KCInput.h"

#include "engine/base/KCRedraw.h"
#include "engine/base/KCAppHooks.h"

#include <atomic>


KCInput* g_input = nullptr;

namespace {

constexpr int kCapsSlot = 20;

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
    // One character at a time; the buffer keeps room for the longest text a
    // key can produce and its terminator. Where a wide character has 16 bits,
    // one beyond them is written as its surrogate pair.
    size_t length = 0;
    if constexpr (sizeof(wchar_t) == 2) {
        if (character > 0xFFFF) {
            const char32_t rest = character - 0x10000;
            text[length++] = static_cast<wchar_t>(0xD800 + (rest >> 10));
            character = 0xDC00 + (rest & 0x3FF);
        }
    }
    if (character != 0)
        text[length++] = static_cast<wchar_t>(character);
    text[length] = 0;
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
    // Only the last press of the update stands in the text: a key typed
    // after a character does not type it again.
    setText(isControlKey(key) ? 0 : character);
    callHookWith(g_appHooks.hookKeyDown, key);
}

void KCInput::onCharacter(char32_t character)
{
    onKeyDown(KCKey::Packet, character);
    onKeyUp(KCKey::Packet);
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
