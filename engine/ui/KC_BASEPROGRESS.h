#pragma once
#include "engine/ui/KC_GUI_OBJECT.h"

namespace KEV {

// The base of progress displays: the value fields that the owner writes
// before it calls applyProgress, which the concrete display fills in.
class KC_BASEPROGRESS : public KC_GUI_OBJECT {
public:
    explicit KC_BASEPROGRESS(int32_t id) : KC_GUI_OBJECT(id) {}

    // Shows the current fraction.
    virtual void applyProgress() = 0;

    bool ready = false;
    float minimum = 0.0f;
    float maximum = 100.0f;
    float value = 0.0f;
    // The shown part of the bar, 0..1.
    float fraction = 0.0f;
};

} // namespace KEV
