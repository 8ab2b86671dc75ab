/*
 * Reads flags, integers, floats and colours from pugixml attributes and raw texts. Numbers go
 * through the same part parsers that ValueParsers uses, so attributes and value texts read alike.
 */
#include "engine/core/XmlValues.h"

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"

#include <pugixml.hpp>

bool readFlag(const char* text)
{
    if (!text)
        return false;
    // Only the first character decides: "yes" and "True" are true, while "no" and an empty text
    // are false.
    switch (text[0]) {
    case '1':
    case 't':
    case 'T':
    case 'y':
    case 'Y':
        return true;
    default:
        return false;
    }
}

bool readFlag(const pugi::xml_attribute& attribute)
{
    return attribute.as_bool();
}

const char* flagText(bool value) { return value ? "true" : "false"; }

int32_t readInt(const char* text)
{
    return text ? parseIntPart(text) : 0;
}

int32_t attributeInt(const pugi::xml_attribute& attribute)
{
    return parseIntPart(attribute.value());
}

float attributeFloat(const pugi::xml_attribute& attribute)
{
    return parseFloatPart(attribute.value());
}

float attributeFloat(const pugi::xml_attribute& attribute, float fallback)
{
    // An attribute that is present but empty is still parsed; it does not take the fallback.
    return attribute ? attributeFloat(attribute) : fallback;
}

uint32_t attributeColor(const pugi::xml_attribute& attribute, uint32_t fallback)
{
    // parseColorARGB writes into fallback only when it finds four parts, so a colour text that is
    // too short also yields the fallback.
    if (attribute)
        parseColorARGB(attribute.value(), fallback);
    return fallback;
}

bool hasAttribute(const pugi::xml_node& node, const char* name)
{
    return static_cast<bool>(node.attribute(name));
}

bool hasAttributes(const pugi::xml_node& node, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (!hasAttribute(node, name))
            return false;
    return true;
}

const char* attributeText(const pugi::xml_node& node, const char* name)
{
    // pugixml returns an empty string for an absent attribute, so the result is never null.
    return node.attribute(name).value();
}
