/*
 * Game window types reach the manager in two ways: registered types through each class's
 * registerType, and the rest through gcWindowFactory::create as the manager's fallback. create
 * takes the document's first element and requires both "_type" and "_name". It then walks
 * kChainRows, comparing the type text with each row's name function, and loads the first match
 * through KCWindow::loadNew. gcRegisterWindowTypes runs the registrations and then installs the
 * fallback.
 */
#include "game/screens/gcWindowFactory.h"

#include <pugixml.hpp>

#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KCWindow_Simple.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcWindow_BarHealth.h"
#include "game/screens/gcWindow_BarMoney.h"
#include "game/screens/gcWindow_ConfirmEx.h"
#include "game/screens/gcWindow_GameFinish.h"
#include "game/screens/gcWindow_GameMenu.h"
#include "game/screens/gcWindow_GameStart.h"
#include "game/screens/gcWindow_Help.h"
#include "game/screens/gcWindow_HelpEx.h"
#include "game/screens/gcWindow_Level.h"
#include "game/screens/gcWindow_Offerwall.h"
#include "game/screens/gcWindow_Options.h"
#include "game/screens/gcWindow_Pack.h"
#include "game/screens/gcWindow_PackTutorial.h"
#include "game/screens/gcWindow_Players.h"
#include "game/screens/gcWindow_Shop.h"
#include "game/screens/gcWindow_Sidebar.h"
#include "game/screens/gcWindow_Title.h"
#include "game/screens/gcWindow_TitleTop.h"
#include "game/screens/gcWindow_Trophy.h"
#include "game/screens/gcWindow_TrophyGet.h"
#include "game/screens/gcWindow_TutorialStep.h"

namespace {

// The registration of every window type the registry serves, one per
// window class. ("G_WINDOW_CONFIRM" is the engine's own row.)
void (*const kRegistrations[])() = {
    &gcWindow_GameFinish::registerType,
    &gcWindow_GameMenu::registerType,
    &gcWindow_GameStart::registerType,
    &gcWindow_HelpEx::registerType,
    &gcWindow_Pack::registerType,
    &gcWindow_ConfirmEx::registerType,
    &gcWindow_Players::registerType,
    &gcWindow_Title::registerType,
    &gcWindow_TitleTop::registerType,
    &gcWindow_PackTutorial::registerType,
    &gcWindow_TutorialStep::registerType,
};

// One chain entry: a function returning the type name, and the creator that constructs an empty
// window of that class for loadNew to fill.
struct ChainRow {
    std::string (*typeName)();
    KCWindowCreator create;
};

// The fallback chain, compared in this order.
const ChainRow kChainRows[] = {
    {&gcWindowFactory::typeOptions, &gcCreateWindow<gcWindow_Options>},
    {&gcWindowFactory::typeSidebar, &gcCreateWindow<gcWindow_Sidebar>},
    {&gcWindowFactory::typeEditbox, &gcCreateWindow<KCWindow_Editbox>},
    {&gcWindowFactory::typeLevel, &gcCreateWindow<gcWindow_Level>},
    {&gcWindowFactory::typeHelp, &gcCreateWindow<gcWindow_Help>},
    {&gcWindowFactory::typeTrophy, &gcCreateWindow<gcWindow_Trophy>},
    {&gcWindowFactory::typeSimple, &gcCreateWindow<KCWindow_Simple>},
    {&gcWindowFactory::typeTrophyGet, &gcCreateWindow<gcWindow_TrophyGet>},
    {&gcWindowFactory::typeBarMoney, &gcCreateWindow<gcWindow_BarMoney>},
    {&gcWindowFactory::typeShop, &gcCreateWindow<gcWindow_Shop>},
    {&gcWindowFactory::typeBarHealth, &gcCreateWindow<gcWindow_BarHealth>},
    {&gcWindowFactory::typeOfferwall, &gcCreateWindow<gcWindow_Offerwall>},
};

} // namespace

// Names are compared exactly and case-sensitively. For example, "GG_WINDOW_TOKKARI" and
// "GG_WINDOW_HEALTH" match the kTypeName of the money and hearts bars.
std::string gcWindowFactory::typeOptions() { return "GG_WINDOW_OPTIONS"; }
std::string gcWindowFactory::typeSidebar() { return "WindowSidebar"; }
std::string gcWindowFactory::typeEditbox() { return "G_WINDOW_EDITBOX"; }
std::string gcWindowFactory::typeLevel() { return "GG_WINDOW_LEVEL"; }
std::string gcWindowFactory::typeHelp() { return "GG_WINDOW_HELP"; }
std::string gcWindowFactory::typeTrophy() { return "GG_WINDOW_TROPHY"; }
std::string gcWindowFactory::typeSimple() { return "G_WINDOW_SIMPLE"; }
std::string gcWindowFactory::typeTrophyGet() { return "GG_WINDOW_TROPHY_GET"; }
std::string gcWindowFactory::typeBarMoney() { return "GG_WINDOW_TOKKARI"; }
std::string gcWindowFactory::typeShop() { return "GG_WINDOW_SHOP"; }
std::string gcWindowFactory::typeBarHealth() { return "GG_WINDOW_HEALTH"; }
std::string gcWindowFactory::typeOfferwall() { return "GG_WINDOW_OFFERWALL"; }

KCWindow* gcWindowFactory::create(const pugi::xml_document& document)
{
    pugi::xml_node root = document.first_child();
    // Leading non-element nodes, such as a declaration or comments, are skipped. A document with
    // no element leaves root null.
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    // On a null node pugixml returns an empty attribute, so the test below returns null instead of
    // reading a missing element.
    const pugi::xml_attribute type = root.attribute("_type");
    if (!type || !root.attribute("_name"))
        return nullptr;
    const std::string typeText = type.value();
    for (const ChainRow& row : kChainRows) {
        // The first matching row wins, so rows are tried in array order.
        if (row.typeName() != typeText)
            continue;
        // The creator constructs the window, and loadNew then loads it from the same root element
        // whose "_type" and "_name" were checked.
        return KCWindow::loadNew(row.create(), root);
    }
    return nullptr;
}

void gcRegisterWindowTypes(KCWindowManager& windows)
{
    // The registry entries go in first. Only types the registry lacks reach the fallback set on
    // the next line.
    for (void (*registration)() : kRegistrations)
        registration();
    windows.setFallbackCreator(&gcWindowFactory::create);
}
