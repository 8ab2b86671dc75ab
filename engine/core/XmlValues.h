#pragma once
// Values of description attributes, read the same way by every reader
// (sprites, particles, widgets, windows, pages, players, trophies, store).
#include <cstdint>
#include <initializer_list>

namespace pugi {
class xml_attribute;
class xml_node;
}

// A flag: true when the text begins with '1', 't', 'T', 'y' or 'Y' (what
// pugixml's as_bool reads); false for none.
bool readFlag(const char* text);
bool readFlag(const pugi::xml_attribute& attribute);
// The text a flag is written as: "true" / "false".
const char* flagText(bool value);

// The leading decimal integer, as atoi reads it (see parseIntPart); 0 for
// none.
int32_t readInt(const char* text);
// An attribute's leading number (0 when absent or when there is none).
int32_t attributeInt(const pugi::xml_attribute& attribute);
float attributeFloat(const pugi::xml_attribute& attribute);
// The same, but `fallback` when the attribute is absent (a value read over
// its default).
float attributeFloat(const pugi::xml_attribute& attribute, float fallback);
// An attribute's colour of four decimals alpha, red, green, blue
// (parseColorARGB), or `fallback` when the attribute is absent.
uint32_t attributeColor(const pugi::xml_attribute& attribute, uint32_t fallback);

// The element has an attribute of that name (empty or not).
bool hasAttribute(const pugi::xml_node& node, const char* name);
// The element has every one of the attributes.
bool hasAttributes(const pugi::xml_node& node, std::initializer_list<const char*> names);
// An attribute's text; empty when it is absent.
const char* attributeText(const pugi::xml_node& node, const char* name);
