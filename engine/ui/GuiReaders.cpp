// The layout readers of the engine's widget kinds, and their registration.
#include <array>

#include <pugixml.hpp>

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/XmlValues.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/GuiValueReaders.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "engine/ui/KC_GUI_CHECKBOX_IOS.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "engine/ui/KC_GUI_PANEL.h"
#include "engine/ui/KC_GUI_WLABEL.h"

namespace KEV {

namespace {

// The "ID" attribute's text, read as an integer.
int32_t idOf(const pugi::xml_node& e)
{
    return readInt(attributeText(e, "ID"));
}

// Applies only the common keys. It serves the widgets that have no keys of their own, and returns
// the widget converted to its base pointer.
template <class W>
std::unique_ptr<KC_GUI_OBJECT> withCommonKeys(std::unique_ptr<W> widget, const pugi::xml_node& e)
{
    readGuiObjectCommon(*widget, e);
    return widget;
}

std::unique_ptr<KC_GUI_OBJECT> readLabel(const pugi::xml_node& e)
{
    // A missing required attribute gives null. "TEXT" is optional.
    if (!hasAttributes(e, {"ID", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    auto label = std::make_unique<KC_GUI_WLABEL>(idOf(e), attributeText(e, "FONT"),
                                                 attributeText(e, "FONT_TEXTURE"),
                                                 attributeText(e, "TEXT"));
    // The label's own keys are read after the common ones.
    readGuiObjectCommon(*label, e);
    if (hasAttribute(e, "LINE_HEIGHT")) {
        unsigned value = 0;
        // A LINE_HEIGHT that does not parse as unsigned leaves the label's line height as it was.
        if (fromString(attributeText(e, "LINE_HEIGHT"), value))
            label->lineHeight = value;
    }
    if (hasAttribute(e, "HOT_SPOT"))
        label->alignment = readInt(attributeText(e, "HOT_SPOT"));
    if (hasAttribute(e, "FONT_COLOR"))
        label->fontColor = parseHexColor(attributeText(e, "FONT_COLOR"));
    return label;
}

std::unique_ptr<KC_GUI_OBJECT> readImage(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID"}))
        return nullptr;
    return withCommonKeys(std::make_unique<KC_GUI_IMAGE>(e), e);
}

std::unique_ptr<KC_GUI_OBJECT> readButton(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID", "TEXTURE"}))
        return nullptr;
    auto button = std::make_unique<KC_GUI_BUTTON5>(idOf(e), attributeText(e, "TEXTURE"));
    readGuiObjectCommon(*button, e);
    // ENABLE is read twice: the common keys call setEnabled, and a false flag also puts the button
    // into its DISABLED state.
    if (hasAttribute(e, "ENABLE") && !readFlag(attributeText(e, "ENABLE")))
        button->setState(KC_GUI_BUTTON5::DISABLED);
    return button;
}

std::unique_ptr<KC_GUI_OBJECT> readPanel(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID", "TEXTURE"}))
        return nullptr;
    auto panel = std::make_unique<KC_GUI_PANEL>(idOf(e), attributeText(e, "TEXTURE"));
    readGuiObjectCommon(*panel, e);
    if (hasAttribute(e, "MOVABLE"))
        panel->drag.movable = readFlag(attributeText(e, "MOVABLE"));
    // Only "GRAB" scripts with non-empty text count. If there are several, each one replaces the
    // callback made by the one before.
    for (pugi::xml_node script : e.child("SCRIPTS").children()) {
        if (std::string(attributeText(script, "EVENT")) != "GRAB" || !*script.child_value())
            continue;
        panel->drag.dragCallback = std::make_unique<KC_GUI_CALLBACK>();
        // The callback points at the panel object, which keeps its address when the unique_ptr is
        // moved to its parent.
        panel->drag.dragCallback->widget = panel.get();
        panel->drag.dragCallback->text = script.child_value();
    }
    return panel;
}

std::unique_ptr<KC_GUI_OBJECT> readPanel9(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID"}))
        return nullptr;
    std::array<std::string, KC_GUI_PANEL9::kPieces> names;
    for (int i = 0; i < KC_GUI_PANEL9::kPieces; ++i) {
        // Keys are numbered row then column from 1: i 0 gives TX_1_1 and i 5 gives TX_2_3.
        const std::string key = "TX_" + std::to_string(i / 3 + 1) + "_" + std::to_string(i % 3 + 1);
        names[static_cast<size_t>(i)] = attributeText(e, key.c_str());
    }
    auto panel = std::make_unique<KC_GUI_PANEL9>(idOf(e), std::move(names));
    readGuiObjectCommon(*panel, e);
    if (hasAttribute(e, "MOVABLE"))
        panel->drag.movable = readFlag(attributeText(e, "MOVABLE"));
    return panel;
}

std::unique_ptr<KC_GUI_OBJECT> readCheckBox(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID", "TEXTURE"}))
        return nullptr;
    return withCommonKeys(
        std::make_unique<KC_GUI_CHECKBOX5>(idOf(e), attributeText(e, "TEXTURE")), e);
}

std::unique_ptr<KC_GUI_OBJECT> readSwitch(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID", "TX_PANEL", "TX_BTN"}))
        return nullptr;
    return withCommonKeys(
        std::make_unique<KC_GUI_CHECKBOX_IOS>(idOf(e), attributeText(e, "TX_PANEL"),
                                              attributeText(e, "TX_BTN")),
        e);
}

std::unique_ptr<KC_GUI_OBJECT> readPageNumber(const pugi::xml_node& e)
{
    if (!hasAttributes(e, {"ID"}))
        return nullptr;
    return withCommonKeys(std::make_unique<KCGUI_PageNumber>(e), e);
}

} // namespace

// Names are compared exactly, and a later registration of the same name replaces an earlier one.
// registerValueWidgetReaders adds its own names between these. Registration runs through
// createGuiObject's first lookup, under call_once.
void registerEngineGuiReaders()
{
    registerGuiReader("WLABEL", readLabel);
    registerGuiReader("IMAGE", readImage);
    registerGuiReader("BUTTON5", readButton);
    registerGuiReader("PANEL", readPanel);
    registerGuiReader("PANEL9", readPanel9);
    registerGuiReader("CHECKBOX", readCheckBox);
    registerGuiReader("CHECKBOX_IOS", readSwitch);
    registerValueWidgetReaders();
    registerGuiReader("PAGE_NUMBER", readPageNumber);
}

} // namespace KEV
