/*
 * Moves a target along a straight line from a captured start to a fixed end point, setting each
 * coordinate from elapsed time rather than adding steps. The start is captured once the delay is
 * over, or at construction when it already is. Each later tick writes the interpolated position,
 * and the first tick past the duration snaps to the end, fires the callback and ends.
 */
#include "engine/core/KC_BOT_MOVE.h"
#include "engine/core/Geometry.h"

#include <cmath>

namespace KEV {

KC_BOT_MOVE::KC_BOT_MOVE(KS_TRANSFORM3_AUTO* target, float x, float y, float z, float delay,
                         float duration, float speed)
    : m_target(target), m_end{x, y, z}, m_delay(delay), m_duration(duration), m_speed(speed)
{
    bot::initAnimator(*this, "bot_move");
    if (m_delay.over)
        captureStart();
}

void KC_BOT_MOVE::captureStart()
{
    if (m_target)
        for (int i = 0; i < 3; ++i)
            m_start[i] = m_target->position[i];
    bot::timeFromSpeed(length3(m_start, m_end), m_duration, m_speed);
    // The rate turns elapsed seconds into line progress: a duration of 2 gives a rate of 0.5, so
    // after 1 second t is 0.5, halfway.
    m_rate = m_duration > 0.0f ? 1.0f / m_duration : 0.0f;
}

void KC_BOT_MOVE::finish()
{
    m_elapsed = m_duration + 1.0f;
    if (m_target) {
        for (int i = 0; i < 3; ++i)
            m_target->position[i] = m_end[i];
        // Dropping the target makes a second finish leave the position alone.
        m_target = nullptr;
    }
}

int32_t KC_BOT_MOVE::tick()
{
    const float dt = bot::frameTime();
    if (!m_delay.over) {
        if (m_delay.countDown(dt))
            captureStart();
        return 0;
    }
    // A move without length in time goes straight to its end.
    if (m_duration > 0.0f && m_duration >= m_elapsed) {
        const float t = m_rate * m_elapsed;
        if (m_target)
            for (int i = 0; i < 3; ++i)
                m_target->position[i] = t <= 0.0f   ? m_start[i]
                                        : t >= 1.0f ? m_end[i]
                                                    : std::lerp(m_start[i], m_end[i], t);
        m_elapsed += dt;
        return 0;
    }
    finish();
    bot::fire(m_callback);
    return RESULT_FINISHED;
}

int32_t KC_BOT_MOVE::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void* data)
{
    return bot::moverMessage(message, data, m_callback, m_delay, [this] { return tick(); },
                             [this] { finish(); });
}

} // namespace KEV
