#pragma once
#include <memory>

#include "engine/core/KCBotList.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "game/play/gcControl_Base.h"

// The store button: takes the hint button's turn when no hint is left,
// sliding in from below, and opens the window "Shop".
class gcControl_ButtonStore : public gcControl_Base {
public:
    static constexpr const char* kName = "store";
    static constexpr const char* kEntry = "store_button";
    static constexpr const char* kWindow = "Shop";
    static constexpr const char* kSound = "btnclick";

    explicit gcControl_ButtonStore(const gcControlLinks& links);
    ~gcControl_ButtonStore() override;

    bool load(const KCPropertyMap& documents) override;
    // The layout's own element; false without its "BUTTON5".
    bool loadLayout(const pugi::xml_node& node);
    // Only while visible and no hint is left.
    void draw() override;
    int update() override;
    int onMouseMove() override;
    int onMouseUp(int32_t button) override;
    int onMouseDown(int32_t button) override;
    void show() override;
    void hide() override;

    // Stores the count; slides in at 0, out above.
    void setCount(int32_t count);
    void slideIn();
    void slideOut();

    int32_t hintCount = 0;
    float speed = 1.0f;
    float delay = 2.0f;
    float shownPosition[2] = {0.0f, 0.0f};
    float hiddenPosition[2] = {0.0f, 0.0f};
    std::unique_ptr<KEV::KC_GUI_BUTTON5> button;
    // Last: its animators point at the button's transform.
    KCBotList bots;

private:
    // The pointer reaches the button only while it is this one's turn.
    bool answers() const { return button && !blocked && hintCount <= 0; }
};
