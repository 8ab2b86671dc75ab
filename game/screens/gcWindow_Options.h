#pragma once
#include <cstdint>

#include "engine/ui/KCWindow.h"
#include "game/core/gcPlayer.h"

namespace KEV {
class KC_GUI_SIMPLE_SLIDER;
}

// The options "Options": sound and music volumes, the game's own cursor and
// full screen, and the ways to help and credits. Changes apply at once
// through the option events; cancel puts back what was there when the
// window was filled.
class gcWindow_Options : public KCWindow {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_OPTIONS";
    enum : int32_t {
        ID_KEEP = 3,
        ID_CANCEL = 4,
        ID_HELP = 5,
        ID_CREDITS = 6,
        ID_FULLSCREEN = 7,
        ID_GAME_CURSOR = 8,
        ID_SOUND = 9,
        ID_MUSIC = 10,
        ID_FULLSCREEN_LABEL = 11,
    };

    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void refresh() override;
    KEV::KC_GUI_EVENT* onMouseMove() override;
    void onButton(int32_t id) override;

    // Fills the controls from the current player and keeps what to restore.
    void refreshControls();

    // The current player's values when the window was filled.
    gcPlayer kept;
    bool keptFullscreen = false;

private:
    // A slider's value becomes the sound (9) or music (10) volume.
    void takeVolume(int32_t id);
    KEV::KC_GUI_SIMPLE_SLIDER* slider(int32_t id);
    bool checked(int32_t id);
};
