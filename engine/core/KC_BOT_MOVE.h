#pragma once
#include "engine/base/KCAppCallback.h"
#include "engine/core/Animators.h"
#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

namespace KEV {

// Moves a transform's position along a straight line to an end point, then
// lets go of the target. With a speed instead of a duration, the distance
// is measured from the position captured when the delay is over.
class KC_BOT_MOVE : public KC_BASE {
public:
    KC_BOT_MOVE(KS_TRANSFORM3_AUTO* target, float x, float y, float z, float delay,
                float duration, float speed = 0.0f);
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

private:
    void captureStart();
    int32_t tick();
    void finish();

    KS_TRANSFORM3_AUTO* m_target;
    float m_start[3] = {0.0f, 0.0f, 0.0f};
    float m_end[3];
    bot::Delay m_delay;
    float m_elapsed = 0.0f;
    float m_duration;
    float m_speed;
    float m_rate = 0.0f;
    KCAppCallback m_callback;
};

} // namespace KEV
