/*
 * Runs the side bar. Its buttons switch between the pack, trophy and tutorial lists and open
 * options, shop and offerwall. Back goes from a level list to its pack list, or through a fade to
 * the title. It hooks the show and hide callbacks of the "Levels" window once that window exists,
 * so the back button appears only while levels are shown, on platforms other than 1.
 */
#include "game/screens/gcWindow_Sidebar.h"

#include "engine/kit/KCPacks.h"
#include "engine/ui/KCWindowManager.h"
#include "game/core/gcGameData.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

gcWindow_Sidebar::gcWindow_Sidebar()
{
    bindLevels();
}

void gcWindow_Sidebar::bindLevels()
{
    // Binding happens once; the constructor and each show retry until "Levels" exists.
    if (m_levelsBound)
        return;
    KCWindow* levels = windows().find("Levels");
    if (!levels)
        return;
    levels->showSetUpCallback.set(this, &onLevelsShown);
    levels->hideSetUpCallback.set(this, &onLevelsHidden);
    m_levelsBound = true;
}

bool gcWindow_Sidebar::hasBackButton()
{
    const KCProperty* platform = data().editionSettings.find("platform");
    // With no platform setting there is no back button.
    return platform && platform->getInt() != 1;
}

void gcWindow_Sidebar::showBackButton(bool visible)
{
    KEV::KC_GUI_OBJECT* back = widget(gui.get(), ID_BACK);
    if (!back)
        return;
    showWidget(back, visible);
    // The button is hidden and disabled together, so a hidden button cannot be clicked.
    back->setEnabled(visible);
}

void gcWindow_Sidebar::onLevelsShown(void* self)
{
    if (hasBackButton())
        static_cast<gcWindow_Sidebar*>(self)->showBackButton(true);
}

void gcWindow_Sidebar::onLevelsHidden(void* self)
{
    if (hasBackButton())
        static_cast<gcWindow_Sidebar*>(self)->showBackButton(false);
}

void gcWindow_Sidebar::onShowEnd()
{
    // The side bar may have been made before the level list was loaded.
    bindLevels();
    // Each show starts with the back button hidden until levels are shown.
    if (hasBackButton())
        showBackButton(false);
}

void gcWindow_Sidebar::switchTitle(bool immediate)
{
    // Every list and its title is hidden, so the one opened next stands alone.
    for (const char* scene : {"Pack_Title", "Packs", "Level_Title", "Levels", "Tutorial_Title",
                              "Tutorial", "Trophy_Title", "Trophy"})
        hideIfShown(scene, immediate);
}

void gcWindow_Sidebar::onButton(int32_t id)
{
    gcIScreenGame* g = game();
    switch (id) {
    case ID_PACKS:
        // Pressing the button of the list already shown does nothing, not even the ad.
        if (isShown("Packs"))
            return;
        if (editionFlag("free") && isShown("Levels") && g)
            g->showAd("from_levels_to_packs");
        switchTitle(false);
        open("Packs");
        break;
    case ID_TROPHIES:
        if (isShown("Trophy"))
            return;
        switchTitle(false);
        if (g)
            g->showTrophies();
        break;
    case ID_OPTIONS:
        open("Options");
        break;
    case ID_BACK:
        onBack();
        break;
    case ID_SHOP:
        open("Shop");
        break;
    case ID_TUTORIAL:
        if (isShown("Tutorial"))
            return;
        switchTitle(false);
        if (g)
            g->showTutorial();
        break;
    case ID_OFFERWALL:
        open("Offerwall");
        break;
    default:
        break;
    }
}

void gcWindow_Sidebar::onBack()
{
    if (isShown("Levels")) {
        hideIfShown("Levels");
        const KCPack* pack = packs().currentPack;
        // A current pack of any kind other than main returns to the tutorial list; no current pack
        // returns to packs.
        open(pack && pack->kind != KCPack::KIND_MAIN ? "Tutorial" : "Packs");
        return;
    }
    if (checkPlatform())
        return;
    // The title comes once the fade has shown; with no fade window it comes at once.
    if (KCWindow* fade = open("Fade_Transition"))
        fade->shownCallback.set(this, &backAfterFade);
    else
        backAfterFade(this);
}

void gcWindow_Sidebar::backAfterFade(void*)
{
    switchTitle(true);
    if (gcIScreenGame* g = game())
        g->hideGameWindows();
    open("Title");
    if (KCWindow* fade = windows().find("Fade_Transition")) {
        fade->hide();
        // The callback is cleared so that a later fade does not go back to the title again.
        fade->shownCallback.clear();
    }
}
