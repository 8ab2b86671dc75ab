#pragma once
#include "engine/core/KCBot.h"

class KCPropertyMap;
namespace KEV {
class KC_GUI_OBJECT;
}

// Fades a widget and its subtree in: hidden with alpha 0 at construction,
// shown at its start, then alpha 0 to 1 over the time.
class KCBot_GuiShow : public KCBot {
public:
    KCBot_GuiShow(KEV::KC_GUI_OBJECT* object, float time, float delay);
    void start() override;
    int32_t tick(float dt) override;
    void finish() override;

    // "delay", "time" (0 when missing).
    static KCBot_GuiShow* create(const KCPropertyMap& description, KEV::KC_GUI_OBJECT* object);

    KEV::KC_GUI_OBJECT* object;
    float time;
};

// Fades a widget and its subtree out over the time, then hides it; a time
// of 0 hides it at its start.
class KCBot_GuiHide : public KCBot {
public:
    KCBot_GuiHide(KEV::KC_GUI_OBJECT* object, float time, float delay);
    void start() override;
    int32_t tick(float dt) override;
    void finish() override;

    // "delay", "time" (0 when missing).
    static KCBot_GuiHide* create(const KCPropertyMap& description, KEV::KC_GUI_OBJECT* object);

    KEV::KC_GUI_OBJECT* object;
    float time;
};
