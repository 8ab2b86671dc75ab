/*
 * Moves a target at constant velocity by adding each frame's share of (dx, dy) to its position
 * until the time runs out.
 */
#include "engine/core/KC_BOT_MOVE_ON.h"
#include "engine/core/Animators.h"
#include "engine/core/Geometry.h"

namespace KEV {

KC_BOT_MOVE_ON::KC_BOT_MOVE_ON(KS_TRANSFORM3_AUTO* target, float dx, float dy, float time,
                               float speed)
    : m_target(target), m_dx(dx), m_dy(dy), m_remaining(time), m_speed(speed)
{
    bot::initAnimator(*this, nullptr);
    const float origin[3] = {0.0f, 0.0f, 0.0f}, way[3] = {dx, dy, m_dz};
    bot::timeFromSpeed(length3(origin, way), m_remaining, m_speed);
    // The full time is kept apart from the countdown, because the velocity is the whole offset
    // divided by it.
    m_total = m_remaining;
}

int32_t KC_BOT_MOVE_ON::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void* data)
{
    if (message == MSG_SET_CALLBACK) {
        bot::copyCallback(m_callback, data);
        return 0;
    }
    if (message != MSG_TICK)
        return 0;
    const float dt = bot::frameTime();
    m_remaining -= dt;
    // A move without length in time has nowhere to go: it ends at once.
    if (m_remaining < 0.0f || m_total <= 0.0f) {
        bot::fire(m_callback);
        return RESULT_FINISHED;
    }
    // With dx 10 over 2 seconds and 0.5-second frames, four ticks add 2.5 each, and the fifth
    // drives the countdown below 0 and ends.
    m_target->position[0] += m_dx / m_total * dt;
    m_target->position[1] += m_dy / m_total * dt;
    return 0;
}

} // namespace KEV
