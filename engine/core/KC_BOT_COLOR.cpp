/*
 * Builds a colour fade over a vertex set and hands each message to the shared fade logic. It reads
 * the current colour from the first vertex and writes each new colour to all of them.
 */
#include "engine/core/KC_BOT_COLOR.h"

#include "engine/core/VertexColors.h"
#include "engine/core/Animators.h"
#include "engine/base/KCVertex.h"

namespace KEV {

KC_BOT_COLOR::KC_BOT_COLOR(KCVertex* vertices, int count, uint32_t endColor, float delay,
                           float duration)
    : m_vertices(vertices), m_count(count), m_fade(endColor, delay, duration)
{
    bot::initAnimator(*this, "bot_color");
    m_fade.begin(m_vertices[0].color);
}

int32_t KC_BOT_COLOR::onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void* data)
{
    return m_fade.handle(
        message, data, [this] { return m_vertices[0].color; },
        [this](uint32_t color) { setVertexColor(m_vertices, m_count, color); });
}

} // namespace KEV
