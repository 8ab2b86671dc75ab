#pragma once
#include "GuiFixture.h"

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"

// Widgets loaded from layout text with real resources: solid-colour PNG
// textures and a small bitmap font in a throw-away resources folder.
class LayoutTest : public GuiTest {
protected:
    // A w x h picture of one colour (packed ARGB).
    void writeTexture(const std::string& name, int w, int h, uint32_t argb)
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = static_cast<uint8_t>(argb >> 16);
            rgba[i + 1] = static_cast<uint8_t>(argb >> 8);
            rgba[i + 2] = static_cast<uint8_t>(argb);
            rgba[i + 3] = static_cast<uint8_t>(argb >> 24);
        }
        const auto png = kevtest::encodePng(w, h, rgba);
        sandbox.write(name, std::string(png.begin(), png.end()));
    }

    // "font.xml" over "font.png": glyphs for A, B and '?' of 8 x 10 pixels.
    void writeFont()
    {
        writeTexture("font.png", 64, 64, 0xFFFFFFFFu);
        sandbox.write("font.xml",
                      "<font><info face=\"test\"/>"
                      "<common lineHeight=\"16\" base=\"12\" scaleW=\"64\" scaleH=\"64\"/>"
                      "<pages><page id=\"0\" file=\"font.png\"/></pages><chars count=\"3\">"
                      "<char id=\"65\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" "
                      "yoffset=\"0\" xadvance=\"9\"/>"
                      "<char id=\"66\" x=\"8\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" "
                      "yoffset=\"0\" xadvance=\"9\"/>"
                      "<char id=\"63\" x=\"16\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" "
                      "yoffset=\"0\" xadvance=\"9\"/>"
                      "</chars></font>");
    }

    pugi::xml_node parse(const std::string& text)
    {
        EXPECT_TRUE(document.load_string(text.c_str())) << text;
        return document.document_element();
    }

    kevtest::ResourceSandbox sandbox;
    pugi::xml_document document;
};
