#include <gtest/gtest.h>

#include "engine/core/XmlValues.h"

#include <pugixml.hpp>

#include <climits>
#include <string>

namespace {

pugi::xml_attribute attributeWith(pugi::xml_document& doc, const char* value)
{
    pugi::xml_node node = doc.append_child("n");
    pugi::xml_attribute a = node.append_attribute("v");
    a.set_value(value);
    return a;
}

} // namespace

// The text form and the attribute form read a flag the same way, and that
// way is pugixml's.
TEST(XmlValues, FlagsReadTheSameFromTextAndAttribute)
{
    const struct {
        const char* text;
        bool flag;
    } cases[] = {
        {"1", true},   {"true", true}, {"True", true}, {"yes", true}, {"Y", true},   {"t", true},
        {"0", false},  {"false", false}, {"no", false}, {"", false},   {" 1", false}, {"2", false},
        {"on", false}, {"-1", false},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        const pugi::xml_attribute a = attributeWith(doc, c.text);
        EXPECT_EQ(readFlag(c.text), c.flag) << '"' << c.text << '"';
        EXPECT_EQ(readFlag(a), c.flag) << '"' << c.text << '"';
        EXPECT_EQ(a.as_bool(), c.flag) << '"' << c.text << '"';
    }
    EXPECT_FALSE(readFlag(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(readFlag(pugi::xml_attribute()));
}

TEST(XmlValues, NumbersAreTheLeadingNumberOrZero)
{
    const struct {
        const char* text;
        int32_t integer;
        float real;
    } cases[] = {
        {"12", 12, 12.0f},     {"-7px", -7, -7.0f},   {" 3", 3, 3.0f},  {"2.75", 2, 2.75f},
        {"x1", 0, 0.0f},       {"", 0, 0.0f},         {"+4", 4, 4.0f},
        {"99999999999", INT_MAX, 99999999999.0f},     {"-99999999999", INT_MIN, -99999999999.0f},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        const pugi::xml_attribute a = attributeWith(doc, c.text);
        EXPECT_EQ(readInt(c.text), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(attributeInt(a), c.integer) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(attributeFloat(a), c.real) << '"' << c.text << '"';
    }
    EXPECT_EQ(readInt(nullptr), 0);
    EXPECT_EQ(attributeInt(pugi::xml_attribute()), 0);
    EXPECT_EQ(attributeFloat(pugi::xml_attribute()), 0.0f);
}

// A value read over its default: the default stays only when the attribute
// is absent; a present attribute is read as any other (its leading number,
// or 0; four decimals for a colour, too few leaving the colour as it was).
TEST(XmlValues, ValuesReadOverTheirDefaults)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<w time="2.5" empty="" text="x3" color="255 1 2 3" short="1 2"/>)"));
    const pugi::xml_node w = doc.child("w");
    const struct {
        const char* name;
        float real;
        uint32_t color;
    } cases[] = {
        {"time", 2.5f, 0x12345678u},  {"empty", 0.0f, 0x12345678u}, {"text", 0.0f, 0x12345678u},
        {"color", 255.0f, 0xFF010203u}, {"short", 1.0f, 0x12345678u}, {"absent", 7.0f, 0x12345678u},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(attributeFloat(w.attribute(c.name), 7.0f), c.real) << c.name;
        EXPECT_EQ(attributeColor(w.attribute(c.name), 0x12345678u), c.color) << c.name;
    }
}

// A flag written by the profile reads back as the same flag.
TEST(XmlValues, FlagTextReadsBack)
{
    for (const bool flag : {true, false}) {
        EXPECT_EQ(readFlag(flagText(flag)), flag);
    }
    EXPECT_STREQ(flagText(true), "true");
    EXPECT_STREQ(flagText(false), "false");
}

TEST(XmlValues, AttributePresenceAndText)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<w ID="3" FONT="" TEXTURE="a.png"/>)"));
    const pugi::xml_node w = doc.child("w");
    EXPECT_TRUE(hasAttribute(w, "FONT")); // present though empty
    EXPECT_FALSE(hasAttribute(w, "TEXT"));
    EXPECT_TRUE(hasAttributes(w, {"ID", "FONT", "TEXTURE"}));
    EXPECT_FALSE(hasAttributes(w, {"ID", "TEXT"}));
    EXPECT_TRUE(hasAttributes(w, {}));
    EXPECT_STREQ(attributeText(w, "TEXTURE"), "a.png");
    EXPECT_STREQ(attributeText(w, "TEXT"), ""); // absent: empty, never null
    EXPECT_STREQ(attributeText(pugi::xml_node(), "ID"), "");
}
