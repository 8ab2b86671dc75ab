/*
 * Announces earned trophies one per show. addTrophy stacks them, and onShow takes the last one,
 * fills in the title, description, picture and bonus text, and pauses gameplay; onHidden resumes
 * gameplay only while it is running. The title and description are drawn over the window by Text,
 * each at the window transform plus its own shift.
 */
#include "game/screens/gcWindow_TrophyGet.h"

#include <pugixml.hpp>

#include "engine/core/ValueParsers.h"
#include "engine/core/Format.h"
#include "engine/kit/G_TROPHY.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/core/gcGameState.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

void gcWindow_TrophyGet::Text::load(const pugi::xml_node& element)
{
    if (!element)
        return;
    style.load(element, state().fonts);
    if (pugi::xml_attribute a = element.attribute("shift")) {
        KEV::KS_VECTOR2 pair;
        parseVector2(a.value(), pair);
        shift[0] = pair.x;
        shift[1] = pair.y;
    }
}

void gcWindow_TrophyGet::Text::draw(const KEV::KS_TRANSFORM3_AUTO& at,
                                    const std::wstring& text) const
{
    KCFont* font = style.font;
    if (!font)
        return;
    // The font is shared, so its colour and alignment are put back after printing.
    const uint32_t color = font->color;
    const int alignment = font->alignment;
    font->color = style.color;
    font->alignment = style.alignment;
    font->print(at.position[0] + shift[0], at.position[1] + shift[1], text.c_str());
    font->color = color;
    font->alignment = alignment;
}

void gcWindow_TrophyGet::onSettings(const pugi::xml_node& node)
{
    titleText.load(node.child("fontTitle"));
    descriptionText.load(node.child("fontDescription"));
}

void gcWindow_TrophyGet::onGuiLoaded(const pugi::xml_node&)
{
    image = widgetAs<KEV::KC_GUI_IMAGE>(gui.get(), ID_IMAGE);
    label = widgetAs<KEV::KC_GUI_WLABEL>(gui.get(), ID_BONUS);
}

void gcWindow_TrophyGet::onShow()
{
    // With nothing queued the previous texts stay, and only the pause is sent.
    if (!trophies.empty()) {
        const KEV::G_TROPHY* trophy = trophies.back();
        trophies.pop_back();
        title = localised(trophy->name);
        description = localised(trophy->description);
        setPicture(image, trophy->openImage.textureName());
        if (label) {
            // The label's text is the format once the window manager has
            // localised it, which is after the widgets were loaded: it is
            // taken at the first announcement.
            if (descriptionFormat.empty())
                descriptionFormat = label->text();
            wchar_t buffer[200];
            // The trophy's bonus fills the format and the result replaces the label's text;
            // keeping the format apart means later announcements never format text that has
            // already been filled.
            formatWString(buffer, 200, descriptionFormat.c_str(), trophy->bonus);
            label->setText(std::wstring(buffer));
        }
    }
    if (gcIScreenGame* g = game())
        g->onCommand("gameplay::pause");
}

void gcWindow_TrophyGet::onHidden()
{
    if (gcIScreenGame* g = game(); g && g->isGameplayRunning())
        g->onCommand("gameplay::resume");
}

void gcWindow_TrophyGet::drawOverlay()
{
    titleText.draw(*windowTransform, title);
    descriptionText.draw(*windowTransform, description);
}

void gcWindow_TrophyGet::onButton(int32_t id)
{
    // Closing only hides the window; the resume is sent in onHidden.
    if (id == ID_CLOSE)
        hideIfShown("Trophy_Get");
}
