#include "engine/ui/KC_GUI_OBJECT.h"
#include "engine/base/KCRedraw.h"

#include <cmath>

#include "engine/base/KCInput.h"

namespace KEV {

namespace {

bool takesFocus(int32_t code)
{
    return code == GUI_FOCUS || code == GUI_PRESSED || code == GUI_CLICKED ||
           code == GUI_KEEPS_FOCUS;
}

// A report that the pointer came onto or went off a widget says only where
// the pointer is. Every widget must learn that from the same move: a widget
// later in the tree that the pointer left in one jump, while an earlier one
// reported its own coming or going, would keep its hover state (and show it)
// with the pointer elsewhere, and one the pointer jumped onto would not be
// ready for the press.
bool onlyTellsWhereThePointerIs(int32_t code)
{
    return code == GUI_ENTERED || code == GUI_LEFT;
}

// Offers a pass to `count` widgets in order through `ask`: the first answer
// ends it, save that a move goes on past where-the-pointer-is answers; the
// first of those stands unless a later widget answers more than that.
// `taker` is the index of the widget whose answer is returned.
template <class Ask>
KC_GUI_EVENT* firstAnswer(size_t count, bool move, Ask ask, size_t& taker)
{
    KC_GUI_EVENT* result = nullptr;
    for (size_t i = 0; i < count; ++i) {
        KC_GUI_EVENT* answer = ask(i);
        if (!answer)
            continue;
        const bool goOn = move && onlyTellsWhereThePointerIs(answer->code);
        if (!result || !goOn) {
            result = answer;
            taker = i;
        }
        if (!goOn)
            break;
    }
    return result;
}

} // namespace

bool hitTestHotSpot(const KC_GUI_HOTSPOT* hotSpot, float x, float y)
{
    if (!hotSpot || !hotSpot->transform)
        return false;
    if (hotSpot->kind != KC_GUI_HOTSPOT::CIRCLE && hotSpot->kind != KC_GUI_HOTSPOT::RECTANGLE)
        return false;
    const KS_TRANSFORM3_AUTO world = hotSpot->transform->getAbsolute();
    const float px = world.position[0], py = world.position[1];
    if (hotSpot->kind == KC_GUI_HOTSPOT::CIRCLE) {
        const float r = hotSpot->width;
        if (std::fabs(x - px) > r || std::fabs(y - py) > r)
            return false;
        const float dx = x - px, dy = y - py;
        return std::sqrt(dx * dx + dy * dy) < r;
    }
    const float sx = world.scale[0], sy = world.scale[1];
    const float w = hotSpot->width * sx, h = hotSpot->height * sy;
    // The point in the rectangle's frame: turned back about the position,
    // then measured from the rectangle's corner (the hot spot is the point of
    // the rectangle that sits at the position).
    float dx = 0.0f;
    float dy = 0.0f;
    KS_TRANSFORM3_AUTO::offsetInAxes(x, y, world, dx, dy);
    const float u = dx + world.hotspot[0] * sx;
    const float v = dy + world.hotspot[1] * sy;
    return 0.0f < u && u < w && 0.0f < v && v < h;
}

KC_GUI_OBJECT::KC_GUI_OBJECT(int32_t id) : transform(std::make_unique<KS_TRANSFORM3_AUTO>())
{
    event.id = id;
}

KC_GUI_OBJECT::~KC_GUI_OBJECT() = default;

KC_GUI_EVENT* KC_GUI_OBJECT::update()
{
    return nullptr;
}

void KC_GUI_OBJECT::draw() {}

KC_GUI_EVENT* KC_GUI_OBJECT::onKeyUp()
{
    return nullptr;
}

KC_GUI_EVENT* KC_GUI_OBJECT::onKeyDown()
{
    return nullptr;
}

KC_GUI_EVENT* KC_GUI_OBJECT::onMouseMove()
{
    return nullptr;
}

float KC_GUI_OBJECT::width() const
{
    return 0.0f;
}

float KC_GUI_OBJECT::height() const
{
    return 0.0f;
}

int32_t KC_GUI_OBJECT::groupKey() const
{
    return 0;
}

void KC_GUI_OBJECT::setPosition(float x, float y, float z)
{
    if (transform->position[0] != x || transform->position[1] != y || transform->position[2] != z)
        requestRedraw();
    transform->position[0] = x;
    transform->position[1] = y;
    transform->position[2] = z;
}

void KC_GUI_OBJECT::setSize(int32_t, int32_t) {}

void KC_GUI_OBJECT::setEnabled(bool on)
{
    if (enabled != on)
        requestRedraw();
    enabled = on;
    for (auto& child : children)
        child->setEnabled(on);
}

void KC_GUI_OBJECT::acquireTextures() {}

void KC_GUI_OBJECT::releaseTextures() {}

void KC_GUI_OBJECT::onAlphaChanged(float) {}

KC_GUI_EVENT* KC_GUI_OBJECT::report()
{
    return event.code != GUI_NONE ? &event : nullptr;
}

KC_GUI_EVENT* KC_GUI_OBJECT::report(int32_t code)
{
    event.code = code;
    return report();
}

KC_GUI_EVENT* KC_GUI_OBJECT::dispatch(Pass pass)
{
    if (!enabled)
        return nullptr;
    if (pass == Pass::Move && g_input) {
        pointerX = input::mouseX();
        pointerY = input::mouseY();
    }
    size_t taker = 0;
    KC_GUI_EVENT* result = firstAnswer(
        children.size(), pass == Pass::Move, [&](size_t i) { return children[i]->dispatch(pass); }, taker);
    if (!result) {
        switch (pass) {
        case Pass::Update:
            return update();
        case Pass::KeyUp:
            return onKeyUp();
        case Pass::KeyDown:
            return onKeyDown();
        case Pass::Move:
            return onMouseMove();
        }
        return nullptr;
    }
    if (takesFocus(result->code)) {
        hot = true;
        // The update pass has not reached the later children yet this time.
        const size_t end = pass == Pass::Update ? taker : children.size();
        for (size_t i = 0; i < end; ++i)
            if (i != taker)
                children[i]->setHot(false);
    }
    return result;
}

KC_GUI_EVENT* KC_GUI_OBJECT::updateTree()
{
    return dispatch(Pass::Update);
}

KC_GUI_EVENT* KC_GUI_OBJECT::dispatchPointerRelease()
{
    return dispatch(Pass::KeyUp);
}

KC_GUI_EVENT* KC_GUI_OBJECT::dispatchPointerPress()
{
    return dispatch(Pass::KeyDown);
}

KC_GUI_EVENT* KC_GUI_OBJECT::dispatchPointerMove()
{
    return dispatch(Pass::Move);
}

KC_GUI_EVENT* KC_GUI_OBJECT::dispatchPointerMove(std::initializer_list<KC_GUI_OBJECT*> widgets)
{
    size_t taker = 0;
    return firstAnswer(
        widgets.size(), true, [&](size_t i) { return widgets.begin()[i]->dispatchPointerMove(); }, taker);
}

void KC_GUI_OBJECT::drawTree()
{
    if (!visible)
        return;
    draw();
    for (auto& child : children)
        child->drawTree();
}

void KC_GUI_OBJECT::setVisible(bool on)
{
    if (visible != on)
        requestRedraw();
    visible = on;
    for (auto& child : children)
        child->setVisible(on);
}

void KC_GUI_OBJECT::setAlpha(float value)
{
    if (alpha != value)
        requestRedraw();
    alpha = value;
    for (auto& child : children)
        child->setAlpha(value);
    onAlphaChanged(value);
}

void KC_GUI_OBJECT::setHot(bool on)
{
    if (hot != on)
        requestRedraw();
    hot = on;
    for (auto& child : children)
        child->setHot(on);
}

KC_GUI_OBJECT* KC_GUI_OBJECT::findChild(int32_t wanted) const
{
    for (const auto& child : children) {
        if (child->id() == wanted)
            return child.get();
        if (KC_GUI_OBJECT* found = child->findChild(wanted))
            return found;
    }
    return nullptr;
}

void KC_GUI_OBJECT::acquireTexturesTree()
{
    acquireTextures();
    for (auto& child : children)
        child->acquireTexturesTree();
}

void KC_GUI_OBJECT::releaseTexturesTree()
{
    releaseTextures();
    for (auto& child : children)
        child->releaseTexturesTree();
}

KC_GUI_OBJECT* KC_GUI_OBJECT::attach(std::unique_ptr<KC_GUI_OBJECT> child)
{
    if (!child)
        return nullptr;
    child->parent = this;
    child->owner = owner;
    child->transform->parent = transform.get();
    children.push_back(std::move(child));
    return children.back().get();
}

} // namespace KEV
