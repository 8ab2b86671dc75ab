#pragma once
#include <string>
#include <vector>

namespace assetgen {

struct FontSpec {
    std::string name;     // name in the font list
    std::string ttf;      // TrueType file
    int pixelHeight = 0;  // ascent to descent, in pixels
    // Glyph widths against the face's own: below 1 a narrower cut of the
    // same height, for numbers that must fit a small cell.
    float widthFactor = 1.0f;
};

// Renders one font as white glyphs with coverage in alpha into a single
// page, and writes the page PNG and its description in the BMFont XML
// layout ("info", "common", "pages", "chars", "kernings") into `folder` as
// "font_<name>.png" and "font_<name>.xml". Throws on a missing font file.
void bakeFont(const FontSpec& spec, const std::string& folder);

// Bakes one font as bakeFont does and writes both of its files into a C++
// source, as the arrays `<symbol>Picture` (the PNG, with `<symbol>PictureSize`)
// and `<symbol>Description` (the XML, zero-terminated): for text the program
// draws before, or without, any data of the install folder.
void embedFont(const FontSpec& spec, const std::string& source, const std::string& symbol);

// Characters every font covers, in order: kFontCharacters of the engine.
std::vector<int> fontCharacters();

} // namespace assetgen

namespace assetgen {
class Canvas;
struct Rgba;

// Draws UTF-8 text onto a picture with its left baseline point at (x, y).
// Returns the advance width in pixels.
float drawText(Canvas& canvas, const std::string& ttf, const std::string& text, float pixelHeight,
               float x, float y, const Rgba& colour);
// The advance width the same call would draw.
float textWidth(const std::string& ttf, const std::string& text, float pixelHeight);

} // namespace assetgen
