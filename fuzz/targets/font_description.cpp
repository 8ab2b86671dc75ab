// Bitmap font descriptions: any BMFont XML must load into both fonts, and
// laying text out with it, at every alignment, must stay inside the vertex
// batch whatever the glyph numbers say.
#include "engine/core/KCFont.h"
#include "engine/base/KCTexture.h"
#include "fuzz/FuzzSupport.h"

#include <pugixml.hpp>

namespace {

kevfuzz::Seeds seeds()
{
    // The first seed is a small font whose glyphs fit the texture, with a kerning pair; the second
    // gives a negative id, the largest coordinate and width, the smallest advance, zero line
    // height and negative scale.
    return {
        R"(<font><info face="Tiny"/><common lineHeight="10" base="8" scaleW="64" scaleH="32"/>
           <pages><page id="0" file="tiny.png"/></pages><chars count="2">
           <char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="1" xadvance="9"/>
           <char id="66" x="8" y="0" width="6" height="10" xoffset="1" yoffset="0" xadvance="7"/>
           <char id="63" x="32" y="16" width="4" height="8" xoffset="0" yoffset="2" xadvance="5"/></chars>
           <kernings><kerning first="65" second="66" amount="-2"/></kernings></font>)",
        R"(<font><common lineHeight="0" scaleW="0" scaleH="-1"/><chars>
           <char id="-1" x="2147483647" width="2147483647" xadvance="-2147483648"/></chars></font>)",
    };
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document doc;
    // XML that pugixml refuses ends the input, so only parsed documents reach the fonts.
    if (!doc.load_buffer(data, size))
        return 0;
    // 64 by 32, matching the first seed's scaleW and scaleH.
    KCTexture texture;
    texture.width = 64;
    texture.height = 32;

    KCFont font;
    font.load(&doc, &texture, 32);
    KCGuiFont guiFont(doc, &texture);
    // The texts cover line breaks, percent signs, one long single line and nothing at all.
    const wchar_t* const texts[] = {L"AB?\nBA%s%d%", L"\n\n", L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", L""};
    // Every alignment value from 0 to 8 is tried for both fonts with each text.
    for (int alignment = 0; alignment < 9; ++alignment) {
        font.alignment = alignment;
        guiFont.alignment = alignment;
        for (const wchar_t* text : texts) {
            font.layout(text);
            font.lineWidth(text);
            font.print(5.0f, 5.0f, text);
            // Here the text goes in as an argument, not as the format.
            font.print(5.0f, 5.0f, L"%s:%d", text, alignment);
            guiFont.lineWidth(text);
            guiFont.drawText(5.0f, 5.0f, text);
        }
    }
    return 0;
}
