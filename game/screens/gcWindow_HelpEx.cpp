/*
 * Extends the help window with tab buttons whose ids come from the settings; a tab hides this page
 * and opens its target. A card click on Help_Solving fades, then closes the pause menu, the title
 * and this page and opens the tutorial list.
 */
#include "game/screens/gcWindow_HelpEx.h"

#include "engine/ui/KCWindowManager.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

KCWindow* gcWindow_HelpEx::create()
{
    return new gcWindow_HelpEx();
}

void gcWindow_HelpEx::registerType()
{
    registerWindowType(kTypeName, &create);
}

void gcWindow_HelpEx::onSettings(const pugi::xml_node& node)
{
    settings.load(node);
}

void gcWindow_HelpEx::onButton(int32_t id)
{
    static const struct {
        const char* key;
        const char* target;
    } tabs[] = {
        {"gui_solving", "Help_Solving"},
        {"gui_gameplay", "Help_Gameplay"},
        {"gui_tips", "Help_TipsTricks"},
        {"gui_close", "Options"},
        {"gui_back", "Help"},
    };
    // Tabs are checked in table order and the first match wins, so two keys with one id open the
    // earlier target.
    for (const auto& tab : tabs) {
        // A tab the settings do not name has no button.
        const KCProperty* button = settings.find(tab.key);
        if (button && button->getInt() == id) {
            hideIfShown(name);
            open(tab.target);
            return;
        }
    }
}

void gcWindow_HelpEx::onItemClick(KCPagesItem*)
{
    // Card clicks on every other help page do nothing.
    if (name != "Help_Solving")
        return;
    // Without a fade window the switch happens at once.
    if (KCWindow* fade = open("Fade_Transition"))
        fade->shownCallback.set(this, &backAfterFade);
    else
        backAfterFade(this);
}

void gcWindow_HelpEx::backAfterFade(void* self)
{
    auto* window = static_cast<gcWindow_HelpEx*>(self);
    // The callback is cleared so later showings of the shared fade do not come back here.
    if (KCWindow* fade = windows().find("Fade_Transition"))
        fade->shownCallback.clear();
    hideIfShown("GP_Menu", true);
    hideIfShown("Title", true);
    hideIfShown(window->name);
    if (gcIScreenGame* g = game())
        g->showTutorial();
    // The fade is hidden last, once the tutorial list is in place.
    hideIfShown("Fade_Transition");
}
