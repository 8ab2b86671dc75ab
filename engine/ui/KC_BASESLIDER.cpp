/*
 * Implements the slider with a minus and a plus button. The constructor shortens the given segment
 * and centres the widget on it, and setTrack places the end buttons and computes the unit
 * direction. The runner stands at the value's share of the track length. Input arrives either
 * through update, which walks the three parts every frame, or through the mouse-move and key
 * handlers. Both paths move each part between IDLE, OVER and PRESSED, drag while the runner is
 * pressed and step the value when a button is released. Every state or runner change asks for a
 * redraw through partsChanged.
 */
#include "engine/ui/KC_BASESLIDER.h"
#include "engine/base/KCRedraw.h"

#include <algorithm>
#include <cmath>

#include "engine/base/KCInput.h"

namespace KEV {

namespace {

float distance(float ax, float ay, float bx, float by)
{
    return std::hypot(bx - ax, by - ay);
}

} // namespace

KC_BASESLIDER::KC_BASESLIDER(int32_t id, float size, float minimumValue, float maximumValue,
                             float stepValue, float initial, float sx, float sy, float ex, float ey,
                             float partSize, float hotSpotRadius)
    : KC_GUI_OBJECT(id), minimum(minimumValue), maximum(maximumValue), step(stepValue),
      value(initial), partRadius(std::trunc(hotSpotRadius)), sizeValue(size)
{
    // partRadius is the hot-spot radius truncated, while the hot spots keep it whole: a radius of
    // 12.7 with size 2 gives partRadius 12 and scaledSize 24.
    scaledSize = sizeValue * partRadius;
    for (int i = 0; i < PART_COUNT; ++i) {
        partTransforms[i] = std::make_unique<KS_TRANSFORM3_AUTO>();
        partTransforms[i]->parent = transform.get();
        hotSpots[i].kind = KC_GUI_HOTSPOT::CIRCLE;
        hotSpots[i].width = hotSpotRadius;
        hotSpots[i].transform = partTransforms[i].get();
    }
    // Shorten the segment by half a part at both ends.
    const float length = distance(sx, sy, ex, ey);
    float dx = ex - sx, dy = ey - sy;
    // A segment of no length leaves the direction zero, so its ends are not moved.
    if (length > 0.0f) {
        dx /= length;
        dy /= length;
    }
    const float half = partSize * 0.5f;
    sx += dx * half;
    sy += dy * half;
    ex -= dx * half;
    ey -= dy * half;
    const float mx = (sx + ex) * 0.5f, my = (sy + ey) * 0.5f;
    setPosition(mx, my, 0.0f);
    setTrack(sx - mx, sy - my, ex - mx, ey - my);
}

void KC_BASESLIDER::setHotSpotRadius(float radius)
{
    for (auto& h : hotSpots)
        h.width = radius;
}

float KC_BASESLIDER::trackLength() const
{
    return distance(startX, startY, endX, endY);
}

void KC_BASESLIDER::setTrack(float sx, float sy, float ex, float ey)
{
    startX = sx;
    startY = sy;
    endX = ex;
    endY = ey;
    partTransforms[MINUS]->position[0] = sx;
    partTransforms[MINUS]->position[1] = sy;
    partTransforms[PLUS]->position[0] = ex;
    partTransforms[PLUS]->position[1] = ey;
    directionX = ex - sx;
    directionY = ey - sy;
    const float length = trackLength();
    // A track of no length keeps its direction as it is (zero).
    if (length > 0.0f) {
        directionX /= length;
        directionY /= length;
    }
    // The box is widened by the runner's hot-spot radius, which the constructor has already set,
    // and each edge is truncated toward zero.
    const float r = hotSpots[RUNNER].width;
    bounds[0] = static_cast<int32_t>(std::min(sx, ex) - r);
    bounds[1] = static_cast<int32_t>(std::min(sy, ey) - r);
    bounds[2] = static_cast<int32_t>(std::max(sx, ex) + r);
    bounds[3] = static_cast<int32_t>(std::max(sy, ey) + r);
    placeRunner();
}

void KC_BASESLIDER::putRunner(float along)
{
    float* position = partTransforms[RUNNER]->position;
    const float x = startX + directionX * along, y = startY + directionY * along;
    // An unchanged position asks for no redraw.
    if (position[0] == x && position[1] == y)
        return;
    position[0] = x;
    position[1] = y;
    partsChanged();
}

void KC_BASESLIDER::setState(Part part, int32_t state)
{
    if (states[part] == state)
        return;
    states[part] = state;
    partsChanged();
}

void KC_BASESLIDER::partsChanged()
{
    requestRedraw();
}

void KC_BASESLIDER::placeRunner()
{
    const float range = maximum - minimum;
    // An empty range puts the runner at the start.
    const float share = range != 0.0f ? (value - minimum) / range : 0.0f;
    putRunner(trackLength() * share);
}

void KC_BASESLIDER::setValue(float v)
{
    // The minimum is applied last, so it wins if it lies above the maximum.
    v = std::min(v, maximum);
    v = std::max(v, minimum);
    setShown(value, v);
    placeRunner();
    fireCallback(onValueChanged);
}

void KC_BASESLIDER::worldEnds(float& ax, float& ay, float& bx, float& by) const
{
    const KS_TRANSFORM3_AUTO a = partTransforms[MINUS]->getAbsolute();
    const KS_TRANSFORM3_AUTO b = partTransforms[PLUS]->getAbsolute();
    ax = a.position[0];
    ay = a.position[1];
    bx = b.position[0];
    by = b.position[1];
}

bool KC_BASESLIDER::isNear(float x, float y) const
{
    float ax, ay, bx, by;
    worldEnds(ax, ay, bx, by);
    const float ab = distance(ax, ay, bx, by);
    // The pointer is near when its distances to the two ends add up to at most 5% more than the
    // track length, an ellipse with the ends as foci. With ends 100 apart, a point 15 off the
    // middle gives about 104.4, which is within 105. A track of no length accepts only its end
    // point.
    return distance(x, y, ax, ay) + distance(x, y, bx, by) - ab <= 0.05f * ab;
}

bool KC_BASESLIDER::isOver(Part part, float x, float y) const
{
    return hitTestHotSpot(&hotSpots[part], x, y);
}

void KC_BASESLIDER::dragTo(float x, float y)
{
    float ax, ay, bx, by;
    worldEnds(ax, ay, bx, by);
    const float length = distance(ax, ay, bx, by);
    // The pointer's offset projected on the track direction (in world space,
    // where the ends are); behind the start counts as the start.
    float along = 0.0f;
    if (length > 0.0f) {
        // The dot product with the unnormalised end-to-end vector, divided by its length, gives
        // the distance along the track, which is then kept within 0..length.
        along = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length;
        along = std::clamp(along, 0.0f, length);
    }
    const float share = length > 0.0f ? along / length : 0.0f;
    // Minimum 0, maximum 100, step 5 and share 0.37 give floor 37, minus 37 mod 5, which is 35.
    float v = std::floor(minimum + share * (maximum - minimum));
    // A step of 0 has nothing to round to.
    if (step != 0.0f)
        v -= std::fmod(v, step);
    // The runner stands at the projection, in the track's own space.
    putRunner(share * trackLength());
    // Values within one step of an end snap to it: with maximum 100 and step 5, a value of 96
    // becomes 100 with the runner at the end, and with minimum 0 a value of 4 becomes 0. The value
    // is written directly, so no value-changed callback runs during the drag.
    if (v > maximum - step) {
        v = maximum;
        putRunner(trackLength());
    } else if (v < minimum + step) {
        v = minimum;
        putRunner(0.0f);
    }
    value = v;
}

int32_t KC_BASESLIDER::hover(Part part, float x, float y)
{
    const bool over = isOver(part, x, y);
    // Only IDLE to OVER and OVER to IDLE are hover changes; a PRESSED part reports nothing here.
    if (states[part] == IDLE && over) {
        setState(part, OVER);
        return GUI_ENTERED;
    }
    if (states[part] == OVER && !over) {
        setState(part, IDLE);
        dragging = false;
        return GUI_LEFT;
    }
    return GUI_NONE;
}

KC_GUI_EVENT* KC_BASESLIDER::onMouseMove()
{
    event.code = GUI_NONE;
    const float x = guiPointerX(), y = guiPointerY();
    hot = isNear(x, y);
    if (hot) {
        // The first part whose hover changes ends this move, so the runner is dragged only on a
        // move where no part entered or left.
        for (Part part : {MINUS, PLUS, RUNNER}) {
            event.code = hover(part, x, y);
            if (event.code != GUI_NONE)
                return report();
        }
        if (states[RUNNER] == PRESSED && dragging) {
            const float before = value;
            dragTo(x, y);
            if (value != before)
                event.code = GUI_CHANGED;
        }
    } else if (states[RUNNER] == PRESSED) {
        // Leaving the slider ends the drag; the runner returns to the value.
        dragging = false;
        setState(RUNNER, OVER);
        // setValue puts the runner back at the value's place, which dragTo may have left at the
        // pointer's projection, and runs the value-changed callback.
        setValue(value);
        event.code = GUI_CHANGED;
    }
    return report();
}

KC_GUI_EVENT* KC_BASESLIDER::onKeyDown()
{
    event.code = GUI_NONE;
    // Only a part already OVER can be pressed, and the walk stops at the first one.
    if (hot && input::leftWentDown()) {
        for (Part part : {MINUS, PLUS, RUNNER}) {
            if (states[part] == OVER) {
                setState(part, PRESSED);
                event.code = GUI_PRESSED;
                dragging = true;
                break;
            }
        }
    }
    fireCallback(onPressed);
    return report();
}

KC_GUI_EVENT* KC_BASESLIDER::onKeyUp()
{
    event.code = GUI_NONE;
    if (input::leftReleased()) {
        if (states[MINUS] == PRESSED) {
            // The step goes through setValue, so it is clamped: value 3, step 5 and minimum 0 give
            // 0.
            setValue(value - step);
            setState(MINUS, OVER);
            event.code = GUI_CHANGED;
        } else if (states[PLUS] == PRESSED) {
            setValue(value + step);
            setState(PLUS, OVER);
            event.code = GUI_CHANGED;
        } else if (states[RUNNER] == PRESSED) {
            setValue(value);
            setState(RUNNER, OVER);
            event.code = GUI_CHANGED;
        }
        if (event.code != GUI_NONE)
            dragging = false;
    }
    fireCallback(onClicked);
    return report();
}

KC_GUI_EVENT* KC_BASESLIDER::update()
{
    event.code = GUI_NONE;
    const float x = guiPointerX(), y = guiPointerY();
    // Away from the track update returns null and every part keeps its state, so a part left OVER
    // stays OVER until the pointer comes near again.
    if (!isNear(x, y))
        return nullptr;
    for (Part part : {MINUS, PLUS, RUNNER}) {
        const bool over = isOver(part, x, y);
        const int32_t s = states[part];
        const bool othersIdle = states[PLUS] == IDLE && states[RUNNER] == IDLE;
        // The minus button turns OVER only while the plus button and the runner are IDLE; the
        // other two parts have no such condition.
        if (s == IDLE && over && (part != MINUS || othersIdle)) {
            setState(part, OVER);
            event.code = GUI_ENTERED;
        } else if (s == OVER && !over) {
            setState(part, IDLE);
            dragging = false;
            event.code = GUI_LEFT;
        } else if (s == OVER && input::leftWentDown()) {
            setState(part, PRESSED);
            dragging = true;
            event.code = GUI_PRESSED;
        } else if (s == PRESSED && part != RUNNER && input::leftReleased()) {
            // A button released off its hot spot does not step the value and only returns to OVER.
            if (over) {
                setValue(part == MINUS ? value - step : value + step);
                event.code = GUI_CHANGED;
            }
            setState(part, OVER);
        } else if (s == PRESSED && part == RUNNER && dragging) {
            dragTo(x, y);
            event.code = GUI_CHANGED;
        }
        // One event per frame: the first part that changes stops the walk, so the parts after it
        // are checked only on the next frame.
        if (event.code != GUI_NONE)
            break;
    }
    return report();
}

} // namespace KEV
