#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/KS_TRANSFORM3_AUTO.h"

namespace KEV {

class KC_GUI_OBJECT;

// Event codes a widget reports through its {id, code} pair.
enum : int32_t {
    GUI_NONE = 0,
    GUI_FOCUS = 2,         // focus-taking, reserved by the dispatch
    GUI_ENTERED = 3,       // the pointer entered the hot spot
    GUI_LEFT = 4,          // the pointer left the hot spot
    GUI_PRESSED = 7,       // the left button went down over the widget
    GUI_CLICKED = 8,       // released over a widget that had been pressed
    GUI_DRAGGED = 9,       // the widget or its runner followed the pointer
    GUI_CHANGED = 10,      // value or text changed
    GUI_KEEPS_FOCUS = 11,  // a line being edited keeps the focus
};

// Widget kinds stored by the constructors.
enum : int32_t {
    GUI_KIND_OBJECT = 0,
    GUI_KIND_BUTTON5 = 1,
    GUI_KIND_CHECKBOX5 = 2,
    GUI_KIND_LINEBOX = 4,
    GUI_KIND_PROGRESS_BAR = 5,
    GUI_KIND_PANEL = 7,
    GUI_KIND_IMAGE = 9,
    GUI_KIND_SLIDER13 = 11,
    GUI_KIND_WLABEL = 13,
    GUI_KIND_LISTBOX = 14,
    GUI_KIND_PANEL9 = 15,
    GUI_KIND_CHECKBOX_IOS = 16,
};

// What a widget reports: the address of this pair inside the widget; no
// event is a null result.
struct KC_GUI_EVENT {
    int32_t id = 0;
    int32_t code = 0;
};

// An optional callback of a widget: the widget it belongs to, the script
// text the layout gave it, and a plain function taking the context first.
// A record without a function is not called.
struct KC_GUI_CALLBACK {
    KC_GUI_OBJECT* widget = nullptr;
    std::string text;
    void* context = nullptr;
    void (*fn)(void* context, KC_GUI_OBJECT* widget) = nullptr;

    void call() const
    {
        if (fn)
            fn(context, widget);
    }
};

// Calls an optional callback record.
inline void fireCallback(const std::unique_ptr<KC_GUI_CALLBACK>& callback)
{
    if (callback)
        callback->call();
}

// The area a widget answers the pointer in, placed by a transform's world
// values: kind 0 none, 1 circle (radius = width), 2 rectangle in the
// transform's own frame (rotation and scale applied).
struct KC_GUI_HOTSPOT {
    enum : int32_t { NONE = 0, CIRCLE = 1, RECTANGLE = 2 };

    int32_t kind = NONE;
    float width = 0.0f;
    float height = 0.0f;
    const KS_TRANSFORM3_AUTO* transform = nullptr;
};

// The shared hit test of a point (game pixels) against a hot spot.
bool hitTestHotSpot(const KC_GUI_HOTSPOT* hotSpot, float x, float y);

// The pointer as the widgets see it: the input state's position, save while
// a KC_GUI_POINTER_SCOPE shuts it out of a pass. Then it lies far off every
// widget, so hover checks find it outside and hover states go.
float guiPointerX();
float guiPointerY();

// For its lifetime, the passes run within it reach widgets that the pointer
// is over (seen) or, behind a modal window, widgets it is over for none of
// them whatever its position. Scopes nest: a pass for a window in front,
// run from inside one for a window behind, sees the pointer again.
class KC_GUI_POINTER_SCOPE {
public:
    explicit KC_GUI_POINTER_SCOPE(bool seen);
    ~KC_GUI_POINTER_SCOPE();
    KC_GUI_POINTER_SCOPE(const KC_GUI_POINTER_SCOPE&) = delete;
    KC_GUI_POINTER_SCOPE& operator=(const KC_GUI_POINTER_SCOPE&) = delete;

private:
    bool m_before;
};

// A report that the pointer came onto or went off a widget (or a window)
// says only where the pointer is: a move goes on past it to the widgets and
// windows after it, so that each learns where the pointer is from the same move.
inline bool onlyTellsWhereThePointerIs(int32_t code)
{
    return code == GUI_ENTERED || code == GUI_LEFT;
}

// The answer of a pass offered to receivers one after another (the children
// of a widget, widgets side by side, the windows of a stack): the first
// answer ends the pass, save that a move goes on past where-the-pointer-is
// answers; the first of those stands unless a later receiver answers more
// than that. The caller offers each receiver's answer in order and stops
// when told, or earlier for a receiver that nothing behind may see past (a
// modal window).
class KC_GUI_FIRST_ANSWER {
public:
    explicit KC_GUI_FIRST_ANSWER(bool move) : m_move(move) {}

    // The next receiver's answer (null for none); false when the pass ends with it.
    bool offer(KC_GUI_EVENT* answer)
    {
        const size_t receiver = m_offered++;
        if (!answer)
            return true;
        const bool goOn = m_move && onlyTellsWhereThePointerIs(answer->code);
        if (!m_answer || !goOn) {
            m_answer = answer;
            m_taker = receiver;
        }
        return goOn;
    }

    // The answer that stands, or null.
    KC_GUI_EVENT* answer() const { return m_answer; }
    // The place, in the order of the offers, of the receiver that gave it.
    size_t taker() const { return m_taker; }

private:
    bool m_move;
    size_t m_offered = 0;
    KC_GUI_EVENT* m_answer = nullptr;
    size_t m_taker = 0;
};

// The base of every widget. Widgets form a tree: each owns its children, in
// attachment order, which is the order of update, draw, dispatch and search.
//
// Widgets read the input state (g_input) themselves: the key and pointer
// handlers take no arguments. The owner of a tree calls dispatchPointerPress
// on a key or button press, dispatchPointerRelease on its release,
// dispatchPointerMove on a pointer move and updateTree once per frame; the
// returned pair (or null) tells which widget took the input and how.
class KC_GUI_OBJECT {
public:
    explicit KC_GUI_OBJECT(int32_t id);
    virtual ~KC_GUI_OBJECT();
    KC_GUI_OBJECT(const KC_GUI_OBJECT&) = delete;
    KC_GUI_OBJECT& operator=(const KC_GUI_OBJECT&) = delete;

    // ---- virtual operations (the base does nothing / answers null or 0) ----
    virtual KC_GUI_EVENT* update();
    virtual void draw();
    virtual KC_GUI_EVENT* onKeyUp();
    virtual KC_GUI_EVENT* onKeyDown();
    virtual KC_GUI_EVENT* onMouseMove();
    virtual float width() const;
    virtual float height() const;
    // Widgets with equal keys are drawn next to each other by the container.
    virtual int32_t groupKey() const;
    // Writes the three position words of the transform.
    virtual void setPosition(float x, float y, float z);
    virtual void setSize(int32_t width, int32_t height);
    // The enabled flag of this widget and, through the same call, its children.
    virtual void setEnabled(bool enabled);
    virtual void acquireTextures();
    virtual void releaseTextures();
    virtual void onAlphaChanged(float alpha);

    // ---- tree operations --------------------------------------------------------
    KC_GUI_EVENT* updateTree();
    KC_GUI_EVENT* dispatchPointerRelease();
    KC_GUI_EVENT* dispatchPointerPress();
    KC_GUI_EVENT* dispatchPointerMove();
    // A move offered to widgets side by side, as a parent offers it to its
    // children; for widgets held outside a children list.
    static KC_GUI_EVENT* dispatchPointerMove(std::initializer_list<KC_GUI_OBJECT*> widgets);
    // Own draw, then each child's subtree; an invisible widget draws nothing
    // of its subtree.
    void drawTree();
    void setVisible(bool visible);
    // Stores the alpha here and in every descendant; each descendant's
    // onAlphaChanged runs before its parent's.
    void setAlpha(float alpha);
    void setHot(bool hot);
    // Depth first over the descendants (never this widget); the first match.
    KC_GUI_OBJECT* findChild(int32_t id) const;
    void acquireTexturesTree();
    void releaseTexturesTree();

    // Takes ownership of a child: its parent and owner word are set, its
    // transform hangs under this widget's, and it goes to the back of the
    // children. A null child is ignored. Returns the child.
    KC_GUI_OBJECT* attach(std::unique_ptr<KC_GUI_OBJECT> child);

    int32_t id() const { return event.id; }

    // {id, event code}: reported by address.
    KC_GUI_EVENT event;
    // Copied from the parent on attachment; the widget never reads it.
    void* owner = nullptr;
    KC_GUI_OBJECT* parent = nullptr;
    std::vector<std::unique_ptr<KC_GUI_OBJECT>> children;
    std::unique_ptr<KC_GUI_CALLBACK> onPointerEntered;
    std::unique_ptr<KC_GUI_CALLBACK> onPointerLeft;
    std::unique_ptr<KC_GUI_CALLBACK> onPressed;
    std::unique_ptr<KC_GUI_CALLBACK> onClicked;
    int32_t kind = GUI_KIND_OBJECT;
    bool visible = true;
    bool enabled = true;
    bool hot = false;
    std::unique_ptr<KS_TRANSFORM3_AUTO> transform;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    float alpha = 1.0f;

protected:
    // The pair when the event code is not 0, else null.
    KC_GUI_EVENT* report();
    // Sets the code and reports it.
    KC_GUI_EVENT* report(int32_t code);

private:
    enum class Pass { Update, KeyUp, KeyDown, Move };
    KC_GUI_EVENT* dispatch(Pass pass);
    // The focus moves to a widget that took a move: every other branch lets
    // go of it, save the widgets the same move found the pointer on.
    void loseFocusBut(uint32_t move);

    // The widget reported the pointer's coming and was ready (hot) for it,
    // and no move of its own since has reported the pointer's leaving or
    // found it no longer ready: the pointer is on it.
    bool m_pointerOn = false;
    // The number of the last move whose own handler found the pointer on
    // the widget: the focus another widget takes in that move leaves it
    // ready for the press that follows.
    uint32_t m_pointerOnInMove = 0;
};

} // namespace KEV
