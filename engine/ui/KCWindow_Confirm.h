#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Format.h"
#include "engine/ui/KCWindow.h"

namespace KEV {
class KC_GUI_WLABEL;
}

// A yes/no confirmation: widget 2 is the message, 3 the positive answer, 4
// the negative one and 5 a third (close or cancel). Each answer tells the
// two answer callbacks, then hides the window.
class KCWindow_Confirm : public KCWindow {
public:
    static constexpr const char* kTypeName = "G_WINDOW_CONFIRM";
    enum : int32_t { ID_MESSAGE = 2, ID_YES = 3, ID_NO = 4, ID_THIRD = 5 };

    static KCWindow* create();

    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onButton(int32_t id) override;

    // Formats the message label's first text with the arguments (the
    // engine's wide formatter, at most 512 characters).
    template <class... A>
    void formatMessage(const A&... args)
    {
        if constexpr (sizeof...(A) == 0) {
            formatMessageV(KCFormatArgs());
        } else {
            const KCFormatArg list[] = {KCFormatArg(args)...};
            formatMessageV(KCFormatArgs(list));
        }
    }
    void formatMessageV(KCFormatArgs args);

    // Answers 1 for the positive button, 0 for the two others.
    KCWindowCallback<int32_t> yesNoCallback;
    // Answers 1, -1 or 0, one value per button.
    KCWindowCallback<int32_t> resultCallback;
    KEV::KC_GUI_WLABEL* messageLabel = nullptr;
    std::wstring messageTemplate;
};
