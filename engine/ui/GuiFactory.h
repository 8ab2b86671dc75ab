#pragma once
#include <memory>
#include <string>

#include "engine/ui/KC_GUI_OBJECT.h"

namespace pugi {
class xml_node;
}
class KCGuiContainer;
class KCLocalization;

namespace KEV {

// Turns one layout element into its widget. A reader constructs the widget,
// applies the common keys (readGuiObjectCommon) and its own keys, and
// answers null when a required attribute is missing.
using GuiReader = std::unique_ptr<KC_GUI_OBJECT> (*)(const pugi::xml_node& element);

// Makes `reader` build the widgets of the elements named `elementName`
// (names compared exactly); a second registration of a name replaces the
// first. Every widget kind registers itself through registerEngineGuiReaders.
void registerGuiReader(const std::string& elementName, GuiReader reader);
// The readers of the engine's widget kinds; createGuiObject calls it once
// before its first use.
void registerEngineGuiReaders();

// The widget of an element, or null for an unknown name or a missing
// required attribute.
std::unique_ptr<KC_GUI_OBJECT> createGuiObject(const pugi::xml_node& element);

// The keys every widget reads, in this order: "ENABLE", "VISIBLE" (both
// reaching only the children present so far), "TRANSFORM", "SIZE",
// "POSITION" (over the position of "TRANSFORM"), then the widgets of
// "CONTEXT", attached as children.
void readGuiObjectCommon(KC_GUI_OBJECT& widget, const pugi::xml_node& element);

// Fills the container's root from the node's child elements (elements that
// give no widget are skipped) and rebuilds its draw lists.
void loadGuiObjects(KCGuiContainer& container, const pugi::xml_node& node);

// Pre-order over the subtree: every label's text is taken as a key and
// replaced by its localised text (the key itself when there is none).
void loadGuiObjectsRecursive(KC_GUI_OBJECT& widget, const KCLocalization& localisation);

// A gameplay control's place: the node's text as a transform, then
// "auto_x" / "auto_y" as fractions of the 1024 x 768 game area.
void readAutoSize(KS_TRANSFORM3_AUTO& block, const pugi::xml_node& node);

} // namespace KEV
