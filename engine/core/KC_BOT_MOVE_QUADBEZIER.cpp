/*
 * Moves a target along a quadratic Bezier curve by adding, each tick, the curve's change between
 * the current and the next parameter value. The start is captured when the delay ends. The
 * duration may come from a speed and the straight start-to-end distance.
 */
#include "engine/core/KC_BOT_MOVE_QUADBEZIER.h"

namespace KEV {

KC_BOT_MOVE_QUADBEZIER::KC_BOT_MOVE_QUADBEZIER(KS_TRANSFORM3_AUTO* target,
                                               const KEVPoint3& control, const KEVPoint3& end,
                                               float duration, float speed, float delay)
    : m_target(target), m_end(end), m_control(control), m_duration(duration), m_speed(speed),
      m_delay(delay)
{
    bot::initAnimator(*this, "bot_move_quadbezier");
    if (m_delay.over)
        captureStart();
}

void KC_BOT_MOVE_QUADBEZIER::captureStart()
{
    for (int i = 0; i < 3; ++i)
        m_start[i] = m_target->position[i];
    bot::timeFromSpeed(length3(m_start.data(), m_end.data()), m_duration, m_speed);
    m_remaining = m_duration;
}

KEVPoint3 KC_BOT_MOVE_QUADBEZIER::curveAt(float s) const
{
    // Both ends are returned exactly, so they carry no rounding from the formula.
    if (s == 0.0f)
        return m_start;
    if (s == 1.0f)
        return m_end;
    const float u = 1.0f - s;
    KEVPoint3 point{};
    for (int i = 0; i < 3; ++i)
        point[i] = u * u * m_start[i] + 2.0f * s * u * m_control[i] + s * s * m_end[i];
    return point;
}

void KC_BOT_MOVE_QUADBEZIER::moveToEnd()
{
    m_remaining = 0.0f;
    for (int i = 0; i < 3; ++i)
        m_target->position[i] = m_end[i];
}

int32_t KC_BOT_MOVE_QUADBEZIER::tick()
{
    const float dt = bot::frameTime();
    if (!m_delay.over) {
        if (m_delay.countDown(dt))
            captureStart();
        return 0;
    }
    // The countdown runs before the check, so the tick that uses up the time snaps to the end
    // instead of moving. With a duration of 1 and 0.25-second frames, three ticks carry t to 0.75
    // and the fourth places the target on the end point.
    if (m_remaining > 0.0f)
        m_remaining -= dt;
    if (m_remaining <= 0.0f) {
        moveToEnd();
        bot::fire(m_callback);
        return RESULT_FINISHED;
    }
    // Time remains, so the duration is above 0.
    const float step = dt / m_duration;
    const KEVPoint3 from = curveAt(m_t), to = curveAt(m_t + step);
    for (int i = 0; i < 3; ++i) {
        m_increment[i] = to[i] - from[i];
        m_target->position[i] += m_increment[i];
    }
    m_t += step;
    return 0;
}

int32_t KC_BOT_MOVE_QUADBEZIER::onMessage(int32_t message, uint32_t, uint32_t, uint32_t,
                                          void* data)
{
    return bot::moverMessage(message, data, m_callback, m_delay, [this] { return tick(); },
                             [this] { moveToEnd(); });
}

} // namespace KEV
