#pragma once
// The characters the game's bitmap fonts carry. The asset generator makes
// every font of the game, and the font built into the program, with a glyph
// for each of them and no others: a text of these characters is drawn as
// written by every font, anything else by none. This header stands alone
// (the generator includes it without linking the engine).
#include <cstdint>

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
