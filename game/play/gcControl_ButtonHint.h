#pragma once
#include "engine/core/G_ANIMATION.h"
#include "engine/base/KCAppCallback.h"
#include "engine/core/KCBotList.h"
#include "game/play/gcControl_Base.h"

// The hint button: shows the number of hints left on a counter sprite, slides
// in while hints are left and out when none are. A press flies it out and,
// when the fly-out ends, calls the hint function (the gameplay's hint use).
class gcControl_ButtonHint : public gcControl_Base {
public:
    static constexpr const char* kName = "hint";
    static constexpr const char* kEntry = "hint_button";
    static constexpr const char* kSound = "hint";
    using HintFunction = void (*)(void* context);

    gcControl_ButtonHint(const gcControlLinks& links, void* hintContext, HintFunction hintFunction);
    ~gcControl_ButtonHint() override;

    bool load(const KCPropertyMap& documents) override;
    // The layout's own element; true.
    bool loadLayout(const pugi::xml_node& node);
    // Only while visible and hints are left.
    void draw() override;
    int update() override;
    int onMouseDown(int32_t button) override;
    void show() override;
    void hide() override;

    // Shows counter cell (n mod 5, n div 5); slides in when n > 0, else out.
    void setCount(int32_t count);
    void slideIn();
    // The fly-out: with a callback the button is blocked until the hint
    // function has run at its end.
    void slideOut(bool withCallback);

    void* hintContext;
    HintFunction hintFunction;
    KCAppCallback onFinished;
    int32_t hintCount = 0;
    float speed = 1.0f;
    float delay = 2.0f;
    float shownPosition[2] = {0.0f, 0.0f};
    float hiddenPosition[2] = {0.0f, 0.0f};
    KEV::G_SPRITE buttonSprite;
    KEV::G_ANIMATION hintAnimation;
    // Last: its animators point into the sprites.
    KCBotList bots;

private:
    static int32_t onFlyOutEnded(int32_t serial);
    void finishFlyOut();
};
