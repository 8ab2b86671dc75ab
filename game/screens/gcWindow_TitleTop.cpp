/*
 * Draws the title's greeting with the current profile's name and, under it, a profile link that
 * lights up under the pointer and can be clicked. Settings give the colours, the shift and two
 * fonts, the GUI gives the anchor and the card, and loading resources measures the link for hit
 * testing. draw, shownGreeting and overLink all start from textOrigin, so the drawn texts and the
 * link's hit box follow the same anchor. Pointer moves set linkHot and the link colour, and a left
 * button release over the link goes to askName.
 */
#include "game/screens/gcWindow_TitleTop.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/core/ValueParsers.h"
#include "engine/core/KS_VECTOR2.h"
#include "engine/kit/KCPlayerManager.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCRedraw.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_PANEL.h"
#include "game/core/gcGameState.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcWindowFactory.h"
#include "game/screens/gcWindow_Title.h"

namespace {

// A setting as an attribute of the settings element, else as one of its
// "param" entries.
std::string settingText(const pugi::xml_node& node, const char* key)
{
    // Example: "shift" is read from shift="10,20" on the element, else from a child with
    // key="shift" and value="10,20"; with neither, the result is empty and the callers keep their
    // defaults.
    if (pugi::xml_attribute a = node.attribute(key))
        return a.value();
    for (pugi::xml_node child : node.children())
        if (std::string(child.attribute("key").value()) == key)
            return child.attribute("value").value();
    return {};
}

// Draws a text in a font block's font with the given colour.
void drawIn(const KCFontStyle& style, uint32_t color, float x, float y, const std::wstring& text)
{
    if (!style.font)
        return;
    KCFont& font = *style.font;
    // The font is shared: its own colour and alignment go back afterwards.
    const uint32_t oldColor = font.color;
    const int oldAlignment = font.alignment;
    font.color = color;
    font.alignment = style.alignment;
    font.drawText(x, y, text);
    font.color = oldColor;
    font.alignment = oldAlignment;
}

} // namespace

KCWindow* gcWindow_TitleTop::create()
{
    return gcCreateWindow<gcWindow_TitleTop>();
}

void gcWindow_TitleTop::registerType()
{
    registerWindowType(kTypeName, &create);
}

void gcWindow_TitleTop::onSettings(const pugi::xml_node& node)
{
    const std::string highlight = settingText(node, "text_color_highlight");
    if (!highlight.empty())
        highlightColor = parseHexColor(highlight);
    const std::string shiftText = settingText(node, "shift");
    if (!shiftText.empty()) {
        KEV::KS_VECTOR2 pair{0.0f, 0.0f};
        parseVector2(shiftText, pair);
        shift[0] = pair.x;
        shift[1] = pair.y;
    }
    KCFonts& fonts = gcScreens::state().fonts;
    fontMedium.load(node.child("font_med"), fonts);
    fontBig.load(node.child("font_big"), fonts);
    // Both link colours start as the medium font's colour, so the link is drawn unlit until the
    // pointer moves over it.
    normalColor = fontMedium.color;
    linkColor = fontMedium.color;
}

void gcWindow_TitleTop::onGuiLoaded(const pugi::xml_node&)
{
    if (KEV::KC_GUI_OBJECT* object = gcScreens::widget(gui.get(), ID_ANCHOR))
        anchor = object->transform.get();
    card = dynamic_cast<const KEV::KC_GUI_PANEL9*>(gcScreens::widget(gui.get(), ID_CARD));
}

void gcWindow_TitleTop::onShow()
{
    refresh();
}

void gcWindow_TitleTop::refresh()
{
    if (const KCPlayer* current = gcScreens::state().playerManager.current()) {
        greeting = gcScreens::localised("title_txt_hello_profile");
        playerName = current->name;
    } else {
        greeting = gcScreens::localised("title_txt_hello");
        playerName.clear();
    }
}

void gcWindow_TitleTop::onResourcesLoaded()
{
    linkText = gcScreens::localised("title_txt_profile_change");
    // Half the link's width and half a line height size overLink's box; with no medium font both
    // are zero, the box is empty and the link never lights.
    halfWidth = fontMedium.font ? static_cast<float>(fontMedium.font->lineWidth(linkText)) / 2.0f : 0.0f;
    halfHeight = fontMedium.font ? static_cast<float>(fontMedium.font->lineHeight) / 2.0f : 0.0f;
}

void gcWindow_TitleTop::textOrigin(float& x, float& y) const
{
    x = shift[0];
    y = shift[1];
    if (anchor) {
        const KEV::KS_TRANSFORM3_AUTO world = anchor->getAbsolute();
        x += world.position[0];
        y += world.position[1];
    }
}

void gcWindow_TitleTop::draw()
{
    KCWindow::draw();
    float x = 0.0f, y = 0.0f;
    textOrigin(x, y);
    drawIn(fontBig, fontBig.color, x, y, greetingLine(x));
    const float bigLine = fontBig.font ? static_cast<float>(fontBig.font->lineHeight) : 0.0f;
    drawIn(fontMedium, linkColor, x, y + bigLine, linkText);
}

std::wstring gcWindow_TitleTop::greetingLine(float x) const
{
    // Without a font or card to measure against, or with no name, the line is joined uncut.
    if (!fontBig.font || !card || playerName.empty())
        return greeting + playerName;
    // Example: a card room of 300 at x and a greeting 120 wide leave 180 for the name; a negative
    // room is clamped to 0.
    const int nameRoom = card->textRoomAt(x, fontBig.alignment) - fontBig.font->lineWidth(greeting);
    return greeting + fitTextToWidth(*fontBig.font, playerName, std::max(nameRoom, 0));
}

std::wstring gcWindow_TitleTop::shownGreeting() const
{
    float x = 0.0f, y = 0.0f;
    textOrigin(x, y);
    return greetingLine(x);
}

bool gcWindow_TitleTop::overLink(float x, float y) const
{
    float cx = 0.0f, cy = 0.0f;
    textOrigin(cx, cy);
    // The box is centred 0.7 of a half height below the origin and reaches a big line further
    // down. Example: origin (100.4, 200), halfWidth 50, halfHeight 10, bigLine 30: cy becomes 207,
    // and the pointer counts when 50 < x < 150 and 197 < y < 247, the edges cut to whole numbers.
    cy += 0.7f * halfHeight;
    const float bigLine = fontBig.font ? static_cast<float>(fontBig.font->lineHeight) : 0.0f;
    const auto whole = [](float v) { return static_cast<float>(static_cast<int32_t>(v)); };
    return whole(cx - halfWidth) < x && x < whole(cx + halfWidth) &&
           whole(cy - halfHeight) < y && y < whole(cy + halfHeight + bigLine);
}

KEV::KC_GUI_EVENT* gcWindow_TitleTop::onMouseMove()
{
    KEV::KC_GUI_EVENT* result = KCWindow::onMouseMove();
    if (g_input) {
        const bool over = overLink(static_cast<float>(g_input->mouse.x),
                                   static_cast<float>(g_input->mouse.y));
        linkHot = over;
        setShown(linkColor, over ? highlightColor : normalColor); // the link lights up or goes back
    }
    return result;
}

KEV::KC_GUI_EVENT* gcWindow_TitleTop::onKeyUp(int32_t key)
{
    KEV::KC_GUI_EVENT* result = KCWindow::onKeyUp(key);
    // A release that a widget took as a click is left to that widget, so one click never acts
    // twice; releases while an effect runs are ignored too.
    const bool clicked = result && result->code == KEV::GUI_CLICKED;
    if (key == KCKey::LeftButton && !effectRunning && !clicked && linkHot)
        onButton(ID_LINK);
    return result;
}

void gcWindow_TitleTop::onDeactivate()
{
    // Cleared so that a click after the window is back in front needs a fresh pointer move over
    // the link.
    linkHot = false;
    setShown(linkColor, normalColor); // the link goes back under the window in front
}

void gcWindow_TitleTop::onButton(int32_t id)
{
    // linkHot is checked again, so an ID_LINK button press counts only with the pointer over the
    // link.
    if (id == ID_LINK && linkHot)
        askName();
}

void gcWindow_TitleTop::askName()
{
    // With a profile this opens the profile list; without one, nameEntered opens it once the first
    // profile is made.
    if (gcScreens::state().playerManager.current())
        gcScreens::open("Players");
    else
        nameEntry.open(this, &gcWindow_TitleTop::nameEntered);
}

void gcWindow_TitleTop::nameEntered(void*, bool confirmed, const std::wstring& name)
{
    if (confirmed && gcMakeProfile(name))
        gcScreens::open("Players");
}
