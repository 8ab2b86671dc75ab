/*
 * Builds paged help from the "pages" node of its layout, each page a plain card whose text goes
 * through the game's localization, and closes on button 2.
 */
#include "game/screens/gcWindow_Help.h"

#include "game/core/gcGameData.h"
#include "game/screens/gcScreens.h"

void gcWindow_Help::onLoad(const pugi::xml_node& root)
{
    loadPages(root, "pages");
}

void gcWindow_Help::onGuiLoaded(const pugi::xml_node&)
{
    attachPageIndicator();
}

KCPagesItem* gcWindow_Help::createItem(const pugi::xml_node& element, int32_t index)
{
    // Each item gets a pointer to the shared localization table of the game state.
    return new KCPagesItem(element, index, &gcScreens::state().localization);
}

void gcWindow_Help::onButton(int32_t id)
{
    if (id == 2)
        gcScreens::hideIfShown(name);
}
