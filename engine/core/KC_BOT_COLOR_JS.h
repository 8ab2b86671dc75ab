#pragma once
#include "engine/core/Animators.h"
#include "engine/core/KC_BASE.h"

namespace KEV {

// Fades one packed ARGB colour word; the word must outlive the animator.
class KC_BOT_COLOR_JS : public KC_BASE {
public:
    KC_BOT_COLOR_JS(uint32_t* target, uint32_t endColor, float delay, float duration);
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

private:
    uint32_t* m_target;
    bot::ColorFade m_fade;
};

} // namespace KEV
