/*
 * Reads the mode switch's widget tree once, translates it, and keeps widget 0 as the check box
 * whose state decides which mouse button fills and which crosses. Pointer moves, presses and
 * releases reach the tree only while the control is not blocked. A click that widget 0 reports on
 * press or release is taken and tells the delegates code 0. A "tool" command and reset set the box
 * directly and then tell the delegates too, so listeners re-read isChecked after every code 0.
 */
#include "game/play/gcControl_CheckMode.h"

#include <pugixml.hpp>

#include "engine/ui/GuiFactory.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "game/play/gcRelocalizeGuiTree.h"

gcControl_CheckMode::gcControl_CheckMode(const gcControlLinks& links_)
    : gcControl_Base(kName, links_)
{
}

bool gcControl_CheckMode::load(const KCPropertyMap& documents)
{
    if (loaded)
        return false;
    LayoutDocument document(documents, kEntry);
    return loadTree(document.root());
}

bool gcControl_CheckMode::loadTree(const pugi::xml_node& node)
{
    if (loaded)
        return false;
    KEV::loadGuiObjects(container, node);
    gcRelocalizeGuiTree(*container.root, links.localisation);
    // The cast leaves checkBox null when widget 0 is missing or is not a check box; isChecked then
    // answers true, the fill-on-left mode.
    checkBox = dynamic_cast<KEV::KC_GUI_CHECKBOX_INTERFACE*>(container.root->findChild(0));
    loaded = true;
    return true;
}

void gcControl_CheckMode::draw()
{
    container.draw();
}

int gcControl_CheckMode::update()
{
    container.lastEvent = container.root->updateTree();
    return 0;
}

int gcControl_CheckMode::onMouseMove()
{
    if (!blocked)
        container.root->dispatchPointerMove();
    return 0;
}

int gcControl_CheckMode::onMouseDown(int32_t)
{
    if (blocked)
        return 0;
    const KEV::KC_GUI_EVENT* result = container.root->dispatchPointerPress();
    // Only events of widget 0 count: no event, or one from another widget, returns 0 and leaves
    // the press untaken.
    if (!result || result->id != 0)
        return 0;
    // A sliding switch changes on the press itself.
    if (result->code == KEV::GUI_CLICKED)
        notifyDelegates(kModeChanged);
    return kTaken;
}

int gcControl_CheckMode::onMouseUp(int32_t)
{
    if (blocked)
        return 0;
    const KEV::KC_GUI_EVENT* result = container.root->dispatchPointerRelease();
    if (!result || result->id != 0 || result->code != KEV::GUI_CLICKED)
        return 0;
    notifyDelegates(kModeChanged);
    return kTaken;
}

void gcControl_CheckMode::show()
{
    // The guard keeps a second show from acquiring the textures a second time.
    if (shown)
        return;
    container.acquireTextures();
    shown = true;
}

void gcControl_CheckMode::hide()
{
    container.releaseTextures();
    shown = false;
}

int gcControl_CheckMode::onCommand(const std::vector<std::string>& parts)
{
    // A command such as check_mode::tool::<flag>, split into three or more parts, sets the box
    // from the flag and answers 1; anything else goes to the base class.
    if (parts.size() >= 3 && parts[0] == name && parts[1] == "tool") {
        if (checkBox)
            checkBox->setChecked(gcCommandFlag(parts[2]), false);
        notifyDelegates(kModeChanged);
        return 1;
    }
    return gcControl_Base::onCommand(parts);
}

void gcControl_CheckMode::reset()
{
    if (checkBox)
        checkBox->setChecked(true, true);
    notifyDelegates(kModeChanged);
}

bool gcControl_CheckMode::isChecked() const
{
    return !checkBox || checkBox->isChecked();
}
