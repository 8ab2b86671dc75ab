#pragma once
#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCBotList.h"
#include "game/play/gcControl_Base.h"
#include "game/play/gcElement.h"

class KCWindow;

// The reset-selection button: lights up (mid colour) while a stroke is being
// made and glows (end colour) while the pointer is over it; a release over it
// then drops the stroke (delegates hear code 4). Released over it with no
// stroke, it opens the explanation window "GP_FeedBack_Reset".
class gcControl_ButtonResetSelection : public gcControl_Base {
public:
    static constexpr const char* kName = "reset_selection";
    static constexpr const char* kEntry = "reset_selection";
    static constexpr const char* kWindow = "GP_FeedBack_Reset";
    static constexpr int32_t kResetSelection = 4;

    explicit gcControl_ButtonResetSelection(const gcControlLinks& links);
    ~gcControl_ButtonResetSelection() override;

    bool load(const KCPropertyMap& documents) override;
    // The layout's own element; true (without a sprite the button stays idle).
    bool loadLayout(const pugi::xml_node& node);
    void draw() override;
    int update() override;
    int onMouseMove() override;
    int onMouseUp(int32_t button) override;
    void show() override;
    void hide() override;
    // Adds "focus" with a flag (highlight on or off) and "reset".
    int onCommand(const std::vector<std::string>& parts) override;

    // A stroke began (its first cell).
    void onStrokeStarted(gcElement* cell, GEElement::Type tool);
    // Fades to the end colour (on) or the mid colour (off) when it changes.
    void setHighlighted(bool value);
    // Delegates hear code 4; back to the begin colour, idle.
    void resetSelection();
    // The answer of "GP_FeedBack_Reset": the window hides and forgets this one.
    void onFeedbackAnswer();

    bool hasSprite = true;
    bool active = false;
    bool highlighted = false;
    KEV::G_ANIMATION sprite;
    float time = 0.0f;
    uint32_t beginColor = 0xFFFFFFFFu;
    uint32_t midColor = 0xFFFFFFFFu;
    uint32_t endColor = 0xFFFFFFFFu;
    // Last: its animators point into the sprite.
    KCBotList bots;

private:
    static void onFeedbackWindowAnswer(void* context, int32_t id);
    void becomeIdle();
};
