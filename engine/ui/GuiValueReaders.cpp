// The layout readers of the value and text widgets: line box, list box,
// progress bar and the two sliders.
#include "engine/ui/GuiValueReaders.h"

#include <pugixml.hpp>

#include "engine/core/TextSplit.h"
#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/XmlValues.h"
#include "engine/base/WideText.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "engine/ui/KC_GUI_PROGRESS_BAR.h"
#include "engine/ui/KC_GUI_SIMPLE_SLIDER.h"
#include "engine/ui/KC_GUI_SLIDER13.h"

namespace KEV {

namespace {

// The attribute's text read through readInt.
int32_t intOf(const pugi::xml_node& e, const char* name)
{
    return readInt(attributeText(e, name));
}

// The attribute's text read through parseFloatPart.
float floatOf(const pugi::xml_node& e, const char* name)
{
    return parseFloatPart(attributeText(e, name));
}

// An unsigned attribute; `fallback` when absent or unreadable.
uint32_t unsignedOf(const pugi::xml_node& e, const char* name, uint32_t fallback)
{
    // An absent attribute keeps the fallback; a present one that fromString cannot read gives 0,
    // not the fallback. For example, MAX_ROW="abc" sets maxItems to 0.
    unsigned value = fallback;
    if (hasAttribute(e, name) && !fromString(attributeText(e, name), value))
        value = 0;
    return value;
}

// A colour of four decimals alpha, red, green, blue.
void colorOf(const pugi::xml_node& e, const char* name, uint32_t& color)
{
    // The field's current value is passed to attributeColor as its fallback, so the widget's own
    // default colour goes in as that fallback.
    color = attributeColor(e.attribute(name), color);
}

std::unique_ptr<KC_GUI_OBJECT> readLineBox(const pugi::xml_node& e)
{
    // All four attributes are required; if any is missing, no widget is made and the factory gets
    // nullptr.
    if (!hasAttributes(e, {"ID", "TEXTURE", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    auto line = std::make_unique<KC_GUI_LINEBOX>(intOf(e, "ID"), attributeText(e, "TEXTURE"),
                                                 attributeText(e, "FONT"),
                                                 attributeText(e, "FONT_TEXTURE"));
    // The common attributes are read first; everything below is applied after them.
    readGuiObjectCommon(*line, e);
    if (hasAttribute(e, "MAXLEN"))
        line->maxChars = static_cast<uint32_t>(intOf(e, "MAXLEN"));
    if (hasAttribute(e, "MAXLENPIX"))
        line->maxWidth = intOf(e, "MAXLENPIX");
    // The font is not loaded yet: the text is taken as it stands.
    if (hasAttribute(e, "TEXT"))
        line->text = utf8ToWide(attributeText(e, "TEXT"));
    if (hasAttribute(e, "CARRY_BLINK_TIME")) {
        line->blinkInterval = floatOf(e, "CARRY_BLINK_TIME");
        // The timer starts at the full interval.
        line->blinkTimer = line->blinkInterval;
    }
    colorOf(e, "FONT_COLOR", line->textColor);
    if (hasAttribute(e, "ALIGNMENT")) {
        const std::string a = attributeText(e, "ALIGNMENT");
        // Only the exact upper-case words match; any other text, including "center" in lower case,
        // gives left alignment.
        line->alignment = a == "RIGHT"    ? KC_GUI_LINEBOX::ALIGN_RIGHT
                          : a == "CENTER" ? KC_GUI_LINEBOX::ALIGN_CENTRE
                                          : KC_GUI_LINEBOX::ALIGN_LEFT;
    }
    if (pugi::xml_node area = e.child("INPUT_AREA")) {
        // The text is split on single spaces into four floats. For example, "10 20 200 30" gives
        // 10, 20, 200 and 30. Fewer than four parts leave the area unset; parts beyond the fourth
        // are ignored.
        const std::vector<std::string> parts = splitString(area.text().get(), ' ');
        if (parts.size() >= 4)
            line->setInputArea(parseFloatPart(parts[0]), parseFloatPart(parts[1]),
                               parseFloatPart(parts[2]), parseFloatPart(parts[3]));
    }
    return line;
}

std::unique_ptr<KC_GUI_OBJECT> readListBox(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID", "LIST_TEXTURE", "PANEL_TEXTURE", "SLIDER12_TEXTURE", "FONT",
                    "FONT_TEXTURE"}))
        return nullptr;
    // Without SLIDER_BTN_DIST the list box gets 0.
    const float setting = hasAttribute(e, "SLIDER_BTN_DIST") ? floatOf(e, "SLIDER_BTN_DIST")
                                                                   : 0.0f;
    // The font texture goes before the font here, the reverse of the line box's order.
    auto list = std::make_unique<KC_GUI_LISTBOX>(
        intOf(e, "ID"), attributeText(e, "LIST_TEXTURE"), attributeText(e, "PANEL_TEXTURE"),
        attributeText(e, "SLIDER12_TEXTURE"), attributeText(e, "FONT_TEXTURE"),
        attributeText(e, "FONT"), setting);
    readGuiObjectCommon(*list, e);
    // The limit first, so that it holds for the layout's items too.
    list->maxItems = unsignedOf(e, "MAX_ROW", list->maxItems);
    // Each child of ITEMS adds its text as one item, in document order.
    for (pugi::xml_node item : e.child("ITEMS").children())
        list->addItem(item.text().get());
    // setScript runs only when either attribute is present. A missing ROW_TEXTURE passes that
    // attribute's text anyway, and a missing VISIBLE_COUNT keeps the list's current visibleRows.
    if (hasAttribute(e, "VISIBLE_COUNT") || hasAttribute(e, "ROW_TEXTURE"))
        list->setScript(attributeText(e, "ROW_TEXTURE"),
                        static_cast<int32_t>(unsignedOf(e, "VISIBLE_COUNT",
                                                        static_cast<uint32_t>(list->visibleRows))));
    // The margins are always set, even when both attributes are absent.
    list->setTextOffset(intOf(e, "LEFT_MARGIN"), intOf(e, "UPPER_MARGIN"));
    colorOf(e, "FONT_COLOR", list->textColor);
    colorOf(e, "FONT_SELECTED_COLOR", list->selectedTextColor);
    // "SLIDER_DISTANCE" and "DRAW_COUNT" belong to a scroll bar this list
    // does not have.
    return list;
}

std::unique_ptr<KC_GUI_OBJECT> readProgressBar(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID"}))
        return nullptr;
    auto bar = std::make_unique<KC_GUI_PROGRESS_BAR>();
    // The id goes straight into the event, because this widget's constructor takes no id.
    bar->event.id = intOf(e, "ID");
    readGuiObjectCommon(*bar, e);
    // The sprites are read from the same element, after the common attributes.
    bar->loadSprites(e);
    return bar;
}

std::unique_ptr<KC_GUI_OBJECT> readSlider13(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID", "TEXTURE"}))
        return nullptr;
    // Both points start at (0, 0) before parseVector2 reads START and END.
    KS_VECTOR2 start{0.0f, 0.0f}, end{0.0f, 0.0f};
    parseVector2(attributeText(e, "START"), start);
    parseVector2(attributeText(e, "END"), end);
    auto slider = std::make_unique<KC_GUI_SLIDER13>(
        intOf(e, "ID"), attributeText(e, "TEXTURE"), floatOf(e, "MIN"), floatOf(e, "MAX"),
        floatOf(e, "STEP"), floatOf(e, "VALUE"), start.x, start.y, end.x, end.y,
        floatOf(e, "RADIUS"), floatOf(e, "BTN_DISTANCE"));
    readGuiObjectCommon(*slider, e);
    // Only SCRIPTS children whose EVENT is VALUE_CHANGED count. A later one replaces the callback
    // made by an earlier one, so the last of them wins.
    for (pugi::xml_node script : e.child("SCRIPTS").children()) {
        if (std::string(attributeText(script, "EVENT")) != "VALUE_CHANGED")
            continue;
        slider->onValueChanged = std::make_unique<KC_GUI_CALLBACK>();
        // The callback points back at its own slider. Returning the unique_ptr moves only the
        // pointer, so the slider's address does not change.
        slider->onValueChanged->widget = slider.get();
        slider->onValueChanged->text = script.child_value();
    }
    return slider;
}

std::unique_ptr<KC_GUI_OBJECT> readSimpleSlider(const pugi::xml_node& e)
{
    // The reader needs all three attributes.
    if (!hasAttributes(e, {"PROGRESS", "RUNNER", "ID"}))
        return nullptr;
    auto slider = std::make_unique<KC_GUI_SIMPLE_SLIDER>(intOf(e, "ID"),
                                                         attributeText(e, "PROGRESS"),
                                                         attributeText(e, "RUNNER"));
    readGuiObjectCommon(*slider, e);
    return slider;
}

} // namespace

void registerValueWidgetReaders()
{
    // Each layout tag name is bound to its reader.
    registerGuiReader("LINEBOX", readLineBox);
    registerGuiReader("LISTBOX", readListBox);
    registerGuiReader("PROGRESS_BAR", readProgressBar);
    registerGuiReader("SLIDER13", readSlider13);
    registerGuiReader("SIMPLESLIDER", readSimpleSlider);
}

} // namespace KEV
