/*
 * Fades one colour word. Its value at construction is the start, and each message goes to the
 * shared fade, which reads and writes the word through the two lambdas.
 */
#include "engine/core/KC_BOT_COLOR_JS.h"

namespace KEV {

KC_BOT_COLOR_JS::KC_BOT_COLOR_JS(uint32_t* target, uint32_t endColor, float delay, float duration)
    : m_target(target), m_fade(endColor, delay, duration)
{
    bot::initAnimator(*this, "bot_color");
    m_fade.begin(*m_target);
}

int32_t KC_BOT_COLOR_JS::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void* data)
{
    return m_fade.handle(
        message, data, [this] { return *m_target; }, [this](uint32_t color) { *m_target = color; });
}

} // namespace KEV
