/*
 * Moves a target along a cubic Bezier curve, from the position captured when the delay ends,
 * through two control points, to an end point. Each tick adds to the position the curve's change
 * between the current and the next parameter value, so moves others make meanwhile are kept. The
 * move ends when the remaining time runs out.
 */
#include "engine/core/KC_BOT_MOVE_CUBEBEZIER.h"

namespace KEV {

KC_BOT_MOVE_CUBEBEZIER::KC_BOT_MOVE_CUBEBEZIER(KS_TRANSFORM3_AUTO* target,
                                               const KEVPoint3& control1,
                                               const KEVPoint3& control2, const KEVPoint3& end,
                                               float duration, float speed, float delay)
    : m_target(target), m_control1(control1), m_control2(control2), m_end(end),
      m_duration(duration), m_speed(speed), m_delay(delay)
{
    bot::initAnimator(*this, "bot_move_cubebezier");
    if (m_delay.over)
        captureStart();
}

void KC_BOT_MOVE_CUBEBEZIER::captureStart()
{
    for (int i = 0; i < 3; ++i) {
        m_start[i] = m_target->position[i];
        m_distance[i] = m_end[i] - m_start[i];
    }
    bot::timeFromSpeed(length3(m_start.data(), m_end.data()), m_duration, m_speed);
    m_remaining = m_duration;
}

int32_t KC_BOT_MOVE_CUBEBEZIER::tick()
{
    const float dt = bot::frameTime();
    if (!m_delay.over) {
        if (m_delay.countDown(dt))
            captureStart();
        return 0;
    }
    if (m_remaining > 0.0f) {
        // Time remains, so the duration is above 0.
        const float step = dt / m_duration;
        const KEVPoint3 from = cubicBezier3(m_t, m_start, m_control1, m_control2, m_end);
        const KEVPoint3 to = cubicBezier3(m_t + step, m_start, m_control1, m_control2, m_end);
        for (int i = 0; i < 3; ++i) {
            m_increment[i] = to[i] - from[i];
            m_target->position[i] += m_increment[i];
        }
        m_t += step;
        m_remaining -= dt;
        return 0;
    }
    m_remaining = 0.0f;
    bot::fire(m_callback);
    return RESULT_FINISHED;
}

int32_t KC_BOT_MOVE_CUBEBEZIER::onMessage(int32_t message, uint32_t, uint32_t, uint32_t,
                                          void* data)
{
    // Finishing now only clears the remaining time, so the next tick ends the move without placing
    // the target on the end point.
    return bot::moverMessage(message, data, m_callback, m_delay, [this] { return tick(); },
                             [this] { m_remaining = 0.0f; });
}

} // namespace KEV
