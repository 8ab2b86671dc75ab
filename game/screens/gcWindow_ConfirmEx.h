#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/KCWindow_Confirm.h"

class KCFont;

// A confirmation with one more line of text (a player's name, say), drawn
// in the font named by the setting "font_extra_text" and the colour of
// "color_extra_text" (hexadecimal ARGB; the dark ink of the dialogs when
// absent: the fonts are white, and so is the dialogs' panel).
class gcWindow_ConfirmEx : public KCWindow_Confirm {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_CONFIRM_EX";
    static KCWindow* create();
    static void registerType();

    void onSettings(const pugi::xml_node& node) override;
    void onResourcesLoaded() override;
    void draw() override;

    void setExtraText(const std::wstring& text) { extraText = text; }
    // The extra line as drawn: cut with "..." to the dialog's frame.
    std::wstring shownExtraText() const;

    std::wstring extraText;
    float offset[2] = {0.0f, 0.0f};
    std::string fontName;
    uint32_t color = 0xFF2F3A4Fu;
    KCFont* font = nullptr;
};
