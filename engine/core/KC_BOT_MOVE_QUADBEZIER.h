#pragma once
#include "engine/core/Geometry.h"
#include "engine/base/KCAppCallback.h"
#include "engine/core/Animators.h"
#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

namespace KEV {

// Moves a transform's position along a quadratic Bezier curve from where it
// stands when the delay is over, through a control point, to an end point.
// It moves by increments, so changes others make meanwhile remain; it ends
// exactly on the end point.
class KC_BOT_MOVE_QUADBEZIER : public KC_BASE {
public:
    KC_BOT_MOVE_QUADBEZIER(KS_TRANSFORM3_AUTO* target, const KEVPoint3& control,
                           const KEVPoint3& end, float duration, float speed, float delay);
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

private:
    void captureStart();
    int32_t tick();
    void moveToEnd();
    KEVPoint3 curveAt(float s) const;

    KS_TRANSFORM3_AUTO* m_target;
    KEVPoint3 m_end;
    KEVPoint3 m_control;
    float m_duration;
    float m_speed;
    bot::Delay m_delay;
    KEVPoint3 m_start{};
    KEVPoint3 m_increment{};
    KCAppCallback m_callback;
    float m_t = 0.0f;
    float m_remaining = 0.0f;
};

} // namespace KEV
