/*
 * The reset button has three looks, each reached by a fade in bots: idle at the begin colour,
 * active at the mid colour once a stroke's first cell is announced, and highlighted at the end
 * colour while the pointer is over it during a stroke. A release while highlighted tells the
 * delegates kResetSelection and returns the button to idle. A release over the idle button opens
 * the feedback window. That window's answer callback carries the serial in its context pointer, so
 * an answer after destruction reaches nothing.
 */
#include "game/play/gcControl_ButtonResetSelection.h"

#include <cstdint>

#include <pugixml.hpp>

#include "engine/core/XmlValues.h"
#include "engine/base/KCInput.h"
#include "engine/ui/KCWindowManager.h"
#include "game/play/gcBoardEvent.h"

gcControl_ButtonResetSelection::gcControl_ButtonResetSelection(const gcControlLinks& links_)
    : gcControl_Base(kName, links_)
{
    // This listener is the only place that makes the button active.
    listen(STROKE_FIRST_CELL,
           KEV::makeCallback<&gcControl_ButtonResetSelection::onStrokeStarted>(this));
    hangUnderLayout(sprite);
}

gcControl_ButtonResetSelection::~gcControl_ButtonResetSelection()
{
    bots.clear();
}

bool gcControl_ButtonResetSelection::load(const KCPropertyMap& documents)
{
    LayoutDocument document(documents, kEntry);
    return loadLayout(document.root());
}

bool gcControl_ButtonResetSelection::loadLayout(const pugi::xml_node& node)
{
    loadBackground(node);
    time = attributeFloat(node.attribute("time"), time);
    beginColor = attributeColor(node.attribute("begin_color"), beginColor);
    midColor = attributeColor(node.attribute("mid_color"), midColor);
    endColor = attributeColor(node.attribute("end_color"), endColor);
    // A failed sprite load leaves the button undrawn and ignoring the pointer.
    hasSprite = sprite.load(node.child("sprite"));
    hangUnderLayout(sprite);
    return true;
}

void gcControl_ButtonResetSelection::draw()
{
    if (!hasSprite || !visible)
        return;
    drawBackground();
    sprite.draw();
}

int gcControl_ButtonResetSelection::update()
{
    bots.update();
    return 0;
}

int gcControl_ButtonResetSelection::onMouseMove()
{
    // The highlight follows the pointer only during a stroke and while unblocked.
    if (hasSprite && active && !blocked)
        setHighlighted(sprite.hitTest());
    return 0;
}

int gcControl_ButtonResetSelection::onMouseUp(int32_t button)
{
    if (!hasSprite || blocked)
        return 0;
    if (!active) {
        if (sprite.hitTest()) {
            // The serial is packed into the void* context; onFeedbackWindowAnswer unpacks it.
            if (KCWindow* window = openWindow(kWindow))
                window->buttonCallback.set(reinterpret_cast<void*>(static_cast<intptr_t>(serial())),
                                           &gcControl_ButtonResetSelection::onFeedbackWindowAnswer);
        }
        return 0;
    }
    // highlighted can only be set while active, because onMouseMove checks active first.
    if (highlighted) {
        resetSelection();
        return kTaken;
    }
    // A mouse button released anywhere else opens the stroke (or drops it):
    // it is over. A key let go meanwhile leaves the stroke running.
    if (button == KCKey::LeftButton || button == KCKey::RightButton)
        becomeIdle();
    return 0;
}

void gcControl_ButtonResetSelection::show()
{
    if (shown)
        return;
    gcControl_Base::show();
    sprite.acquireTexture();
    // The button starts at the begin colour directly, without a fade.
    sprite.setColor(beginColor);
}

void gcControl_ButtonResetSelection::hide()
{
    gcControl_Base::hide();
    sprite.releaseTexture();
}

int gcControl_ButtonResetSelection::onCommand(const std::vector<std::string>& parts)
{
    // "reset" needs two parts and "focus" needs three, as in "reset_selection::focus::1"; anything
    // else falls through to the base verbs.
    if (parts.size() >= 2 && parts[0] == name) {
        if (parts[1] == "reset") {
            resetSelection();
            return 1;
        }
        if (parts[1] == "focus" && parts.size() >= 3) {
            setHighlighted(gcCommandFlag(parts[2]));
            return 1;
        }
    }
    return gcControl_Base::onCommand(parts);
}

void gcControl_ButtonResetSelection::onStrokeStarted(gcElement*, GEElement::Type)
{
    if (!hasSprite)
        return;
    // A new mid-colour fade is added even when the button is already active.
    addFade(bots, sprite, midColor, time);
    active = true;
}

void gcControl_ButtonResetSelection::setHighlighted(bool value)
{
    // An unchanged value adds no fade, so repeated mouse moves over the button do not pile up
    // animators.
    if (value == highlighted)
        return;
    highlighted = value;
    addFade(bots, sprite, highlighted ? endColor : midColor, time);
}

void gcControl_ButtonResetSelection::resetSelection()
{
    const int32_t self = serial();
    notifyDelegates(kResetSelection);
    // A delegate may have ended this control.
    if (fromSerial(self) == this)
        becomeIdle();
}

void gcControl_ButtonResetSelection::becomeIdle()
{
    addFade(bots, sprite, beginColor, time);
    active = false;
    highlighted = false;
}

void gcControl_ButtonResetSelection::onFeedbackWindowAnswer(void* context, int32_t)
{
    // This reverses the packing done in onMouseUp.
    const auto serial = static_cast<int32_t>(reinterpret_cast<intptr_t>(context));
    if (auto* control = dynamic_cast<gcControl_ButtonResetSelection*>(fromSerial(serial)))
        control->onFeedbackAnswer();
}

void gcControl_ButtonResetSelection::onFeedbackAnswer()
{
    if (!links.windows)
        return;
    // Only a shown window is hidden; its callback is cleared so later answers no longer come here.
    if (KCWindow* window = links.windows->findShown(kWindow)) {
        window->hide();
        window->buttonCallback.clear();
    }
}
