/*
 * The store button appears only while no hints are left, the opposite of the hint button. It is
 * not drawn while hintCount is positive, slides in at a count of 0 and slides out at a positive
 * count. Its BUTTON5 comes from gcLoadHudButton. A press the widget accepts plays the sound and
 * opens the store window.
 */
#include "game/play/gcControl_ButtonStore.h"

#include <pugixml.hpp>

#include "engine/core/XmlValues.h"
#include "game/play/gcControl_ButtonPause.h"

gcControl_ButtonStore::gcControl_ButtonStore(const gcControlLinks& links_)
    : gcControl_Base(kName, links_)
{
}

gcControl_ButtonStore::~gcControl_ButtonStore()
{
    bots.clear();
}

bool gcControl_ButtonStore::load(const KCPropertyMap& documents)
{
    LayoutDocument document(documents, kEntry);
    return loadLayout(document.root());
}

bool gcControl_ButtonStore::loadLayout(const pugi::xml_node& node)
{
    loadBackground(node);
    speed = attributeFloat(node.attribute("speed"), speed);
    delay = attributeFloat(node.attribute("delay"), delay);
    // The old animators are dropped before the button they move is replaced.
    bots.clear();
    button = gcLoadHudButton(node, layout);
    if (!button)
        return false;
    // Both positions start at the loaded position; show moves hiddenPosition down.
    for (int i = 0; i < 2; ++i)
        shownPosition[i] = hiddenPosition[i] = button->transform->position[i];
    return true;
}

void gcControl_ButtonStore::draw()
{
    if (!visible || hintCount > 0)
        return;
    drawBackground();
    if (button)
        button->drawTree();
}

int gcControl_ButtonStore::update()
{
    bots.update();
    return 0;
}

int gcControl_ButtonStore::onMouseMove()
{
    if (answers())
        button->dispatchPointerMove();
    return 0;
}

int gcControl_ButtonStore::onMouseUp(int32_t)
{
    if (answers())
        button->dispatchPointerRelease();
    return 0;
}

int gcControl_ButtonStore::onMouseDown(int32_t)
{
    if (!answers() || !button->dispatchPointerPress())
        return 0;
    playSound(kSound);
    // The press counts as taken only if the window opened.
    return openWindow(kWindow) ? kTaken : 0;
}

void gcControl_ButtonStore::show()
{
    if (shown)
        return;
    gcControl_Base::show();
    if (button) {
        // The button has a height only once it holds its texture.
        button->acquireTexturesTree();
        hiddenPosition[0] = shownPosition[0];
        // Without a quad, the hidden position equals the shown one.
        hiddenPosition[1] = shownPosition[1] + (button->quad ? button->quad->height() : 0.0f);
    }
    if (hintCount <= 0)
        slideIn();
    else
        slideOut();
}

void gcControl_ButtonStore::hide()
{
    gcControl_Base::hide();
    if (button)
        button->releaseTexturesTree();
}

void gcControl_ButtonStore::setCount(int32_t count)
{
    hintCount = count;
    // A negative count is stored but starts no slide.
    if (count == 0)
        slideIn();
    else if (count > 0)
        slideOut();
}

void gcControl_ButtonStore::slideIn()
{
    if (button)
        addMove(bots, button->transform.get(), shownPosition, speed);
}

void gcControl_ButtonStore::slideOut()
{
    if (button)
        addMove(bots, button->transform.get(), hiddenPosition, speed);
}
