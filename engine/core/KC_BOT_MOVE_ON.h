#pragma once
#include "engine/base/KCAppCallback.h"
#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

namespace KEV {

// Moves a transform's position by (dx, dy) at constant velocity, by
// increments, over a time (or at a speed); not snapped at the end. It does
// not take the finish-now message.
class KC_BOT_MOVE_ON : public KC_BASE {
public:
    KC_BOT_MOVE_ON(KS_TRANSFORM3_AUTO* target, float dx, float dy, float time, float speed);
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

private:
    KS_TRANSFORM3_AUTO* m_target;
    float m_dx;
    float m_dy;
    float m_dz = 0.0f;
    float m_remaining;
    float m_speed;
    KCAppCallback m_callback;
    float m_total;
};

} // namespace KEV
