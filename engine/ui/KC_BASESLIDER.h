#pragma once
#include <memory>

#include "engine/ui/KC_GUI_OBJECT.h"

namespace KEV {

// The base of sliders with a minus and a plus button: a straight track
// between two points, a runner standing at the place of the value, and the
// two buttons at the track's ends stepping the value. Reports 3 and 4 as
// the pointer enters and leaves a part, 7 when a part is pressed and 10 when
// the value changes.
class KC_BASESLIDER : public KC_GUI_OBJECT {
public:
    // The three parts and their states.
    enum Part { MINUS, PLUS, RUNNER, PART_COUNT };
    enum : int32_t { IDLE = 0, OVER = 1, PRESSED = 2 };

    // The segment from (startX, startY) to (endX, endY), in the parent's
    // space, is shortened by half the part size at both ends; the widget
    // stands at its middle and the track runs between the shortened ends.
    KC_BASESLIDER(int32_t id, float sizeValue, float minimum, float maximum, float step,
                  float value, float startX, float startY, float endX, float endY, float partSize,
                  float hotSpotRadius);

    // Clamped to the maximum, then to the minimum; the runner goes to its
    // place and the value-changed callback runs.
    virtual void setValue(float value);
    // Track end points relative to the widget: the minus button stands at the
    // start, the plus button at the end; the runner is placed for the value.
    void setTrack(float startX, float startY, float endX, float endY);

    KC_GUI_EVENT* update() override;
    KC_GUI_EVENT* onKeyUp() override;
    KC_GUI_EVENT* onKeyDown() override;
    KC_GUI_EVENT* onMouseMove() override;

    // The pointer (game pixels) lies in the ellipse around the track.
    bool isNear(float x, float y) const;
    // The pointer lies in a part's hot spot.
    bool isOver(Part part, float x, float y) const;
    // Moves the runner to the pointer's projection on the track; the value
    // follows.
    void dragTo(float x, float y);
    // Hot-spot radius of the three parts.
    void setHotSpotRadius(float radius);

    float trackLength() const;
    int32_t state(Part part) const { return states[part]; }
    KS_TRANSFORM3_AUTO& partTransform(Part part) { return *partTransforms[part]; }

    float scaledSize = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    float value = 0.0f;
    float startX = 0.0f, startY = 0.0f, endX = 0.0f, endY = 0.0f;
    float partRadius = 0.0f;
    int32_t states[PART_COUNT] = {IDLE, IDLE, IDLE};
    bool dragging = false;
    // left, top, right, bottom of the track's box widened by the hot-spot radius.
    int32_t bounds[4] = {0, 0, 0, 0};
    float directionX = 0.0f, directionY = 0.0f;
    KC_GUI_HOTSPOT hotSpots[PART_COUNT];
    std::unique_ptr<KS_TRANSFORM3_AUTO> partTransforms[PART_COUNT];
    // Runs after every setValue; the runner's position is in its transform.
    std::unique_ptr<KC_GUI_CALLBACK> onValueChanged;
    float sizeValue = 0.0f;

protected:
    // A part's state (its frame) or the runner's place changed: a frame is
    // asked for; a slider that lays its quads out from them does it here.
    virtual void partsChanged();

private:
    // Every change of a part's state comes here.
    void setState(Part part, int32_t state);
    // The runner at the place of the value between the track's ends.
    void placeRunner();
    void putRunner(float distance);
    // World positions of the track's ends.
    void worldEnds(float& ax, float& ay, float& bx, float& by) const;
    // Hover of one part: 3 on entering, 4 on leaving; 0 when nothing changed.
    int32_t hover(Part part, float x, float y);
};

} // namespace KEV
