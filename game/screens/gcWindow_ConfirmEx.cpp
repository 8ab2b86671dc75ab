#include "game/screens/gcWindow_ConfirmEx.h"

#include "engine/core/ValueParsers.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/ui/KCWindowManager.h"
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
    font->alignment = 4;
    font->color = color;
    // The text is drawn as it stands: a name is never read as a format.
    font->print(windowTransform->position[0] + offset[0], windowTransform->position[1] + offset[1],
                extraText.c_str());
    font->alignment = alignment;
    font->color = fontColor;
}
