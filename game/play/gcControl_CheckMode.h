#pragma once
#include "engine/ui/KCGuiContainer.h"
#include "game/play/gcControl_Base.h"

namespace KEV {
class KC_GUI_CHECKBOX_INTERFACE;
}

// The fill/cross mode switch: a widget tree whose widget 0 is a check box.
// Checked, the left button fills and the right one crosses; every level
// starts checked. Delegates hear code 0 whenever the mode may have changed.
//
// A check box changes on the release of a press it took, and it needs the
// pointer's moves to know the pointer is over it; a sliding switch changes on
// the press. The control hands its tree moves, presses and releases, takes
// the presses and releases of widget 0, and tells the delegates at its click.
class gcControl_CheckMode : public gcControl_Base {
public:
    static constexpr const char* kName = "check_mode";
    static constexpr const char* kEntry = "check_mode";
    static constexpr int32_t kModeChanged = 0;

    explicit gcControl_CheckMode(const gcControlLinks& links);

    // Only once: a second load fails.
    bool load(const KCPropertyMap& documents) override;
    // The tree's own element, read once; true.
    bool loadTree(const pugi::xml_node& node);
    void draw() override;
    int update() override;
    int onMouseMove() override;
    int onMouseDown(int32_t button) override;
    int onMouseUp(int32_t button) override;
    void show() override;
    void hide() override;
    // Adds "tool" with a flag: the check box takes it and delegates hear 0.
    int onCommand(const std::vector<std::string>& parts) override;
    void reset() override;

    // The check box's state; true without a check box.
    bool isChecked() const;

    bool loaded = false;
    KCGuiContainer container;
    KEV::KC_GUI_CHECKBOX_INTERFACE* checkBox = nullptr;
};
