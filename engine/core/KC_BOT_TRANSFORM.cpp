/*
 * Blends twelve words of a target transform from a captured start toward the absolute form of an
 * end transform. Once the delay is over, the start is copied and the start callback fires. Each
 * tick then sets every word by elapsed time, and the tick past the duration copies the end words,
 * lets go of the target and fires the end callback.
 */
#include "engine/core/KC_BOT_TRANSFORM.h"

#include <cmath>

namespace KEV {

KC_BOT_TRANSFORM::KC_BOT_TRANSFORM(KS_TRANSFORM3_AUTO* target, const KS_TRANSFORM3_AUTO& end,
                                   float delay, float duration,
                                   const KCAppCallback* startCallback)
    : m_target(target), m_end(end.getAbsolute()), m_delay(delay), m_duration(duration)
{
    bot::initAnimator(*this, "bot_transform");
    bot::copyCallback(m_startCallback, startCallback);
    if (m_delay.over)
        captureStart();
}

void KC_BOT_TRANSFORM::captureStart()
{
    if (m_target)
        m_start = *m_target;
    bot::fire(m_startCallback);
}

// Only while the target is held: a second finish does nothing.
void KC_BOT_TRANSFORM::finish()
{
    m_elapsed = m_duration + 1.0f;
    if (!m_target)
        return;
    for (int w = 1; w <= 12; ++w)
        m_target->word(w) = m_end.word(w);
    m_target = nullptr;
    bot::fire(m_endCallback);
}

int32_t KC_BOT_TRANSFORM::tick()
{
    const float dt = bot::frameTime();
    if (!m_delay.over) {
        if (m_delay.countDown(dt))
            captureStart();
        return 0;
    }
    // Time advances before the blend. With a duration of 1 and 0.25-second frames, t runs from
    // 0.25 to 1.0, and the fifth tick finishes.
    m_elapsed += dt;
    // A transform without length in time goes straight to its end.
    if (m_elapsed > m_duration || m_duration <= 0.0f || !m_target) {
        finish();
        return RESULT_FINISHED;
    }
    const float t = m_elapsed / m_duration;
    for (int w = 1; w <= 12; ++w)
        m_target->word(w) = std::lerp(m_start.word(w), m_end.word(w), t);
    return 0;
}

int32_t KC_BOT_TRANSFORM::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void* data)
{
    switch (message) {
    case MSG_TICK:
        return tick();
    case MSG_SET_CALLBACK:
        bot::copyCallback(m_endCallback, data);
        return 0;
    case MSG_FINISH:
        m_delay.skip();
        finish();
        return 0;
    default:
        return 0;
    }
}

} // namespace KEV
