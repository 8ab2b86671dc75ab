#pragma once
#include <memory>
#include <string>

#include "engine/core/KCQuad.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace KEV {

// A push button drawn from a strip of five frames; the frame shown is the
// state: 0 normal, 1 pointer over it, 2 pressed, 4 disabled.
class KC_GUI_BUTTON5 : public KC_GUI_OBJECT {
public:
    enum : int32_t { NORMAL = 0, HOVER = 1, PRESSED = 2, DISABLED = 4 };

    KC_GUI_BUTTON5(int32_t id, std::string textureName);

    // Re-checks the hover every 0.1 s of frame time; always null.
    KC_GUI_EVENT* update() override;
    void draw() override;
    KC_GUI_EVENT* onKeyUp() override;
    KC_GUI_EVENT* onKeyDown() override;
    KC_GUI_EVENT* onMouseMove() override;
    // Normal when enabled, disabled (frame 4) when not; kept until the quad
    // exists when there is none yet.
    void setEnabled(bool enabled) override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    // State 0, frame 0.
    void resetState();
    // Any state, and the frame to match once the quad exists.
    void setState(int32_t state);

    int32_t state = NORMAL;
    std::unique_ptr<KCQuad> quad;
    std::string textureName;
    float hoverTimer = 0.0f;

private:
    KC_GUI_EVENT* hoverCheck();
    bool pointerInside() const;
    void showFrame();
};

} // namespace KEV
