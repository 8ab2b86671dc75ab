/*
 * Turns a TrueType font into a BMFont atlas for the engine, and also renders text straight onto a
 * Canvas. bakeFont measures every character listed in kFontCharacters with stb_truetype,
 * shelf-packs the glyphs into the first page size that fits (doubling from 128 × 128), rasterises
 * them into a grey-and-alpha PNG and writes the matching XML with positions, offsets and kerning
 * pairs. embedFont runs bakeFont into a folder beside a C++ source and then writes that source
 * with both files as byte arrays. layoutText, shared by textWidth and drawText, walks UTF-8 text
 * through a per-process cache of parsed fonts and moves a pen by advances and kerning.
 */
#include "FontBaker.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include <stb_image_write.h>
#include <stb_truetype.h>

#include "engine/core/FontCharacters.h"

namespace assetgen {

std::vector<int> fontCharacters()
{
    std::vector<int> codes;
    // Ranges include both ends, so a range from 32 to 126 yields 95 codes.
    for (const KCCharacterRange& range : kFontCharacters)
        for (char32_t c = range.first; c <= range.last; ++c)
            codes.push_back(int(c));
    return codes;
}

namespace {

// All values are in pixels: x and y place the bitmap in the atlas, w and h are its size, xoff and
// yoff place it relative to the pen and the top of the line, and advance is the pen step.
struct Glyph {
    int code = 0;
    int index = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int xoff = 0, yoff = 0, advance = 0;
};

std::vector<unsigned char> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read font " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Shelf packing, tallest first; false when the glyphs do not fit.
bool pack(std::vector<Glyph*>& order, int width, int height)
{
    const int gap = 1;
    int x = gap, y = gap, shelf = 0;
    for (Glyph* g : order) {
        // A glyph that would pass the right edge starts a new shelf below the tallest glyph of the
        // current one. Positions written during a failed try are overwritten by the next one.
        if (x + g->w + gap > width) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        if (y + g->h + gap > height)
            return false;
        g->x = x;
        g->y = y;
        x += g->w + gap;
        shelf = std::max(shelf, g->h);
    }
    return true;
}

std::string xmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

} // namespace

void bakeFont(const FontSpec& spec, const std::string& folder)
{
    const std::vector<unsigned char> ttf = readAll(spec.ttf);
    stbtt_fontinfo info;
    // Only the first font in the file (index 0) is used.
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        throw std::runtime_error("not a TrueType font: " + spec.ttf);
    const float scale = stbtt_ScaleForPixelHeight(&info, float(spec.pixelHeight));
    // widthFactor stretches horizontally only: advances, bitmaps and kerning use scaleX while
    // heights use scale. It is also written as stretchH in percent, so 0.9 becomes 90.
    const float scaleX = scale * spec.widthFactor;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // base is the ascent in pixels, the distance from the line top to the baseline; lineHeight
    // adds the descent (negative in the font, hence subtracted) and the line gap.
    const int base = int(std::lround(float(ascent) * scale));
    const int lineHeight = int(std::lround(float(ascent - descent + lineGap) * scale));

    std::vector<Glyph> glyphs;
    for (int code : fontCharacters()) {
        Glyph g;
        g.code = code;
        g.index = stbtt_FindGlyphIndex(&info, code);
        // Glyph index 0 is the font's missing-glyph box, so characters the font lacks are left
        // out; the space (code 32) is kept even then.
        if (g.index == 0 && code != 32)
            continue;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g.index, &adv, &lsb);
        g.advance = int(std::lround(float(adv) * scaleX));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, g.index, scaleX, scale, &x0, &y0, &x1, &y1);
        g.w = std::max(0, x1 - x0);
        g.h = std::max(0, y1 - y0);
        g.xoff = x0;
        // stb_truetype's box is relative to the baseline with y pointing down, so y0 is negative
        // above it; adding base turns it into an offset from the line top, as BMFont uses.
        g.yoff = base + y0;
        glyphs.push_back(g);
    }

    std::vector<Glyph*> order;
    for (Glyph& g : glyphs)
        order.push_back(&g);
    // stable_sort keeps glyphs of equal height in code order, so the layout comes out the same on
    // every run.
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->h > b->h; });
    int width = 128, height = 128;
    // The shorter side (width on a tie) doubles, giving 128×128, 256×128, 256×256, 512×256 and so
    // on; once the width passes 4096 the font is rejected.
    while (!pack(order, width, height)) {
        if (width <= height)
            width *= 2;
        else
            height *= 2;
        if (width > 4096)
            throw std::runtime_error("font too large: " + spec.name);
    }

    // Each bitmap is rendered straight into the shared page, with the page width as its stride;
    // empty glyphs such as the space get no pixels.
    std::vector<unsigned char> coverage(size_t(width) * size_t(height), 0);
    for (const Glyph& g : glyphs)
        if (g.w > 0 && g.h > 0)
            stbtt_MakeGlyphBitmap(&info, &coverage[size_t(g.y) * size_t(width) + size_t(g.x)], g.w,
                                  g.h, width, scaleX, scale, g.index);
    // White glyphs whose coverage is their alpha, written as grey and alpha:
    // it reads back as the same white RGBA pixels from a smaller file.
    std::vector<unsigned char> greyAlpha(coverage.size() * 2);
    for (size_t i = 0; i < coverage.size(); ++i) {
        greyAlpha[2 * i + 0] = 255;
        greyAlpha[2 * i + 1] = coverage[i];
    }
    const std::string page = "font_" + spec.name + ".png";
    if (!stbi_write_png((folder + "/" + page).c_str(), width, height, 2, greyAlpha.data(), width * 2))
        throw std::runtime_error("cannot write " + page);

    struct Kern {
        int first, second, amount;
    };
    std::vector<Kern> kernings;
    // Every ordered pair of kept glyphs is queried, and pairs whose kerning rounds to 0 pixels are
    // left out.
    for (const Glyph& a : glyphs)
        for (const Glyph& b : glyphs) {
            const int k = stbtt_GetGlyphKernAdvance(&info, a.index, b.index);
            const int amount = int(std::lround(float(k) * scaleX));
            if (amount != 0)
                kernings.push_back({a.code, b.code, amount});
        }

    char face[256] = {};
    int faceLen = 0;
    // Asks for the family name (name id 1) from the Mac platform table, Roman encoding, English.
    // stb returns it unterminated with a length, hence the copy into a zeroed buffer of at most
    // 255 bytes; when it is absent the face stays empty.
    if (const char* n = stbtt_GetFontNameString(&info, &faceLen, STBTT_PLATFORM_ID_MAC, 0, 0, 1))
        std::copy(n, n + std::min(faceLen, 255), face);

    std::ofstream out(folder + "/font_" + spec.name + ".xml", std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<font>\n";
    out << "  <info face=\"" << xmlEscape(face) << "\" size=\"" << spec.pixelHeight
        << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\""
        << int(std::lround(spec.widthFactor * 100.0f)) << "\" smooth=\"1\""
           " aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n";
    // Colour channels set to 4 mean "always one", matching the white grey value, and chnl 15 marks
    // each glyph as using all four channels.
    out << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\""
        << width << "\" scaleH=\"" << height
        << "\" pages=\"1\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\""
           " blueChnl=\"4\"/>\n";
    out << "  <pages>\n    <page id=\"0\" file=\"" << page << "\"/>\n  </pages>\n";
    out << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const Glyph& g : glyphs)
        out << "    <char id=\"" << g.code << "\" x=\"" << g.x << "\" y=\"" << g.y
            << "\" width=\"" << g.w << "\" height=\"" << g.h << "\" xoffset=\"" << g.xoff
            << "\" yoffset=\"" << g.yoff << "\" xadvance=\"" << g.advance
            << "\" page=\"0\" chnl=\"15\"/>\n";
    out << "  </chars>\n";
    out << "  <kernings count=\"" << kernings.size() << "\">\n";
    for (const Kern& k : kernings)
        out << "    <kerning first=\"" << k.first << "\" second=\"" << k.second << "\" amount=\""
            << k.amount << "\"/>\n";
    out << "  </kernings>\n</font>\n";
    // A failed insertion leaves the stream failed, so one check after the last write covers them
    // all.
    if (!out)
        throw std::runtime_error("cannot write the description of " + spec.name);
}

namespace {

void writeBytes(std::ofstream& out, const std::string& name, const std::vector<unsigned char>& bytes)
{
    // At namespace scope a const array has internal linkage in C++; declaring it extern first
    // gives the definition external linkage so other files can use it.
    out << "extern const unsigned char " << name << "[];\n";
    out << "const unsigned char " << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : "") << int(bytes[i]) << ",";
    out << "\n};\n";
}

} // namespace

void embedFont(const FontSpec& spec, const std::string& source, const std::string& symbol)
{
    namespace fs = std::filesystem;
    // The baked files go into a folder named after the font beside the generated source: source
    // gen/Small.cpp with name small gives gen/small.font/.
    const fs::path folder = fs::path(source).parent_path() / (spec.name + ".font");
    fs::create_directories(folder);
    bakeFont(spec, folder.string());
    const std::vector<unsigned char> picture = readAll((folder / ("font_" + spec.name + ".png")).string());
    std::vector<unsigned char> description = readAll((folder / ("font_" + spec.name + ".xml")).string());
    // A trailing zero byte lets the description be read as a C string, while the picture is given
    // an explicit size instead.
    description.push_back(0);
    std::ofstream out(source, std::ios::binary);
    out << "// Made by assetgen from " << fs::path(spec.ttf).filename().string() << " at " << spec.pixelHeight
        << " pixels; not to be edited.\n#include <cstddef>\n\n";
    writeBytes(out, symbol + "Picture", picture);
    out << "extern const std::size_t " << symbol << "PictureSize;\n";
    out << "const std::size_t " << symbol << "PictureSize = " << picture.size() << ";\n";
    writeBytes(out, symbol + "Description", description);
    if (!out)
        throw std::runtime_error("cannot write " + source);
}

} // namespace assetgen

#include "Canvas.h"

#include <map>

namespace assetgen {

namespace {

struct LoadedFont {
    // info points into bytes, and std::map never moves its elements, so both stay valid for the
    // whole process.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

const LoadedFont& fontFile(const std::string& ttf)
{
    // Each font file is read and parsed once per process and kept until exit.
    static std::map<std::string, LoadedFont> cache;
    auto it = cache.find(ttf);
    if (it != cache.end())
        return it->second;
    LoadedFont& f = cache[ttf];
    f.bytes = readAll(ttf);
    if (!stbtt_InitFont(&f.info, f.bytes.data(), stbtt_GetFontOffsetForIndex(f.bytes.data(), 0)))
        throw std::runtime_error("not a TrueType font: " + ttf);
    return f;
}

std::vector<int> decodeUtf8(const std::string& s)
{
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits (110, 1110, 11110) give the number of continuation bytes, and
        // each continuation adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        int code = c, extra = 0;
        if (c >= 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            code = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            code = (code << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(code);
    }
    return out;
}

float layoutText(const std::string& ttf, const std::string& text, float pixelHeight,
                 const std::function<void(const stbtt_fontinfo&, int glyph, float penX)>& each)
{
    const LoadedFont& f = fontFile(ttf);
    const float scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
    float pen = 0.0f;
    int previous = 0;
    for (int code : decodeUtf8(text)) {
        const int glyph = stbtt_FindGlyphIndex(&f.info, code);
        // Kerning between the previous glyph and this one moves the pen before the glyph is
        // placed; the first glyph gets none.
        if (previous)
            pen += float(stbtt_GetGlyphKernAdvance(&f.info, previous, glyph)) * scale;
        // With no callback the walk only measures, which is how textWidth gets its result.
        if (each)
            each(f.info, glyph, pen);
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&f.info, glyph, &adv, &lsb);
        pen += float(adv) * scale;
        previous = glyph;
    }
    // This is the pen after the last advance: the text's width in pixels, unrounded, and it is
    // what both textWidth and drawText return.
    return pen;
}

} // namespace

float textWidth(const std::string& ttf, const std::string& text, float pixelHeight)
{
    return layoutText(ttf, text, pixelHeight, nullptr);
}

float drawText(Canvas& canvas, const std::string& ttf, const std::string& text, float pixelHeight,
               float x, float y, const Rgba& colour)
{
    return layoutText(ttf, text, pixelHeight, [&](const stbtt_fontinfo& info, int glyph, float pen) {
        const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
        // The fraction of the pen's position becomes a subpixel shift, so the bitmap lands on the
        // integer column and the spacing stays exact: a pen at 12.3 draws at column 12 with shift
        // 0.3.
        const float shift = (x + pen) - std::floor(x + pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0)
            return;
        std::vector<unsigned char> cover(size_t(w) * size_t(h));
        stbtt_MakeGlyphBitmapSubpixel(&info, cover.data(), w, h, w, scale, scale, shift, 0.0f, glyph);
        // y is the baseline: y0 from the bitmap box is measured from it and is negative above it.
        const int ox = int(std::floor(x + pen)) + x0, oy = int(std::floor(y)) + y0;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                canvas.blend(ox + px, oy + py, colour,
                             float(cover[size_t(py) * size_t(w) + size_t(px)]) / 255.0f);
    });
}

} // namespace assetgen
