/*
 * Runs the options window: sound and music sliders, full screen and game cursor boxes, and buttons
 * to keep, cancel, open help or open credits. Each show or refresh copies the current player and
 * the full screen setting as the values to go back to. Changes apply at once and dispatch their
 * option event; Keep saves, and Cancel restores the copies.
 */
#include "game/screens/gcWindow_Options.h"

#include <algorithm>

#include "engine/core/KCAppSettings.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "engine/ui/KC_GUI_SIMPLE_SLIDER.h"
#include "game/core/gcGameData.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

namespace {

// The runner where the value puts it on the track.
void placeSlider(KEV::KC_GUI_SIMPLE_SLIDER* slider, float value)
{
    if (!slider)
        return;
    if (!slider->bar) {
        // Not drawn yet: the runner takes the value when its textures come.
        slider->value = std::clamp(value, 0.0f, 1.0f);
        return;
    }
    // The track is centred on the bar: with a centre of 400, trackWidth 200 and value 0.25, the
    // runner goes to 400 - 100 + 50 = 350.
    const float centre = slider->bar->transform->getAbsolute().position[0];
    // The position is cast to int, dropping any fraction.
    slider->placeRunner(static_cast<int32_t>(centre - slider->trackWidth / 2.0f +
                                             value * slider->trackWidth));
}

void setChecked(KCGuiContainer* gui, int32_t id, bool on)
{
    if (auto* box = widgetAs<KEV::KC_GUI_CHECKBOX_INTERFACE>(gui, id))
        box->setChecked(on, true);
}

void hideCredits(void*, int32_t id)
{
    if (id == 1)
        hideIfShown("Credits");
}

} // namespace

KEV::KC_GUI_SIMPLE_SLIDER* gcWindow_Options::slider(int32_t id)
{
    return widgetAs<KEV::KC_GUI_SIMPLE_SLIDER>(gui.get(), id);
}

bool gcWindow_Options::checked(int32_t id)
{
    auto* box = widgetAs<KEV::KC_GUI_CHECKBOX_INTERFACE>(gui.get(), id);
    return box && box->isChecked();
}

void gcWindow_Options::onGuiLoaded(const pugi::xml_node&)
{
    // Defaults before any player is known; refreshControls puts the player's values in on each
    // show.
    placeSlider(slider(ID_SOUND), 0.5f);
    placeSlider(slider(ID_MUSIC), 0.5f);
    setChecked(gui.get(), ID_FULLSCREEN, false);
    setChecked(gui.get(), ID_GAME_CURSOR, true);
}

void gcWindow_Options::onShow()
{
    refreshControls();
}

void gcWindow_Options::refresh()
{
    refreshControls();
}

void gcWindow_Options::refreshControls()
{
    const gcPlayer* player = currentPlayer();
    if (!player)
        return;
    // The whole player is copied as the point Cancel returns to; only the cursor and the volumes
    // are read back from it.
    kept = *player;
    keptFullscreen = data().settings.getBool("fullscreen");
    placeSlider(slider(ID_MUSIC), player->musicVolume);
    placeSlider(slider(ID_SOUND), player->soundVolume);
    // Where checkPlatform holds, the cursor and full screen boxes are left untouched.
    if (checkPlatform())
        return;
    setChecked(gui.get(), ID_GAME_CURSOR, player->gameCursor);
    // Example: a 1280 by 720 desktop fails the height test, so the box and its label are both
    // hidden.
    if (appSettings().desktopWidth >= 1024 && appSettings().desktopHeight >= 768) {
        setChecked(gui.get(), ID_FULLSCREEN, keptFullscreen);
    } else {
        // Full screen is not offered on a desktop smaller than the game.
        showWidget(gui.get(), ID_FULLSCREEN, false);
        showWidget(gui.get(), ID_FULLSCREEN_LABEL, false);
    }
}

KEV::KC_GUI_EVENT* gcWindow_Options::onMouseMove()
{
    KEV::KC_GUI_EVENT* result = KCWindow::onMouseMove();
    // Dragging a slider applies its volume while it moves, not only when it is let go.
    if (result && result->code == KEV::GUI_DRAGGED)
        takeVolume(result->id);
    return result;
}

void gcWindow_Options::takeVolume(int32_t id)
{
    gcPlayer* player = currentPlayer();
    KEV::KC_GUI_SIMPLE_SLIDER* control = slider(id);
    if (!player || !control)
        return;
    // Ids other than the two sliders match neither branch and change nothing.
    if (id == ID_SOUND) {
        player->soundVolume = control->value;
        events().dispatch(OPTION_SOUND_VOLUME);
    } else if (id == ID_MUSIC) {
        player->musicVolume = control->value;
        events().dispatch(OPTION_MUSIC_VOLUME);
    }
}

void gcWindow_Options::onButton(int32_t id)
{
    gcPlayer* player = currentPlayer();
    switch (id) {
    case ID_KEEP:
        // With no game screen, Keep closes without saving.
        if (gcIScreenGame* g = game())
            g->save();
        hideIfShown("Options");
        break;
    case ID_CANCEL:
        if (player) {
            // What was applied goes back, and is applied again at once.
            if (!checkPlatform()) {
                if (player->gameCursor != kept.gameCursor) {
                    player->gameCursor = kept.gameCursor;
                    events().dispatch(OPTION_GAME_CURSOR);
                }
                // Only a setting that differs is set back, so an unchanged mode causes no switch.
                if (data().settings.getBool("fullscreen") != keptFullscreen) {
                    data().setFullscreen(keptFullscreen);
                    events().dispatch(OPTION_FULLSCREEN);
                }
            }
            player->musicVolume = kept.musicVolume;
            player->soundVolume = kept.soundVolume;
            // Both volume events go out even when neither volume moved.
            events().dispatch(OPTION_SOUND_VOLUME);
            events().dispatch(OPTION_MUSIC_VOLUME);
        }
        hideIfShown("Options");
        break;
    case ID_HELP:
        hideIfShown("Options");
        open("Help");
        break;
    case ID_CREDITS:
        if (KCWindow* credits = open("Credits"))
            credits->buttonCallback.set(nullptr, &hideCredits);
        break;
    case ID_FULLSCREEN:
        data().setFullscreen(checked(ID_FULLSCREEN));
        events().dispatch(OPTION_FULLSCREEN);
        // The box shows the mode the display gave, which may be the window.
        setChecked(gui.get(), ID_FULLSCREEN, data().settings.getBool("fullscreen"));
        break;
    case ID_GAME_CURSOR:
        if (player)
            player->gameCursor = checked(ID_GAME_CURSOR);
        // The event is sent even with no player, whose cursor is then unchanged.
        events().dispatch(OPTION_GAME_CURSOR);
        break;
    case ID_SOUND:
    case ID_MUSIC:
        // A click on a slider applies its value just as a drag does.
        takeVolume(id);
        break;
    default:
        break;
    }
}
