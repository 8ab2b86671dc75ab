#pragma once
#include <memory>
#include <string>

#include "engine/core/KCQuad.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace KEV {

// What owners ask of any check box.
class KC_GUI_CHECKBOX_INTERFACE : public KC_GUI_OBJECT {
public:
    using KC_GUI_OBJECT::KC_GUI_OBJECT;

    virtual bool isChecked() const = 0;
    // `instant` skips an animation where the check box has one.
    virtual void setChecked(bool checked, bool instant) = 0;
};

// A check box drawn from a strip of five frames: 0 unchecked, 1 unchecked
// with the pointer over it, 2 unchecked and pressed, 3 the check mark (drawn
// over the box frame while checked). Any key or button toggles it while the
// pointer is over it; the click is reported on the release.
class KC_GUI_CHECKBOX5 : public KC_GUI_CHECKBOX_INTERFACE {
public:
    enum : int32_t { UNCHECKED = 0, HOVER = 1, PRESSED = 2, CHECKED = 3 };

    KC_GUI_CHECKBOX5(int32_t id, std::string textureName);

    void draw() override;
    KC_GUI_EVENT* onKeyUp() override;
    KC_GUI_EVENT* onKeyDown() override;
    KC_GUI_EVENT* onMouseMove() override;
    // The quad and hot spot take the size; a size given before the quad
    // exists is applied when it is built.
    void setSize(int32_t width, int32_t height) override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    bool isChecked() const override { return state == CHECKED; }
    void setChecked(bool checked, bool instant) override;

    bool pointerOverChecked = false;
    bool pressPending = false;
    std::unique_ptr<KC_GUI_HOTSPOT> hotSpot;
    std::string textureName;
    int32_t state = UNCHECKED;
    std::unique_ptr<KCQuad> quad;

private:
    void showFrame(int32_t frame);
    // Every change of the state and its two flags comes here: a frame is
    // asked for when what the box draws changes.
    void setLook(int32_t state, bool pointerOverChecked, bool pressPending);
    // The frame of the box under the mark (or without one).
    int32_t boxFrame() const;
    void applySize(float width, float height);

    bool m_sizeGiven = false;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

} // namespace KEV
