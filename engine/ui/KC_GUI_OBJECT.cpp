#include "engine/ui/KC_GUI_OBJECT.h"
#include "engine/base/KCRedraw.h"

#include <cmath>
#include <optional>

#include "engine/base/KCInput.h"

namespace KEV {

namespace {

bool takesFocus(int32_t code)
{
    return code == GUI_FOCUS || code == GUI_PRESSED || code == GUI_CLICKED ||
           code == GUI_KEEPS_FOCUS;
}

// The state below is shared by every widget tree of the process and has no
// lock: only the passes over a tree (input, update) and the scopes around
// them read or write it, and those run on the main thread alone. The loading
// thread builds trees and gives them their textures but runs no pass over
// them, and the main thread touches the windows it loads only once it has
// finished, so no other thread ever meets this state.

// Whether the passes running now see the pointer (KC_GUI_POINTER_SCOPE).
bool s_pointerSeen = true;
// Far off every widget: where the pointer is for widgets that do not see it.
constexpr float kNowhere = -1.0e9f;

// Moves are numbered, one number for a whole move however deep it goes, so
// that the focus rule can tell what a widget's own handler found in this
// very move.
uint32_t s_move = 0;
int s_moveDepth = 0;

class MoveNumber {
public:
    MoveNumber()
    {
        if (s_moveDepth++ == 0 && ++s_move == 0)
            ++s_move;
    }
    ~MoveNumber() { --s_moveDepth; }
    MoveNumber(const MoveNumber&) = delete;
    MoveNumber& operator=(const MoveNumber&) = delete;
};

} // namespace

float guiPointerX()
{
    return s_pointerSeen ? input::mouseX() : kNowhere;
}

float guiPointerY()
{
    return s_pointerSeen ? input::mouseY() : kNowhere;
}

KC_GUI_POINTER_SCOPE::KC_GUI_POINTER_SCOPE(bool seen) : m_before(s_pointerSeen)
{
    s_pointerSeen = seen;
}

KC_GUI_POINTER_SCOPE::~KC_GUI_POINTER_SCOPE()
{
    s_pointerSeen = m_before;
}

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
    setShown(enabled, on);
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
    const bool move = pass == Pass::Move;
    std::optional<MoveNumber> number;
    if (move) {
        number.emplace();
        if (g_input) {
            pointerX = guiPointerX();
            pointerY = guiPointerY();
        }
    }
    KC_GUI_FIRST_ANSWER answer(move);
    for (size_t i = 0; i < children.size(); ++i)
        if (!answer.offer(children[i]->dispatch(pass)))
            break;
    KC_GUI_EVENT* result = answer.answer();
    if (!result) {
        switch (pass) {
        case Pass::Update:
            return update();
        case Pass::KeyUp:
            return onKeyUp();
        case Pass::KeyDown:
            return onKeyDown();
        case Pass::Move: {
            KC_GUI_EVENT* own = onMouseMove();
            // A widget says the pointer came once, or only now and then,
            // while it stays on it; it stays ready till it says it left.
            const int32_t code = own ? own->code : GUI_NONE;
            m_pointerOn = hot && (code == GUI_ENTERED || (m_pointerOn && code != GUI_LEFT));
            if (m_pointerOn)
                m_pointerOnInMove = s_move;
            return own;
        }
        }
        return nullptr;
    }
    if (takesFocus(result->code)) {
        hot = true;
        // The update pass has not reached the later children yet this time.
        const size_t taker = answer.taker();
        const size_t end = pass == Pass::Update ? taker : children.size();
        for (size_t i = 0; i < end; ++i) {
            if (i == taker)
                continue;
            if (move)
                children[i]->loseFocusBut(s_move);
            else
                children[i]->setHot(false);
        }
    }
    return result;
}

void KC_GUI_OBJECT::loseFocusBut(uint32_t thisMove)
{
    if (m_pointerOnInMove != thisMove) {
        if (hot)
            requestRedraw();
        hot = false;
    }
    for (auto& child : children)
        child->loseFocusBut(thisMove);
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
    KC_GUI_FIRST_ANSWER answer(true);
    for (KC_GUI_OBJECT* widget : widgets)
        if (!answer.offer(widget->dispatchPointerMove()))
            break;
    return answer.answer();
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
    setShown(visible, on);
    for (auto& child : children)
        child->setVisible(on);
}

void KC_GUI_OBJECT::setAlpha(float value)
{
    setShown(alpha, value);
    for (auto& child : children)
        child->setAlpha(value);
    onAlphaChanged(value);
}

void KC_GUI_OBJECT::setHot(bool on)
{
    setShown(hot, on);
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
