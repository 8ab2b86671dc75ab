/*
 * Drives the title screen: play and options go on at once when a profile is current, and otherwise
 * open the name entry first, whose callback makes the profile through gcMakeProfile before going
 * on. Play leaves through a scene fade whose callback hides the title, shows the packs and ends
 * the fade. Exit asks through a confirm window, and a yes answer stops the app.
 */
#include "game/screens/gcWindow_Title.h"

#include "engine/core/KCAppSettings.h"
#include "engine/kit/KCPlayerManager.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "game/core/gcGameState.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcSceneFade.h"
#include "game/screens/gcWindowFactory.h"

bool gcMakeProfile(const std::wstring& name)
{
    gcIScreenGame* game = gcScreens::game();
    // A missing game and a null result from addPlayer both end in false, and nothing is saved
    // then.
    gcPlayer* profile = game ? game->addPlayer(name) : nullptr;
    if (!profile)
        return false;
    // The profile is made current before the save runs.
    gcScreens::state().playerManager.setCurrent(profile);
    game->save();
    return true;
}

KCWindow* gcWindow_Title::create()
{
    return gcCreateWindow<gcWindow_Title>();
}

void gcWindow_Title::registerType()
{
    registerWindowType(kTypeName, &create);
}

void gcWindow_Title::onShow()
{
    gcScreens::open("Title_Top");
}

void gcWindow_Title::onHide()
{
    gcScreens::hideIfShown("Title_Top", true);
}

void gcWindow_Title::onButton(int32_t id)
{
    switch (id) {
    case ID_PLAY:
        onPlay();
        break;
    case ID_OPTIONS:
        onOptions();
        break;
    case ID_EXIT:
        askExit();
        break;
    default:
        break;
    }
}

void gcWindow_Title::onPlay()
{
    // With a profile the name entry is skipped; without one, playNameEntered goes on to the packs
    // once a profile is made.
    if (gcScreens::state().playerManager.current())
        fadeToPacks();
    else
        nameEntry.open(this, &gcWindow_Title::playNameEntered);
}

void gcWindow_Title::onOptions()
{
    if (gcScreens::state().playerManager.current())
        gcScreens::open("Options");
    else
        nameEntry.open(this, &gcWindow_Title::optionsNameEntered);
}

void gcWindow_Title::askExit()
{
    if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(gcScreens::open("Confirm_Exit")))
        confirm->yesNoCallback.set(this, &gcWindow_Title::exitAnswer);
}

void gcWindow_Title::exitAnswer(void*, int32_t answer)
{
    // Only answer 1 quits; any other answer leaves the app running.
    if (answer == 1)
        appSettings().running = 0;
}

void gcWindow_Title::fadeToPacks()
{
    gcScreens::fadeTo(this, &gcWindow_Title::packsAfterFade);
}

void gcWindow_Title::packsAfterFade(void*)
{
    gcScreens::hideIfShown("Title", true);
    if (gcIScreenGame* game = gcScreens::game())
        game->showPacks();
    // The fade is ended even when there is no game to show packs for.
    gcScreens::endFade();
}

void gcWindow_Title::playNameEntered(void* self, bool confirmed, const std::wstring& name)
{
    // A cancelled entry or a name the game refuses leaves the title as it is.
    if (confirmed && gcMakeProfile(name))
        static_cast<gcWindow_Title*>(self)->fadeToPacks();
}

void gcWindow_Title::optionsNameEntered(void*, bool confirmed, const std::wstring& name)
{
    if (confirmed && gcMakeProfile(name))
        gcScreens::open("Options");
}
