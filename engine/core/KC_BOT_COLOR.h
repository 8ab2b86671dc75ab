#pragma once
#include "engine/base/KCVertex.h"
#include "engine/core/Animators.h"
#include "engine/core/KC_BASE.h"

struct KCVertex;

namespace KEV {

// Fades a quad's vertex set to a colour: the first vertex's colour is the
// start, every vertex is written. The vertex set must stay alive while the
// animator runs and hold at least one vertex.
class KC_BOT_COLOR : public KC_BASE {
public:
    KC_BOT_COLOR(KCVertex* vertices, int count, uint32_t endColor, float delay, float duration);
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

private:
    KCVertex* m_vertices;
    int m_count;
    bot::ColorFade m_fade;
};

} // namespace KEV
