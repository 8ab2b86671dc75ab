/*
 * Showing the tutorial list opens its title and refills the cards; hiding keeps only the current
 * page and drops the title; a click enters the clicked card's pack.
 */
#include "game/screens/gcWindow_PackTutorial.h"

#include "engine/kit/KCPacks.h"
#include "engine/ui/KCWindowManager.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

KCWindow* gcWindow_PackTutorial::create()
{
    return new gcWindow_PackTutorial();
}

void gcWindow_PackTutorial::registerType()
{
    registerWindowType(kTypeName, &create);
}

void gcWindow_PackTutorial::onShow()
{
    open("Tutorial_Title");
    // A lesson won since the list was last shown counts on its card now.
    fillCards();
}

void gcWindow_PackTutorial::onHide()
{
    setCurrentPageOnly(true);
    hideIfShown("Tutorial_Title");
}

void gcWindow_PackTutorial::onItemClick(KCPagesItem* item)
{
    hideIfShown("Tutorial");
    chosenPack = item->properties.getString("name");
    // An unknown name still leaves the list hidden, with no pack entered.
    if (KCPack* pack = findPack(chosenPack))
        enterPack(pack);
    playSound("btnclick");
}
