/*
 * Small helpers shared by the screens that keep no state of their own: each reads packs(), game()
 * or windows() when called. The two fade helpers work as a pair. fadeTo arms the fade window's
 * shown callback with the follow-up. endFade, run from inside that follow-up, hides the window and
 * disarms the callback so that a later open does not run a stale follow-up.
 */
#include "game/screens/gcScreensSupport.h"

#include "engine/core/Format.h"
#include "engine/kit/KCPacks.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

namespace gcScreens {

namespace {
const char* const kFadeWindow = "Fade_Transition";
constexpr size_t kFormatCapacity = 512;
} // namespace

KCPack* currentPack()
{
    return packs().currentPack;
}

KCPropertyMap* currentLevel()
{
    KCPack* pack = currentPack();
    // A pack with no current level also gives null, so callers test one pointer instead of two.
    return pack && pack->currentLevel ? &pack->currentLevel->properties : nullptr;
}

bool inTutorialPack()
{
    const KCPack* pack = currentPack();
    return pack && pack->kind == KCPack::KIND_TUTORIAL;
}

void sendCommand(const std::string& command)
{
    if (gcIScreenGame* g = game())
        g->onCommand(command);
}

void fadeTo(void* context, void (*followUp)(void* context))
{
    KCWindow* fade = open(kFadeWindow);
    if (!fade) {
        followUp(context);
        return;
    }
    fade->shownCallback.set(context, followUp);
    // The window fires shownCallback itself only while its open effect is still running. When it
    // is idle or already closing, the callback is called here so the follow-up still runs with the
    // context just stored.
    if (!fade->effectRunning || fade->closing)
        fade->shownCallback();
}

void endFade()
{
    hideIfShown(kFadeWindow);
    if (KCWindow* fade = windows().find(kFadeWindow))
        fade->shownCallback.clear();
}

void formatLabel(KCGuiContainer* gui, int32_t id, std::wstring& format, int32_t value)
{
    auto* label = widgetAs<KEV::KC_GUI_WLABEL>(gui, id);
    if (!label)
        return;
    // An empty format marks the first call, when the label's authored text becomes the pattern.
    // Later calls reuse that pattern instead of reading back the number already written into the
    // label.
    if (format.empty())
        format = label->text();
    // The capacity is passed along so the formatted text stays within the 512-entry zeroed buffer.
    wchar_t buffer[kFormatCapacity] = {};
    formatWString(buffer, kFormatCapacity, format.c_str(), value);
    label->setText(std::wstring(buffer));
}

} // namespace gcScreens
