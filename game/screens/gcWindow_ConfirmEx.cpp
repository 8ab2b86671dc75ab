/*
 * A confirm dialog that draws one extra line after the base dialog. The font name and colour come
 * from the settings node, and the font is resolved once resources are loaded. draw temporarily
 * sets the shared font's alignment and colour and restores them afterwards.
 */
#include "game/screens/gcWindow_ConfirmEx.h"

#include "engine/core/ValueParsers.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_PANEL.h"
#include "game/core/gcGameState.h"
#include "game/screens/gcScreens.h"

KCWindow* gcWindow_ConfirmEx::create()
{
    return new gcWindow_ConfirmEx();
}

void gcWindow_ConfirmEx::registerType()
{
    registerWindowType(kTypeName, &create);
}

void gcWindow_ConfirmEx::onSettings(const pugi::xml_node& node)
{
    KCPropertyMap settings;
    settings.load(node);
    fontName = settings.getString("font_extra_text");
    // The colour is replaced only when the key is present; otherwise the member's initial value
    // stays.
    if (settings.find("color_extra_text"))
        color = parseHexColor(settings.getString("color_extra_text"));
}

void gcWindow_ConfirmEx::onResourcesLoaded()
{
    font = gcScreens::state().fonts.find(fontName);
}

void gcWindow_ConfirmEx::draw()
{
    KCWindow_Confirm::draw();
    if (!font || extraText.empty())
        return;
    const int alignment = font->alignment;
    const uint32_t fontColor = font->color;
    // The font object is shared with other drawers, so its alignment and colour are saved and
    // restored around the print. The alignment value matches the one shownExtraText passes to
    // textRoomAt.
    font->alignment = 4;
    font->color = color;
    const float x = windowTransform->position[0] + offset[0];
    // The text is drawn as it stands: a name is never read as a format.
    font->print(x, windowTransform->position[1] + offset[1], shownExtraText().c_str());
    font->alignment = alignment;
    font->color = fontColor;
}

std::wstring gcWindow_ConfirmEx::shownExtraText() const
{
    if (!font)
        return extraText;
    // A name may be wider than the dialog: cut to the frame it is drawn on,
    // centred on the window.
    const float x = windowTransform->position[0] + offset[0];
    // The first nine-piece panel child that reports positive room decides the cut. Without one,
    // the text is returned uncut.
    if (gui && gui->root)
        for (const auto& child : gui->root->children)
            if (const auto* frame = dynamic_cast<const KEV::KC_GUI_PANEL9*>(child.get()))
                if (const int room = frame->textRoomAt(x, 4); room > 0)
                    return fitTextToWidth(*font, extraText, room);
    return extraText;
}
