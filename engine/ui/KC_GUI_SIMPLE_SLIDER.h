#pragma once
#include <memory>
#include <string>

#include "engine/core/KCQuad.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace KEV {

// A runner dragged along a bar; the bar's part left of the runner shows
// full. The bar comes from a two-part texture (left half empty, right half
// full), each half as wide as the bar. The value runs from 0 at the bar's
// left end to 1 at its right end.
class KC_GUI_SIMPLE_SLIDER : public KC_GUI_OBJECT {
public:
    KC_GUI_SIMPLE_SLIDER(int32_t id, std::string progressTexture, std::string runnerTexture);

    void draw() override;
    // Any key or button over the runner takes it (7); moves drag it (9); the
    // next release of any key or button lets it go (8).
    KC_GUI_EVENT* onKeyUp() override;
    KC_GUI_EVENT* onKeyDown() override;
    KC_GUI_EVENT* onMouseMove() override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    // Places the runner under a pointer x (game pixels); the value follows,
    // 0 left of the track and 1 right of it (0 on a track of no width).
    void placeRunner(int32_t x);

    std::string progressTexture;
    std::string runnerTexture;
    std::unique_ptr<KCQuad> bar;
    std::unique_ptr<KCQuad> runner;
    KC_GUI_HOTSPOT hotSpot;
    int32_t runnerWidth = 0, runnerHeight = 0;
    int32_t barWidth = 0, barHeight = 0;
    float trackWidth = 0.0f;
    float value = 0.0f;
    bool held = false;

private:
    // The runner at the place of the current value.
    void placeFromValue();
    void setRunner(float share);
};

} // namespace KEV
