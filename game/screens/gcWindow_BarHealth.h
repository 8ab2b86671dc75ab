#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/KCWindow.h"

namespace KEV {
class KC_GUI_WLABEL;
}

// The hearts bar "Heart": the current player's hearts and the time to the
// next one, written at most once a second.
class gcWindow_BarHealth : public KCWindow {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_HEALTH";
    enum : int32_t { ID_COUNT = 1, ID_COUNTDOWN = 2 };

    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void onUpdate() override;
    void onButton(int32_t id) override;

    void refreshTexts();
    static void hideFeedback(void* self);

    float accumulator = 0.0f;
    // The countdown label's text while no heart is refilling.
    std::wstring idleText;
    KEV::KC_GUI_WLABEL* countLabel = nullptr;
    KEV::KC_GUI_WLABEL* countdownLabel = nullptr;
};
