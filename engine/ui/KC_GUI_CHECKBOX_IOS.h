#pragma once
#include <memory>
#include <string>

#include "engine/core/KCBotList.h"
#include "engine/core/KCQuad.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"

namespace KEV {

// A sliding switch: a panel and a knob that slides to the left end (checked)
// or the right end (unchecked). Any key or button over the panel toggles it;
// a toggle while the knob still slides is ignored (the press still reports
// its click). An instant set always takes effect: it stops the slide.
class KC_GUI_CHECKBOX_IOS : public KC_GUI_CHECKBOX_INTERFACE {
public:
    static constexpr float kSlideTime = 0.3f;

    KC_GUI_CHECKBOX_IOS(int32_t id, std::string panelTexture, std::string knobTexture);
    ~KC_GUI_CHECKBOX_IOS() override;

    // Runs the knob's slide.
    KC_GUI_EVENT* update() override;
    void draw() override;
    KC_GUI_EVENT* onKeyDown() override;
    void acquireTextures() override;
    void releaseTextures() override;

    bool isChecked() const override { return checked; }
    // A state set before the quads exist is shown when they are built.
    void setChecked(bool checked, bool instant) override;

    std::unique_ptr<KC_GUI_HOTSPOT> hotSpot;
    bool ready = true;
    bool checked = true;
    float checkedPosition[3] = {0.0f, 0.0f, 0.0f};
    float uncheckedPosition[3] = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<KCQuad> panelQuad;
    std::unique_ptr<KCQuad> knobQuad;
    std::string panelTextureName;
    std::string knobTextureName;
    KCBotList slideBots;
    bool quadsBuilt = false;

private:
    static void onSlideEnded(void* self);
    void buildQuads();
};

} // namespace KEV
