/*
 * Builds the confirmation window and answers its buttons. The message label is found after loading
 * and is filled by formatting a template kept from its first text. Each answer button calls the
 * yes/no callback, then the result callback, then hides the window.
 */
#include "engine/ui/KCWindow_Confirm.h"

#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_WLABEL.h"

namespace {

constexpr size_t kMessageCapacity = 512;

} // namespace

KCWindow* KCWindow_Confirm::create()
{
    return new KCWindow_Confirm();
}

void KCWindow_Confirm::onGuiLoaded(const pugi::xml_node&)
{
    messageLabel = dynamic_cast<KEV::KC_GUI_WLABEL*>(gui->root->findChild(ID_MESSAGE));
}

void KCWindow_Confirm::formatMessageV(KCFormatArgs args)
{
    if (!messageLabel)
        return;
    // The template is kept only once, so a later format starts from the label's first text and not
    // from the previous message.
    if (messageTemplate.empty())
        messageTemplate = messageLabel->text();
    wchar_t buffer[kMessageCapacity] = {};
    formatWStringV(buffer, kMessageCapacity, messageTemplate.c_str(), args);
    messageLabel->setText(std::wstring(buffer));
}

void KCWindow_Confirm::onButton(int32_t id)
{
    int32_t yesNo = 0;
    int32_t result = 0;
    switch (id) {
    case ID_YES:
        yesNo = 1;
        result = 1;
        break;
    case ID_NO:
        result = -1;
        break;
    case ID_THIRD:
        break;
    default:
        // Any other id leaves both callbacks silent and the window shown.
        return;
    }
    yesNoCallback(yesNo);
    resultCallback(result);
    hideShownByName();
}
