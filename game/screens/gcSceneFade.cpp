/*
 * Runs a follow-up behind the fade window: fadeTo hooks it to the window's shown callback, and
 * endFade hides the window and drops that hook.
 */
#include "game/screens/gcSceneFade.h"

#include "engine/ui/KCWindow.h"
#include "engine/ui/KCWindowManager.h"
#include "game/screens/gcScreens.h"

namespace gcScreens {

namespace {
const char* const kFadeWindow = "Fade_Transition";
} // namespace

void fadeTo(void* context, void (*followUp)(void* context))
{
    KCWindow* fade = open(kFadeWindow);
    if (!fade) {
        followUp(context);
        return;
    }
    fade->shownCallback.set(context, followUp);
    // When no open effect is running that would fire the callback, it is called here directly.
    if (!fade->effectRunning || fade->closing)
        fade->shownCallback();
}

void endFade()
{
    hideIfShown(kFadeWindow);
    if (KCWindow* fade = windows().find(kFadeWindow))
        fade->shownCallback.clear();
}

} // namespace gcScreens
