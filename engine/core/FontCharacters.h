#pragma once
// The characters the game's bitmap fonts carry. The asset generator makes
// every font of the game, and the font built into the program, with a glyph
// for each of them and no others: a text of these characters is drawn as
// written by every font, anything else by none. This header stands alone
// (the generator includes it without linking the engine).
#include <cstdint>
#include <string_view>

struct KCCharacterRange {
    char32_t first;
    char32_t last;
};

// Printable ASCII; the Latin-1 Supplement and Latin Extended-A, the letters
// of the names players type (José, Zoë, Łukasz, Žofie) and the signs beside
// them; Russian; and a few typographic marks the texts use.
inline constexpr KCCharacterRange kFontCharacters[] = {
    {0x20, 0x7E},     {0xA0, 0x17F},    {0x401, 0x401},   {0x410, 0x44F},
    {0x451, 0x451},   {0x2013, 0x2014}, {0x2019, 0x2019}, {0x201C, 0x201D},
    {0x2026, 0x2026}, {0x2116, 0x2116}, {0x2605, 0x2605}, {0x2665, 0x2665},
};

constexpr bool isFontCharacter(char32_t c)
{
    for (const KCCharacterRange& range : kFontCharacters)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

// The characters of the list above that every font draws as nothing: an
// advance and no ink (the blank and the no-break space; a soft hyphen is
// drawn as a hyphen). The font data is checked against this list.
inline constexpr char32_t kInklessCharacters[] = {0x20, 0xA0};

constexpr bool isInklessCharacter(char32_t c)
{
    for (const char32_t inkless : kInklessCharacters)
        if (c == inkless)
            return true;
    return false;
}

// A text that shows nothing when drawn: an empty one, or one of inkless
// characters only. As a name it is as good as none: the reader could not
// tell it from an empty one.
constexpr bool showsNothing(std::wstring_view text)
{
    for (const wchar_t c : text)
        if (!isInklessCharacter(static_cast<char32_t>(c)))
            return false;
    return true;
}
