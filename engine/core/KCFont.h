#pragma once
#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KS_TRANSFORM3_AUTO.h"
#include "engine/platform/KCVertex.h"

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

// The main bitmap font (BMFont XML layout, one page image): lays a whole
// text out into one vertex batch, with kerning and alignment, and draws it in
// one submission.
class KCFont {
public:
    static constexpr int kDefaultCapacity = 600;

    KCFont();
    KCFont(const KCFont&) = delete;
    KCFont& operator=(const KCFont&) = delete;

    // Reads info, common, chars and kernings. False (font left empty) when
    // the document or the texture is missing.
    bool load(const pugi::xml_document* document, KCTexture* texture,
              int capacity = kDefaultCapacity);
    void clear();

    // Draws a text as it stands: a player's name or an already formatted line
    // is never read as a format, so "%" shows as "%".
    void drawText(float x, float y, const std::wstring& text);
    // Formats with the engine's wide formatter, then draws the result.
    void print(float x, float y, const wchar_t* format, ...);
    void printV(float x, float y, const wchar_t* format, va_list args);

    // Lays the text out into the vertex batch at the origin and returns the
    // number of quads written (characters without a glyph write none).
    int layout(const std::wstring& text);
    // Sum of the advances up to the first line break (kerning not counted).
    int lineWidth(const std::wstring& text, size_t from = 0) const;

    const KCFontGlyph* glyph(uint32_t code) const;
    bool loaded() const { return m_loaded; }
    const KCVertex* vertices() const { return m_vertices.data(); }
    int capacity() const { return m_capacity; }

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
    void reserve(int characters);
    void submit(float x, float y, int quads);

    std::map<uint32_t, KCFontGlyph> m_glyphs;
    bool m_loaded = false;
    int m_capacity = 0;
    std::vector<KCVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<wchar_t> m_text;
};

// The fonts of the game by name, loaded from one list file.
class KCFonts {
public:
    // Fonts named in the list's "fonts" element; false when the list is
    // missing or not XML. A font's description that cannot be had is fatal.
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
    // "fntName" nothing changes. False then.
    bool load(const pugi::xml_node& element, const KCFonts& fonts);

    KCFont* font = nullptr;
    std::string fontName;
    uint32_t color = 0xFFFFFFFFu;
    int alignment = 4;
};

// Leaderboard identifiers by name.
class KCLeaderboards {
public:
    // The list must exist (else the fatal load-error box).
    bool load(const std::string& resourceName);
    std::string getId(const std::string& name) const;

    std::map<std::string, std::string> ids;
};
