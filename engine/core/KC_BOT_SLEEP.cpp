/*
 * Counts a wait down by each frame's time. On the tick that takes it to zero or below, it fires
 * the callback and asks to be deleted.
 */
#include "engine/core/KC_BOT_SLEEP.h"
#include "engine/core/Animators.h"

namespace KEV {

KC_BOT_SLEEP::KC_BOT_SLEEP(const KCAppCallback* callback, float seconds) : m_remaining(seconds)
{
    bot::initAnimator(*this, "bot_sleep");
    bot::copyCallback(m_callback, callback);
}

int32_t KC_BOT_SLEEP::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void* data)
{
    switch (message) {
    case MSG_TICK:
        m_remaining -= bot::frameTime();
        if (m_remaining > 0.0f)
            return 0;
        m_remaining = 0.0f;
        bot::fire(m_callback);
        return RESULT_FINISHED;
    case MSG_SET_CALLBACK:
        bot::copyCallback(m_callback, data);
        return 0;
    // Finishing early fires the callback but answers 0, so the object stays listed.
    case MSG_FINISH:
        m_remaining = 0.0f;
        bot::fire(m_callback);
        return 0;
    default:
        return 0;
    }
}

} // namespace KEV
