#pragma once
#include <memory>

#include "engine/ui/KC_GUI_BUTTON5.h"
#include "game/play/gcControl_Base.h"

// The pause button: opens the in-game menu "GP_Menu". It answers the pointer
// even while the controls are blocked.
class gcControl_ButtonPause : public gcControl_Base {
public:
    static constexpr const char* kName = "pause";
    static constexpr const char* kEntry = "pause_button";
    static constexpr const char* kWindow = "GP_Menu";
    static constexpr const char* kSound = "btnclick";

    explicit gcControl_ButtonPause(const gcControlLinks& links);

    bool load(const KCPropertyMap& documents) override;
    // The layout's own element; false without its "BUTTON5".
    bool loadLayout(const pugi::xml_node& node);
    void draw() override;
    int update() override;
    int onMouseMove() override;
    int onMouseUp(int32_t button) override;
    int onMouseDown(int32_t button) override;
    void show() override;
    void hide() override;

    std::unique_ptr<KEV::KC_GUI_BUTTON5> button;
};

// The button of a HUD layout: its "BUTTON5" child, made by the layout
// factory, hung under the control's layout; null without one.
std::unique_ptr<KEV::KC_GUI_BUTTON5> gcLoadHudButton(const pugi::xml_node& node,
                                                     KEV::KS_TRANSFORM3_AUTO& layout);
