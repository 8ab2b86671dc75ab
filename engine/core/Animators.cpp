/*
 * Helpers shared by the animators: setting up an animator's base fields, firing and copying
 * callbacks, deriving duration or speed from each other, reading the frame's time step, and fading
 * a packed colour byte by byte.
 */
#include "engine/core/Animators.h"

#include "engine/base/FrameTime.h"

namespace KEV::bot {

void initAnimator(KC_BASE& animator, const char* name)
{
    if (name)
        animator.name = name;
    animator.sortKey = 3.4e38f;
    animator.drawGroup = 0;
}

void fire(const KCAppCallback& callback)
{
    if (callback.fn)
        callback.fn(callback.arg);
}

void copyCallback(KCAppCallback& into, const void* record)
{
    into = record ? *static_cast<const KCAppCallback*>(record) : KCAppCallback{};
}

void timeFromSpeed(float distance, float& duration, float& speed)
{
    // Whichever value is zero is derived from the other. For example, distance 100 with duration 2
    // gives speed 50. When both are zero, duration becomes 1 and speed becomes the distance. When
    // both are set, neither changes.
    if (duration != 0.0f && speed == 0.0f) {
        speed = distance / duration;
    } else if (duration == 0.0f && speed != 0.0f) {
        duration = distance / speed;
    } else if (duration == 0.0f && speed == 0.0f) {
        duration = 1.0f;
        speed = distance;
    }
}

float frameTime()
{
    return g_frameDt.load();
}

void ColorFade::captureStart(uint32_t current)
{
    m_start = current;
    // Each channel's change is a signed difference, so a channel can fade down.
    for (int c = 0; c < 4; ++c)
        m_delta[c] = int32_t((m_end >> (8 * c)) & 0xFF) - int32_t((current >> (8 * c)) & 0xFF);
}

// Only called while time remains, so the duration is above 0 and the
// fraction stays within 0..1.
uint32_t ColorFade::colorAt(float elapsed) const
{
    uint32_t color = 0;
    for (int c = 0; c < 4; ++c) {
        const float startByte = float((m_start >> (8 * c)) & 0xFF);
        const int32_t value = int32_t(float(m_delta[c]) * elapsed / m_duration + startByte);
        color |= uint32_t(value & 0xFF) << (8 * c);
    }
    return color;
}

} // namespace KEV::bot
