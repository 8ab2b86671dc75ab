#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/KCBot.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/ui/KCWindow.h"
#include "game/play/gcGameplayLinks.h"

namespace KEV {
class KC_GUI_OBJECT;
}

// The result screen of a won level ("GP_Finish", "Tutorial_Finish"): the
// run's time, hints, errors and money, the level's best time and number,
// the player's money, one to three stars popping in with their sounds, and
// the buttons next level (1), again (2) and level list (3).
class gcWindow_GameFinish : public KCWindow, public gcLevelResultReceiver {
public:
    static constexpr const char* kTypeName = "TWindow_GameFinish";
    enum : int32_t { ID_NEXT = 1, ID_RESTART = 2, ID_MENU = 3 };
    enum : int32_t {
        ID_TIME = 4,
        ID_HINTS = 5,
        ID_ERRORS = 6,
        ID_MONEY_EARNED = 7,
        ID_BEST_TIME = 8,
        ID_NUMBER = 9,
        ID_MONEY = 10,
    };

    static KCWindow* create();
    // Enters the type in the window type registry.
    static void registerType();
    // 3 stars without an error, 2 with one, 1 with more.
    static int32_t starCount(int32_t errors);

    void setResult(const gcLevelResult* result) override;

    void onSettings(const pugi::xml_node& settings) override;
    void onShow() override;
    void onShown() override;
    void onButton(int32_t id) override;

    void onNext();
    void onRestart();
    void onMenu();

    std::wstring levelNumberFormat;
    const gcLevelResult* result = nullptr;
    KCPropertyMap settings;
    std::vector<KEV::KC_GUI_OBJECT*> stars;
    // The ends of the three stars' bounces.
    KCBotCallback starEnds[3];

private:
    void setLabel(int32_t id, const std::wstring& text);
    void fillMoney();
    static void playStarOne(void* self);
    static void playStarTwo(void* self);
    static void playStarThree(void* self);
    static void restartAnswer(void* self, int32_t answer);
    static void toPackListAfterFade(void* self);
    static void toLevelListAfterFade(void* self);
};
