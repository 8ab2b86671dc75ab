#pragma once
#include <cstdint>
#include <string>

#include "game/screens/gcScreens.h"
#include "engine/ui/KCWindow.h"

class KCProperty;
namespace KEV {
class KC_GUI_WLABEL;
}

// The money bar "Tokka": the current player's money, following it as it
// changes, and the stars of the main packs.
class gcWindow_BarMoney : public KCWindow, public gcHubListener {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_TOKKARI";
    enum : int32_t { ID_STARS = 1, ID_MONEY = 2 };

    gcWindow_BarMoney();

    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void onButton(int32_t id) override;
    void onPlayerProperty(std::string key, const KCProperty* property);

    KEV::KC_GUI_WLABEL* moneyLabel = nullptr;
    KEV::KC_GUI_WLABEL* starsLabel = nullptr;
};
