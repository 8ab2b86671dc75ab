/*
 * The pause button wraps a BUTTON5 widget loaded from its layout and forwards pointer events to
 * it. A release the widget accepts plays the click sound and opens the menu window. Its mouse
 * handlers never look at the blocked flag.
 */
#include "game/play/gcControl_ButtonPause.h"

#include <pugixml.hpp>

#include "engine/ui/GuiFactory.h"

std::unique_ptr<KEV::KC_GUI_BUTTON5> gcLoadHudButton(const pugi::xml_node& node,
                                                     KEV::KS_TRANSFORM3_AUTO& layout)
{
    const pugi::xml_node element = node.child("BUTTON5");
    if (!element)
        return nullptr;
    // The factory may build another widget type; only a BUTTON5 is kept, and any other widget is
    // destroyed when widget leaves scope.
    std::unique_ptr<KEV::KC_GUI_OBJECT> widget = KEV::createGuiObject(element);
    auto* button = dynamic_cast<KEV::KC_GUI_BUTTON5*>(widget.get());
    if (!button)
        return nullptr;
    // Ownership moves from widget to the returned pointer, so the button has exactly one owner.
    widget.release();
    button->transform->parent = &layout;
    return std::unique_ptr<KEV::KC_GUI_BUTTON5>(button);
}

gcControl_ButtonPause::gcControl_ButtonPause(const gcControlLinks& links_)
    : gcControl_Base(kName, links_)
{
}

bool gcControl_ButtonPause::load(const KCPropertyMap& documents)
{
    LayoutDocument document(documents, kEntry);
    return loadLayout(document.root());
}

bool gcControl_ButtonPause::loadLayout(const pugi::xml_node& node)
{
    loadBackground(node);
    button = gcLoadHudButton(node, layout);
    // The load fails only when no usable button was made.
    return button != nullptr;
}

void gcControl_ButtonPause::draw()
{
    if (!visible)
        return;
    drawBackground();
    if (button)
        button->drawTree();
}

int gcControl_ButtonPause::update()
{
    if (button)
        button->updateTree();
    return 0;
}

int gcControl_ButtonPause::onMouseMove()
{
    if (button)
        button->dispatchPointerMove();
    return 0;
}

int gcControl_ButtonPause::onMouseDown(int32_t)
{
    // The press counts as taken only when the widget accepts it.
    return button && button->dispatchPointerPress() ? kTaken : 0;
}

int gcControl_ButtonPause::onMouseUp(int32_t)
{
    if (!button || !button->dispatchPointerRelease())
        return 0;
    playSound(kSound);
    // The release counts as taken whether or not the window opened.
    openWindow(kWindow);
    return kTaken;
}

void gcControl_ButtonPause::show()
{
    if (shown)
        return;
    gcControl_Base::show();
    if (button)
        button->acquireTexturesTree();
}

void gcControl_ButtonPause::hide()
{
    gcControl_Base::hide();
    if (button)
        button->releaseTexturesTree();
}
