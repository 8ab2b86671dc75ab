#pragma once
#include <cstdint>
#include <string>

#include "engine/core/KCFont.h"
#include "engine/ui/KCWindow.h"
#include "game/screens/gcNameEntry.h"

namespace KEV {
class KC_GUI_PANEL9;
}

// The title's overlay ("Title_Top"): the greeting with the current profile's
// name in the big font at GUI object 1 (plus the shift), and under it a link
// in the medium font that lights up under the pointer and, clicked, asks
// for a first profile's name or opens "Players".
class gcWindow_TitleTop : public KCWindow {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_TITLE_TOP";
    enum : int32_t { ID_ANCHOR = 1, ID_LINK = 2, ID_CARD = 3 };

    static KCWindow* create();
    static void registerType();

    void onSettings(const pugi::xml_node& node) override;
    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void refresh() override;
    void onResourcesLoaded() override;
    void draw() override;
    KEV::KC_GUI_EVENT* onMouseMove() override;
    KEV::KC_GUI_EVENT* onKeyUp(int32_t key) override;
    void onDeactivate() override;
    void onButton(int32_t id) override;

    void askName();
    static void nameEntered(void* self, bool confirmed, const std::wstring& name);
    // The pointer at (x, y) lies over the link.
    bool overLink(float x, float y) const;
    // The greeting and the name as drawn at x: the name cut so that the line
    // ends inside the card's frame (names are stored as typed, up to 20
    // wide letters, which the card cannot always hold).
    std::wstring greetingLine(float x) const;
    // The greeting line as draw shows it, at the anchor.
    std::wstring shownGreeting() const;

    KCFontStyle fontMedium;
    KCFontStyle fontBig;
    std::wstring greeting;
    std::wstring playerName;
    std::wstring linkText;
    uint32_t normalColor = 0xFFFFFFFFu;
    uint32_t highlightColor = 0xFFFFFFFFu;
    uint32_t linkColor = 0xFFFFFFFFu;
    // The pointer is over the link (it shows the highlight colour then; a
    // highlight colour equal to the normal one must not make every click a
    // click on the link).
    bool linkHot = false;
    float shift[2] = {0.0f, 0.0f};
    const KEV::KS_TRANSFORM3_AUTO* anchor = nullptr;
    // The card behind the two texts; null when the layout has none.
    const KEV::KC_GUI_PANEL9* card = nullptr;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    gcNameEntry nameEntry;

private:
    // The anchor's place on the screen plus the shift.
    void textOrigin(float& x, float& y) const;
};
