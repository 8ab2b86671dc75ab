#pragma once
#include "engine/base/KCAppCallback.h"
#include "engine/core/Animators.h"
#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

namespace KEV {

// Carries a whole transform (words 1 to 12; word 0 and the parent link stay)
// from its state when the delay is over to the world transform of an end
// block, then lets go of the target. The start callback fires when the start
// is captured; message 38 sets the end callback.
class KC_BOT_TRANSFORM : public KC_BASE {
public:
    KC_BOT_TRANSFORM(KS_TRANSFORM3_AUTO* target, const KS_TRANSFORM3_AUTO& end, float delay,
                     float duration, const KCAppCallback* startCallback = nullptr);
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

private:
    void captureStart();
    int32_t tick();
    void finish();

    KS_TRANSFORM3_AUTO* m_target;
    KS_TRANSFORM3_AUTO m_start;
    KS_TRANSFORM3_AUTO m_end;
    bot::Delay m_delay;
    float m_elapsed = 0.0f;
    float m_duration;
    KCAppCallback m_startCallback;
    KCAppCallback m_endCallback;
};

} // namespace KEV
