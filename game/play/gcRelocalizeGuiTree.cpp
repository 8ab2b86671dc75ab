/*
 * Passes a widget tree to the recursive GUI text loader, and does nothing when no localisation is
 * given.
 */
#include "game/play/gcRelocalizeGuiTree.h"

#include "engine/ui/GuiFactory.h"

void gcRelocalizeGuiTree(KEV::KC_GUI_OBJECT& widget, const KCLocalization* localisation)
{
    if (localisation)
        KEV::loadGuiObjectsRecursive(widget, *localisation);
}
