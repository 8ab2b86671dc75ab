/*
 * Runs the pause menu shown over a level. Showing it sends gameplay::pause; once it has shown,
 * restart is enabled only for a player with at least one heart or inside a tutorial pack. Restart
 * and leave both go through a yes/no confirmation, the tutorial's own in a tutorial pack, and a
 * yes costs a heart. Leaving then fades to the level list through toLevelList.
 */
#include "game/screens/gcWindow_GameMenu.h"

#include <string>

#include "engine/core/KCPropertyMap.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcSceneFade.h"
#include "game/screens/gcWindowFactory.h"

KCWindow* gcWindow_GameMenu::create()
{
    return gcCreateWindow<gcWindow_GameMenu>();
}

void gcWindow_GameMenu::registerType()
{
    registerWindowType(kTypeName, &create);
}

void gcWindow_GameMenu::onShow()
{
    gcScreens::sendCommand("gameplay::pause");
}

void gcWindow_GameMenu::onShowEnd()
{
    // Without a heart an ordinary level cannot be played again.
    const gcPlayer* player = gcScreens::currentPlayer();
    // With no current player a restart is allowed only in a tutorial pack.
    const bool canRestart = (player && player->health.count >= 1) || gcScreens::inTutorialPack();
    if (auto* restart = gcScreens::widgetAs<KEV::KC_GUI_BUTTON5>(gui.get(), ID_RESTART))
        restart->setEnabled(canRestart);
}

void gcWindow_GameMenu::onButton(int32_t id)
{
    switch (id) {
    case ID_RESUME:
        hideShownByName();
        gcScreens::sendCommand("gameplay::resume");
        break;
    case ID_RESTART:
        confirm("Confirm_Restart_Level", "Confirm_Restart_Level_Tutor",
                &gcWindow_GameMenu::restartConfirmed);
        break;
    case ID_LEAVE:
        confirm("Confirm_Close_Lvl", "Confirm_Close_Lvl_Tutor",
                &gcWindow_GameMenu::closeLevelAfterFade);
        break;
    case ID_OPTIONS:
        gcScreens::open("Options");
        break;
    case ID_SHOP:
        gcScreens::open("Shop");
        break;
    default:
        break;
    }
}

void gcWindow_GameMenu::confirm(const char* windowName, const char* tutorialName,
                                void (*answer)(void*, int32_t))
{
    // The answer callback receives this window as self.
    KCWindow* opened = gcScreens::open(gcScreens::inTutorialPack() ? tutorialName : windowName);
    // If the opened window is not a confirmation nothing is bound and the answer function never
    // runs.
    if (auto* window = dynamic_cast<KCWindow_Confirm*>(opened))
        window->yesNoCallback.set(this, answer);
}

void gcWindow_GameMenu::restartConfirmed(void* self, int32_t answer)
{
    if (answer != 1)
        return;
    // A confirmed restart costs a heart before the restart command goes out.
    if (gcIScreenGame* game = gcScreens::game())
        game->loseHeart();
    gcScreens::sendCommand("gameplay::restart");
    static_cast<gcWindow_GameMenu*>(self)->hideShownByName();
}

void gcWindow_GameMenu::closeLevelAfterFade(void* self, int32_t answer)
{
    if (answer != 1)
        return;
    auto* window = static_cast<gcWindow_GameMenu*>(self);
    gcIScreenGame* game = gcScreens::game();
    if (game)
        game->loseHeart();
    // The heart is taken before the fade is requested; the ad follows, and only in the "free"
    // edition.
    gcScreens::fadeTo(window, &gcWindow_GameMenu::toLevelList);
    if (game && gcScreens::editionFlag("free"))
        game->showAd("from_game_to_menu");
}

void gcWindow_GameMenu::toLevelList(void* self)
{
    // Runs once the fade covers the screen, and ends the fade only after switching to the level
    // list.
    auto* window = static_cast<gcWindow_GameMenu*>(self);
    window->hideShownByName();
    if (gcIScreenGame* game = gcScreens::game())
        game->showLevels(1);
    gcScreens::endFade();
}
