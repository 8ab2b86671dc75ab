/*
 * A single card of a paged list: it reads its size, an optional widget tree and its properties
 * from a card element, and answers the list's messages. onMessage first hands draw, pointer and
 * texture messages to the shared answerPagedMessage, then handles the item messages: tick,
 * position, size, parent and reset. The widget tree's root hangs under the item's transform, which
 * in turn hangs under the list's, so a card moves with its cell and its page. A release hit-tests
 * the card's box around the root's world position, so the list can tell a click on the card.
 */
#include "engine/kit/KCPagesItem.h"

#include <pugixml.hpp>

#include "engine/core/ValueParsers.h"
#include "engine/base/KCInput.h"
#include "engine/core/KCLocalization.h"
#include "engine/ui/GuiFactory.h"

using namespace KEV;

KCPagesItem::KCPagesItem() = default;

KCPagesItem::KCPagesItem(const pugi::xml_node& element, int32_t itemIndex,
                         const KCLocalization* table)
    : KCPagesItem()
{
    index = itemIndex;
    // The index is set before loading, so the element's contents cannot change it.
    loadFromElement(element, table);
}

KCPagesItem::~KCPagesItem() = default;

void KCPagesItem::loadFromElement(const pugi::xml_node& element, const KCLocalization* table)
{
    if (pugi::xml_attribute size = element.attribute("size"))
        parsePoint2i(size.value(), width, height);
    if (pugi::xml_node layout = element.child("GUI")) {
        gui = std::make_unique<KCGuiContainer>();
        // Parenting the root to the item's transform makes every widget follow the cell position
        // the list sends.
        gui->root->transform->parent = &transform;
        loadGuiObjects(*gui, layout);
        // Texts are looked up only after the whole widget tree exists, and only when a table is
        // given.
        if (table)
            loadGuiObjectsRecursive(*gui->root, *table);
    }
    if (pugi::xml_node list = element.child("property"))
        properties.load(list);
}

int32_t KCPagesItem::onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t, void* data)
{
    int32_t answer = 0;
    if (answerPagedMessage(*this, message, arg1, answer))
        return answer;
    switch (message) {
    case MSG_TICK:
        tick();
        return 0;
    case MSG_ITEM_SET_POSITION:
        // The list packs each float's bits into a uint32 with floatArg; argFloat turns them back.
        transform.position[0] = argFloat(arg1);
        transform.position[1] = argFloat(arg2);
        transform.position[2] = 0.0f;
        return 1;
    case MSG_ITEM_WIDTH:
        // The list reads this from the first item to size every cell of the grid.
        return width;
    case MSG_ITEM_HEIGHT:
        return height;
    case MSG_ITEM_SET_PARENT:
        transform.parent = static_cast<KS_TRANSFORM3_AUTO*>(data);
        return 0;
    case MSG_ITEM_RESET:
        reset();
        return 1;
    default:
        return 0;
    }
}

void KCPagesItem::unload() {}

KCProperty* KCPagesItem::getProperty(const std::string& key)
{
    return properties.find(key);
}

const KCProperty* KCPagesItem::getProperty(const std::string& key) const
{
    return properties.find(key);
}

void KCPagesItem::acquireTextures()
{
    if (gui)
        gui->acquireTextures();
}

void KCPagesItem::releaseTextures()
{
    if (gui)
        gui->releaseTextures();
}

void KCPagesItem::draw()
{
    if (gui)
        gui->draw();
}

void KCPagesItem::tick() {}

int32_t KCPagesItem::onKeyUp(int32_t)
{
    if (!gui)
        return 0;
    // A widget that takes the release wins before the card's own box is tested.
    if (gui->root->dispatchPointerRelease())
        return RESULT_TAKEN;
    const KS_TRANSFORM3_AUTO world = gui->root->transform->getAbsolute();
    // Integer halving: a width of 101 gives a box from centre - 50 to centre + 51. Edges are
    // inclusive.
    const float left = world.position[0] - static_cast<float>(width / 2);
    const float top = world.position[1] - static_cast<float>(height / 2);
    const float x = input::mouseX();
    const float y = input::mouseY();
    const bool inside = x >= left && x <= left + static_cast<float>(width) && y >= top &&
                        y <= top + static_cast<float>(height);
    return inside ? RESULT_TAKEN : 0;
}

int32_t KCPagesItem::onKeyDown(int32_t)
{
    if (gui)
        gui->root->dispatchPointerPress();
    // A press is never taken here, so the list passes it on to every item of the current page.
    return 0;
}

int32_t KCPagesItem::onMouseMove()
{
    if (gui)
        gui->root->dispatchPointerMove();
    return 0;
}

void KCPagesItem::reset() {}

void KCPagesItem::setState(int32_t widgetId, bool visible)
{
    if (!gui)
        return;
    // An id that matches no widget leaves the tree unchanged.
    if (KC_GUI_OBJECT* widget = gui->root->findChild(widgetId))
        widget->setVisible(visible);
}
