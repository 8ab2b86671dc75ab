#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/KCFont.h"
#include "engine/ui/KCWindow.h"
#include "game/core/gcTrophies.h"

namespace KEV {
class G_TROPHY;
class KC_GUI_IMAGE;
class KC_GUI_WLABEL;
} // namespace KEV

// The announcement "Trophy_Get" of an earned trophy: its title, description,
// picture and bonus. The game appends each earned trophy and queues the
// window once per trophy; each show announces the latest one not yet shown.
class gcWindow_TrophyGet : public KCWindow, public gcITrophyAnnouncer {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_TROPHY_GET";
    enum : int32_t { ID_CLOSE = 1, ID_IMAGE = 2, ID_BONUS = 3 };

    // A text drawn over the window: a font with its colour and alignment,
    // moved by a shift from the window's position.
    struct Text {
        KCFontStyle style;
        float shift[2] = {0.0f, 0.0f};
        void load(const pugi::xml_node& element);
        void draw(const KEV::KS_TRANSFORM3_AUTO& at, const std::wstring& text) const;
    };

    void addTrophy(KEV::G_TROPHY* trophy) override { trophies.push_back(trophy); }

    void onSettings(const pugi::xml_node& node) override;
    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void onHidden() override;
    void drawOverlay() override;
    void onButton(int32_t id) override;

    std::wstring title;
    std::wstring description;
    std::wstring descriptionFormat;
    Text titleText;
    Text descriptionText;
    KEV::KC_GUI_IMAGE* image = nullptr;
    KEV::KC_GUI_WLABEL* label = nullptr;
    std::vector<KEV::G_TROPHY*> trophies;
};
