#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/KCQuad.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/base/KCVertex.h"

namespace pugi {
class xml_document;
class xml_node;
}
struct KCTexture;

// One glyph of a bitmap font: its size and placement in pixels and its
// rectangle in the page texture (0..1).
struct KCFontGlyph {
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    // Kerning of this glyph after the keyed preceding character.
    std::map<uint32_t, int> kerning;
};

using KCFontGlyphMap = std::map<uint32_t, KCFontGlyph>;

// The main bitmap font (BMFont XML layout, one page image): lays a whole
// text out into one vertex batch, with kerning and alignment, and draws it in
// one submission.
class KCFont {
public:
    static constexpr int kDefaultCapacity = 600;

    KCFont();
    KCFont(const KCFont&) = delete;
    KCFont& operator=(const KCFont&) = delete;

    // Reads info, common, chars and kernings and makes room for `capacity`
    // characters. False (font left as it was) when the document or the
    // texture is missing.
    bool load(const pugi::xml_document* document, KCTexture* texture,
              int capacity = kDefaultCapacity);
    void clear();

    // Formats with the engine's wide formatter, then draws the result. A text
    // given without arguments is drawn as it stands: a player's name or an
    // already formatted line is never read as a format, so "%" stays "%".
    template <class... A>
    void print(float x, float y, const wchar_t* format, const A&... args)
    {
        if (!m_loaded || !format)
            return;
        if constexpr (sizeof...(A) == 0) {
            drawText(x, y, format);
        } else {
            formatWString(m_text.data(), m_text.size(), format, args...);
            drawText(x, y, std::wstring_view(m_text.data()));
        }
    }
    // Draws a text as it stands (cut at the capacity). The layout of a text
    // drawn before in the same colour and alignment is reused: most texts
    // (a board's clue numbers, labels) are drawn unchanged frame after frame.
    void drawText(float x, float y, std::wstring_view text);

    // Appends to `quads` the text's vertices as drawText would submit them
    // at (x, y), already placed in the world (four a quad). Texts drawn
    // unchanged in great numbers every frame (a board's clue numbers) are
    // laid once this way and drawn again with drawLaid.
    void appendText(float x, float y, std::wstring_view text, std::vector<KCVertex>& quads);
    // Draws quads appended by appendText: the same picture as the texts'
    // own drawText calls, in as few submissions as the indices allow.
    void drawLaid(const std::vector<KCVertex>& quads);

    // Lays the text out into the vertex batch, relative to the drawing point,
    // and returns the number of quads written (characters without a glyph
    // write none).
    int layout(std::wstring_view text);
    // Sum of the advances up to the first line break (kerning not counted).
    int lineWidth(std::wstring_view text) const;

    const KCFontGlyph* glyph(uint32_t code) const;
    // The glyph table; fonts read from the same description file share one.
    const KCFontGlyphMap* glyphTable() const { return m_glyphs.get(); }
    bool loaded() const { return m_loaded; }
    const KCVertex* vertices() const { return m_vertices.data(); }
    const uint16_t* indices() const { return m_indices.data(); }
    int capacity() const { return m_capacity; }
    // Texts whose layouts are kept for drawing again.
    size_t keptLayouts() const { return m_kept.size(); }
    // Changes with every load or clear: quads appended before must be laid again.
    uint64_t generation() const { return m_generation; }

    std::string faceName;
    int lineHeight = 0;
    int base = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    KCTexture* texture = nullptr;
    uint32_t color = 0xFFFFFFFFu;
    int alignment = 4;
    uint32_t flags = 0x2432;
    KEV::KS_TRANSFORM3_AUTO transform;

private:
    // What a layout depends on besides the glyphs, which change only with a
    // load (that drops the kept layouts).
    struct LayoutKey {
        std::wstring text;
        uint32_t color = 0;
        int alignment = 0;
        int lineHeight = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    struct LayoutKeyHash {
        size_t operator()(const LayoutKey& key) const;
    };
    // A text's layout, laid once and kept: its vertices, four a quad.
    const std::vector<KCVertex>& keptLayout(std::wstring_view text);
    // The transform's place for a text drawn at (x, y).
    void placeAt(float x, float y);

    void reserve(int characters);

    // Shared by the fonts read from the same description.
    std::shared_ptr<const KCFontGlyphMap> m_glyphs;
    bool m_loaded = false;
    uint64_t m_generation = 0;
    int m_capacity = 0;
    std::vector<KCVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<wchar_t> m_text;
    std::unordered_map<LayoutKey, std::vector<KCVertex>, LayoutKeyHash> m_kept;
};

// The older, simpler font of a few widgets: draws glyph by glyph through one
// quad, "?" standing in for characters it lacks.
class KCGuiFont {
public:
    static constexpr int kCapacity = 600;

    // Builds the font from a BMFont description; the glyphs are cut from the
    // given texture (the description's page file is not loaded).
    KCGuiFont(const pugi::xml_node& description, KCTexture* texture);
    KCGuiFont(const KCGuiFont&) = delete;
    KCGuiFont& operator=(const KCGuiFont&) = delete;

    // 1 when at least one glyph was read, else -1.
    int load(const pugi::xml_node& description, KCTexture* texture);

    // Draws a text as it stands (cut at the capacity).
    void drawText(float x, float y, std::wstring_view text);
    // Formats with the engine's wide formatter, then draws; a text given
    // without arguments is drawn as it stands.
    template <class... A>
    void printf(float x, float y, const wchar_t* format, const A&... args)
    {
        if (!format)
            return;
        if constexpr (sizeof...(A) == 0) {
            drawText(x, y, format);
        } else {
            wchar_t buffer[kCapacity];
            formatWString(buffer, kCapacity, format, args...);
            drawText(x, y, std::wstring_view(buffer));
        }
    }

    // Width of the line starting at `from` (up to a line break), as the
    // alignment measures it.
    int lineWidth(std::wstring_view text, size_t from = 0) const;
    // The glyph drawn for a character: its own, else "?", else none.
    const KCFontGlyph* glyphFor(uint32_t code) const;
    // Whether the character has a glyph of its own (not the stand-in "?").
    bool hasGlyph(uint32_t code) const { return glyphs.count(code) != 0; }

    KCQuad quad;
    int glyphCount = 0;
    int letterSpacing = 0;
    int lineSpacing = 0;
    int lineHeight = 0;
    // Set to 20 by a successful load; read by widgets as an offset.
    int offsetValue = 0;
    KCFontGlyphMap glyphs;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    int alignment = 0;
    int capacity = kCapacity;
};

// The fonts of the game by name, loaded from one list file.
class KCFonts {
public:
    // Fonts named in the list's "fonts" element; false when the list is
    // missing or not XML. A font's description that cannot be had is fatal
    // (the load-error box).
    bool load(const std::string& resourceName);
    // Gives every font's texture back and lets the resource manager free what
    // nobody uses; the number freed.
    int release();
    KCFont* find(const std::string& name) const;

    std::map<std::string, std::unique_ptr<KCFont>> fonts;
};

// A text style: font, colour and alignment, as labels and effects use them.
struct KCFontStyle {
    // Reads "fntName" (required), "fntColor" and "fntHotSpot"; without
    // "fntName" nothing changes and the answer is false.
    bool load(const pugi::xml_node& element, const KCFonts& fonts);

    KCFont* font = nullptr;
    std::string fontName;
    uint32_t color = 0xFFFFFFFFu;
    int alignment = 4;
};

// A text for a box `width` pixels wide: the text itself when `measure` finds
// it no wider, else its longest head that still fits with "..." after it, so
// a long name ends inside its box rather than running over the box's edge.
// Empty when not even "..." fits. What is stored is never cut, only what is
// drawn.
std::wstring fitTextToWidth(std::wstring_view text, int width,
                            const std::function<int(std::wstring_view)>& measure);
std::wstring fitTextToWidth(const KCFont& font, std::wstring_view text, int width);
std::wstring fitTextToWidth(const KCGuiFont& font, std::wstring_view text, int width);

// Leaderboard identifiers by name.
class KCLeaderboards {
public:
    // The list must exist (else the load-error box). True when read.
    bool load(const std::string& resourceName);
    // The identifier, or an empty text for an unknown name.
    std::string getId(const std::string& name) const;

    std::map<std::string, std::string> ids;
};
