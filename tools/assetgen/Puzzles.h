#pragma once
#include <string>
#include <vector>

#include "game/rules/Reasoning.h"

namespace assetgen {

// The clue strips hold seven numbers 24 pixels apart beside the board's
// frame.
constexpr size_t kMaxCluesPerLine = 7;

// The cell size of a board of cols x rows, every cell size a level can have,
// and the picture of one block of closed cells of a cell size.
int boardCellSize(int cols, int rows);
const std::vector<int>& boardCellSizes();
std::string boardBlockPicture(int cellSize);

struct Picture {
    std::string name;  // level base name without its order prefix
    int cols = 0, rows = 0;
    std::vector<bool> cells;  // row-major, true = filled
    int line = 0;             // line of the source where it starts
    // Level names (pack folder, ".", level base name) it had in earlier
    // versions of the game: a player's progress saved under one of them
    // stays with it.
    std::vector<std::string> formerNames;
};

struct PackSource {
    std::string folder;       // pack folder name ("pack01", "tutorial01")
    int bonuses = 0;          // bonus cells per level
    float hue = 0.0f;         // hue turn of the pack's background
    bool locked = false;      // sold: opens when bought (or by stars)
    int price = 0;            // coins that unlock a locked pack
    std::string inapp;        // shop item that unlocks a locked pack
    std::string cover;        // the level whose picture is the pack's card picture
    std::vector<Picture> pictures;
};

// Reads a puzzle source: "pack NAME", "bonuses N", "hue X", optionally
// "locked PRICE ITEM" (the pack is sold for PRICE coins or through the shop
// item ITEM) and "cover LEVEL" (the level whose picture the pack's card
// shows), then pictures, each "level NAME", optionally "was NAME..." (the
// level names it had before), and rows of '#' (filled) and '.' (empty).
// Comments start with "#" followed by a blank; blank lines end a picture.
// A picture named "cover" is no level: it becomes the pack's card picture.
// Throws with the file and line on malformed input.
PackSource readPackSource(const std::string& path);

// A level of a pack as the checker sees it.
struct Assessed {
    const Picture* picture = nullptr;
    nonogram::Verdict verdict;
    nonogram::Rating rating;
    std::string problem; // why the build refuses it; empty when it is fine
};

// The levels of a pack (not its cover) in the order they are played, each
// checked and rated. A main pack's levels go by board size, then by how hard
// they are; a tutorial keeps the order of its lessons.
std::vector<Assessed> assessPack(const PackSource& pack);

// The picture of the pack's card: the level "cover" names, or the picture
// named "cover"; none when there is neither. Throws when "cover" names no
// level or a pack has both.
const Picture* coverOf(const PackSource& pack);

// The share of a picture's cells that are filled.
double fillRatio(const Picture& picture);

// Checks every picture (rectangular, sides multiples of 5, at most 20, a
// unique solution that deduction line by line reaches), puts the levels in
// play order (assessPack), then writes the pack's level files, its level
// grid "main/pages.xml" from the template and its pictures into
// `resources`/<folder>. Throws on the first bad picture. Returns the number
// of levels written.
int writePack(const PackSource& pack, const std::string& resources,
              const std::string& pagesTemplate);

// Writes the card of a main pack, "main/pack_item.xml", from the template,
// whose "pack00" in attribute texts becomes the pack's folder name; the
// pack opens at `starsToOpen` stars.
void writePackCard(const PackSource& pack, const std::string& resources,
                   const std::string& cardTemplate, int starsToOpen);

// Stars that open each main pack, given the level counts of the main packs
// in their order: the first opens at once, every later one when the player
// has earned one and a half stars a picture over all the packs before it
// (two stars on three pictures in four and one on the rest).
std::vector<int> starsToOpen(const std::vector<int>& levelCounts);

// Level file text of one picture.
std::string levelXml(const Picture& picture, int bonuses);

} // namespace assetgen
