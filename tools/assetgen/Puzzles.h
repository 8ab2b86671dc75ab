#pragma once
#include <string>
#include <vector>

namespace assetgen {

struct Picture {
    std::string name;  // level base name without its order prefix
    int cols = 0, rows = 0;
    std::vector<bool> cells;  // row-major, true = filled
    int line = 0;             // line of the source where it starts
};

struct PackSource {
    std::string folder;       // pack folder name ("pack01", "tutorial01")
    int bonuses = 0;          // bonus cells per level
    float hue = 0.0f;         // hue turn of the pack's background
    std::vector<Picture> pictures;
};

// Reads a puzzle source: "pack NAME", "bonuses N", "hue X", then pictures,
// each "level NAME" followed by rows of '#' (filled) and '.' (empty).
// Comments start with "#" followed by a blank; blank lines end a picture.
// A picture named "cover" is no level: it becomes the pack's card picture.
// Throws with the file and line on malformed input.
PackSource readPackSource(const std::string& path);

// Checks every picture (rectangular, sides multiples of 5, at most 15, a
// unique solution that deduction line by line reaches), then writes the
// pack's level files, its level grid "main/pages.xml" from the template and
// its pictures into `resources`/<folder>. Throws on the first bad picture.
void writePack(const PackSource& pack, const std::string& resources,
               const std::string& pagesTemplate);

// Level file text of one picture.
std::string levelXml(const Picture& picture, int bonuses);

} // namespace assetgen
