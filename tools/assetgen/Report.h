#pragma once
// What the person drawing the puzzles looks at: a contact sheet per pack
// (every level's solved picture in play order) and a table of how hard each
// level is, with the pictures whose shapes are too much alike.
#include <cstdio>
#include <string>
#include <vector>

#include "Puzzles.h"

namespace assetgen {

struct PackReport {
    const PackSource* pack = nullptr;
    std::vector<Assessed> levels; // in play order
};

// Prints every level in play order with its size, filled share, passes of
// line deduction and the hardest kind of reasoning it needs, each pack's
// median, and the pairs of pictures of like shape.
void printDifficultyTable(const std::vector<PackReport>& packs, std::FILE* out);

// Draws the pack's levels, solved, in play order, into one PNG at `path`,
// labelled with `ttf`. Returns false when the file cannot be written.
bool drawContactSheet(const PackReport& pack, const std::string& ttf, const std::string& path);

struct Likeness {
    std::string first, second; // "pack.level"
    double score = 0.0;        // 1 when the shapes are the same
};

// Pairs of pictures whose shapes, each cut to its bounding box and scaled
// to one size (a mirror image counting as the same), cover each other by
// at least `threshold` (shared filled cells over all filled cells).
std::vector<Likeness> likeShapes(const std::vector<PackReport>& packs, double threshold);

} // namespace assetgen
