#pragma once
#include <cstdint>

// Told by the HUD controls about what the player did with them; the code
// says which control and what (the reset-selection button sends 4).
class gcControl_Delegate {
public:
    virtual ~gcControl_Delegate() = default;
    virtual void onControlEvent(int32_t code) { (void)code; }
};
