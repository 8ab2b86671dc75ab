#pragma once
#include "engine/base/KCAppCallback.h"
#include "engine/core/KC_BASE.h"

namespace KEV {

// Waits a number of seconds, then fires its callback and ends.
class KC_BOT_SLEEP : public KC_BASE {
public:
    // The record is copied; null means no callback.
    KC_BOT_SLEEP(const KCAppCallback* callback, float seconds);
    // waiting shows nothing.
    bool movesPicture() const override { return false; }
    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

private:
    float m_remaining;
    KCAppCallback m_callback;
};

} // namespace KEV
