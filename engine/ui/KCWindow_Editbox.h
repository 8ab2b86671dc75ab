#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/KCWindow.h"

namespace KEV {
class KC_GUI_LINEBOX;
class KC_GUI_BUTTON5;
class KC_GUI_WLABEL;
} // namespace KEV

// A one-line text entry: widget 2 is the edit line, 3 the accept button
// (disabled while the line shows nothing: empty, or blanks only), 4 the
// cancel button, 5 a hint label, which tells why a text is refused when its
// caller gives the words for it.
// The line is cleared at every show and takes the focus once the window is
// open; 3 and 4 hide the window, and the game reads the text with getText.
class KCWindow_Editbox : public KCWindow {
public:
    enum : int32_t { ID_LINE = 2, ID_ACCEPT = 3, ID_CANCEL = 4, ID_HINT = 5 };
    // The characters the edit line refuses.
    static const wchar_t* const kRejected;

    KEV::KC_GUI_EVENT* onKeyUp(int32_t key) override;
    void onSettings(const pugi::xml_node& settings) override;
    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void onShown() override;
    void onButton(int32_t id) override;

    std::wstring getText() const;
    // The text (within the line's own limits) and the caret, at most the
    // text's length and at least 0.
    void setText(const std::wstring& text, int32_t caret);
    void updateText(bool valid);
    // The entry check after each key: the accept button enabled for an
    // acceptable text; a text the validator refuses is told in the hint
    // label, in the error colour, when there are words for it.
    void checkText();
    // A text the line holds may be accepted: one that shows something (not
    // empty, nor blanks only: showsNothing), and passed by the validator
    // when one is set.
    bool acceptable(const std::wstring& text) const;

    // Set by the caller that asks for the text (a new profile's name must
    // be free, say); without a function every text passes.
    struct Validator {
        void* context = nullptr;
        bool (*fn)(void* context, const std::wstring& text) = nullptr;
    };
    Validator validator;
    // What the hint label says of a text the validator refuses (a name
    // that is taken, say); empty leaves the hint hidden.
    std::wstring refusalText;

    KEV::KC_GUI_LINEBOX* editLine = nullptr;
    KEV::KC_GUI_BUTTON5* acceptButton = nullptr;
    KEV::KC_GUI_BUTTON5* cancelButton = nullptr;
    KEV::KC_GUI_WLABEL* hintLabel = nullptr;
    uint32_t textColor = 0xFFFFFFFFu;
    uint32_t errorColor = 0xFFFF0000u;
};
