/*
 * Builds, in memory, everything a board view test draws from: single-colour PNGs from the
 * pictures() table, a gridded block picture, a cross, the ambient.xml looks document (optionally
 * with one element or attribute removed) and a digit font whose texture is made by g_renderer.
 * ViewBoard's constructor writes these into the board's resource sandbox, mounts it, registers the
 * font twice and points the view at the document and fonts. start() then overwrites ambient.xml
 * with the chosen variant, starts a fixed 10 x 10 level, installs the block and cell sprites and
 * initialises the view. step() sets the global frame time before updating the view and then the
 * board.
 */
#include "BoardViewFixture.h"

#include <sstream>

#include "engine/base/FrameTime.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/KCRenderer.h"
#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"

namespace viewtest {

namespace {

// Colours are packed as 0xAARRGGBB, the layout that filled() and setPixel() unpack.
constexpr uint32_t kFrameColour = 0xFF8B4513u;
constexpr uint32_t kBlockColour = 0xFFF4F0E0u;
constexpr uint32_t kGridColour = 0xFFB0B0B0u;

std::vector<uint8_t> filled(int w, int h, uint32_t argb)
{
    // Four bytes per pixel; size_t keeps w * h * 4 from overflowing int arithmetic.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4u);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // ARGB is reordered to RGBA bytes, so 0x80102030 becomes 0x10, 0x20, 0x30, 0x80.
        rgba[i] = uint8_t(argb >> 16);
        rgba[i + 1] = uint8_t(argb >> 8);
        rgba[i + 2] = uint8_t(argb);
        rgba[i + 3] = uint8_t(argb >> 24);
    }
    return rgba;
}

void setPixel(std::vector<uint8_t>& rgba, int w, int x, int y, uint32_t argb)
{
    // x and y must lie inside the w-wide image; the offset (y * w + x) * 4 is not range-checked.
    uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4u;
    p[0] = uint8_t(argb >> 16);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb);
    p[3] = uint8_t(argb >> 24);
}

std::string encode(int w, int h, const std::vector<uint8_t>& rgba)
{
    // The PNG bytes are copied into a string because sandbox writes and the ambient document both
    // take strings.
    const std::vector<uint8_t> png = kevtest::encodePng(w, h, rgba);
    return std::string(png.begin(), png.end());
}

// One block of 5 x 5 cells of 30 with the 2-pixel gap around it: pale, with
// a thin line at every cell edge.
std::string blockPicture()
{
    // 154 = 2 + 5 x 30 + 2: five cells of 30 with a 2-pixel gap on each side.
    const int size = 154;
    std::vector<uint8_t> rgba = filled(size, size, kBlockColour);
    for (int a = 0; a < size; ++a)
        for (int line = 2; line <= 152; line += 30) {
            setPixel(rgba, size, line, a, kGridColour);
            setPixel(rgba, size, a, line, kGridColour);
        }
    return encode(size, size, rgba);
}

// A dark X on a clear ground.
std::string crossPicture()
{
    const int size = 28;
    // Colour 0 has zero alpha, so the ground is transparent.
    std::vector<uint8_t> rgba = filled(size, size, 0u);
    // i runs from 4 to 23 and t adds a second pixel, so each diagonal is 2 pixels wide and stays
    // inside the 28-pixel square.
    for (int i = 4; i < size - 4; ++i)
        for (int t = 0; t < 2; ++t) {
            setPixel(rgba, size, i + t, i, 0xFF404040u);
            setPixel(rgba, size, size - 1 - i - t, i, 0xFF404040u);
        }
    return encode(size, size, rgba);
}

// The looks document with every part.
constexpr const char* kAmbient = R"(<ambient>
  <border ul="b_corner.png" up="b_across.png" ur="b_corner.png" lt="b_down.png"
          rt="b_down.png" dl="b_corner.png" dn="b_across.png" dr="b_corner.png"/>
  <left_ear size="120">
    <background TEXTURE="ear.png"><HOT_SPOT>HS_DL</HOT_SPOT></background>
    <stick TEXTURE="stick.png"><HOT_SPOT>HS_MD</HOT_SPOT><SIZE>1 120</SIZE></stick>
    <stickBlock TEXTURE="stick_block.png"><HOT_SPOT>HS_MD</HOT_SPOT><SIZE>3 120</SIZE></stickBlock>
  </left_ear>
  <up_ear>
    <background TEXTURE="ear.png"><HOT_SPOT>HS_DL</HOT_SPOT></background>
    <stick TEXTURE="stick.png"><HOT_SPOT>HS_MD</HOT_SPOT></stick>
    <stickBlock TEXTURE="stick_block.png"><HOT_SPOT>HS_MD</HOT_SPOT></stickBlock>
  </up_ear>
  <highlight vertical="hl_column.png" horisontal="hl_row.png" shift="120 160"/>
  <error_panel pos="400 620" grid="5 1" interval="30 0" ping="0.5">
    <sprite TEXTURE="mark.png"><ANIMATION frames="1"/></sprite>
    <sprite_lock TEXTURE="lock.png"/>
    <background TEXTURE="panel.png"><POS>460 620</POS><ANIMATION frames="1"/></background>
  </error_panel>
  <tokkari fntName="digits" fntColor="FF2060C0" pos="900 80"/>
</ambient>)";

// Digits 0-9, 3 x 5 each, rows from the top, a set bit a lit pixel.
constexpr const char* kDigits[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111",
    "101101111001001", "111100111001111", "111100111101111", "111001001001001",
    "111101111101111", "111101111001111",
};

} // namespace

const std::vector<Picture>& pictures()
{
    // Built once and shared, so writeLooks and the tests see the same names, sizes and colours.
    static const std::vector<Picture> list = {
        {"b_corner.png", 10, 10, kFrameColour}, {"b_across.png", 4, 10, kFrameColour},
        {"b_down.png", 10, 4, kFrameColour},    {"ear.png", 16, 16, 0xFFD8E4F4u},
        {"stick.png", 1, 160, 0xFF8090A0u},     {"stick_block.png", 3, 160, 0xFF304060u},
        {"hl_row.png", 4, 4, 0x60FFC000u},      {"hl_column.png", 4, 4, 0x60FFC000u},
        {"mark.png", 24, 24, 0xFFE02020u},      {"lock.png", 24, 24, 0xFF606060u},
        {"square.png", 28, 28, 0xFF283040u},    {"panel.png", 170, 34, 0xFFC8C0B0u},
    };
    return list;
}

std::string pngBytes(int w, int h, uint32_t argb)
{
    return encode(w, h, filled(w, h, argb));
}

std::string ambientXml(const std::string& without, const std::string& grid)
{
    pugi::xml_document doc;
    doc.load_string(kAmbient);
    pugi::xml_node root = doc.document_element();
    // The grid attribute is always overwritten, with "5 1" by default.
    root.child("error_panel").attribute("grid").set_value(grid.c_str());
    if (!without.empty()) {
        // "elem@attr" removes that attribute, "elem/child" removes the first child of that name,
        // and a bare name removes a top-level element; '@' is checked before '/'.
        const size_t at = without.find('@');
        const size_t slash = without.find('/');
        if (at != std::string::npos) {
            root.child(without.substr(0, at).c_str()).remove_attribute(without.substr(at + 1).c_str());
        } else if (slash != std::string::npos) {
            pugi::xml_node parent = root.child(without.substr(0, slash).c_str());
            parent.remove_child(without.substr(slash + 1).c_str());
        } else {
            root.remove_child(without.c_str());
        }
    }
    std::ostringstream out;
    // format_raw writes without indentation or newlines.
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

std::unique_ptr<KCFont> digitFont()
{
    // 70 = 10 glyphs 7 pixels apart; 10 rows = 5 bit rows doubled.
    const int w = 70;
    const int h = 10;
    std::vector<uint8_t> rgba = filled(w, h, 0u);
    std::string xml = "<font><common lineHeight=\"10\" base=\"10\" scaleW=\"70\" scaleH=\"10\"/>"
                      "<chars>";
    for (int d = 0; d < 10; ++d) {
        for (int i = 0; i < 15; ++i)
            if (kDigits[d][i] == '1')
                for (int k = 0; k < 4; ++k)
                    setPixel(rgba, w, d * 7 + (i % 3) * 2 + k % 2, (i / 3) * 2 + k / 2,
                             0xFFFFFFFFu);
        // The id is the character code ('0' + d) written in decimal; width 6 with xadvance 7
        // leaves a 1-pixel gap between glyphs.
        xml += "<char id=\"" + std::to_string('0' + d) + "\" x=\"" + std::to_string(d * 7) +
               "\" y=\"0\" width=\"6\" height=\"10\" xoffset=\"0\" yoffset=\"0\" xadvance=\"7\"/>";
    }
    xml += "</chars></font>";
    const std::string png = encode(w, h, rgba);
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    auto font = std::make_unique<KCFont>();
    // A live g_renderer is needed, because the glyph texture is created through it.
    font->load(&doc, g_renderer->loadTextureMemory(png.data(), png.size()));
    return font;
}

void writeLooks(const kevtest::ResourceSandbox& sandbox)
{
    for (const Picture& p : pictures())
        sandbox.write(p.name, pngBytes(p.w, p.h, p.argb));
    sandbox.write("block.png", blockPicture());
    sandbox.write("cross.png", crossPicture());
    sandbox.write("ambient.xml", kAmbient);
}

ViewBoard::ViewBoard()
{
    // Files are written before the mount, so the mounted sandbox already holds every picture.
    writeLooks(*board.sandbox);
    board.sandbox->manager().mountMain();
    // "digits" is the font name that the looks document's tokkari element asks for.
    fonts.fonts["digits"] = digitFont();
    fonts.fonts["clues"] = digitFont();
    view.setDocument("ambient.xml");
    view.setFonts(&fonts);
    board.process.setFonts(&fonts);
}

ViewBoard::~ViewBoard() = default;

bool ViewBoard::start(const std::string& ambient)
{
    // Overwrites the constructor's copy before anything loads it, so the requested variant is what
    // the view reads.
    board.sandbox->write("ambient.xml", ambient);
    playtest::LevelSpec spec;
    spec.cols = 10;
    spec.rows = 10;
    // Ten 10-character rows joined into one 100-character string.
    spec.picture = ".........."
                   ".###..###."
                   "##########"
                   "##########"
                   "##########"
                   ".########."
                   "..######.."
                   "...####..."
                   "....##...."
                   "..........";
    if (!board.start(spec))
        return false;
    // Replaces the layout's block sprite after board.start with the generated block picture,
    // hot-spot code 0.
    board.layout.block = KEV::G_SPRITE(std::string("block.png"));
    board.layout.block.setHotSpotCode(0);
    pugi::xml_document cells;
    cells.load_string("<a><square TEXTURE=\"square.png\"><ANIMATION frames=\"1\"/></square>"
                      "<cross TEXTURE=\"cross.png\"><ANIMATION frames=\"1\"/></cross></a>");
    board.layout.animations["square"] = KEV::G_ANIMATION(cells.first_child().child("square"));
    board.layout.animations["cross"] = KEV::G_ANIMATION(cells.first_child().child("cross"));
    // The gameplay holds its effect templates' textures from start-up on.
    for (auto& entry : board.layout.animations)
        entry.second.acquireTexture();
    // init runs after the layout's block and animations are set up, and start returns false if it
    // refuses.
    if (!view.init())
        return false;
    view.errors.errorLimit = 3;
    // As a level shows: the view, then the layout's sprites and the cells.
    view.reset();
    board.layout.block.acquireTexture();
    board.process.attachSprites();
    return true;
}

void ViewBoard::step(float dt)
{
    // Both updates read the global frame time, so it is set first; the view updates before the
    // board.
    g_frameDt = dt;
    view.update();
    board.process.update();
}

} // namespace viewtest
