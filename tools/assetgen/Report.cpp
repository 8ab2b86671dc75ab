/*
 * Turns packs whose levels are already assessed and in play order into what the person drawing the
 * puzzles reviews. printDifficultyTable writes a line per level, a summary per pack and the
 * look-alike pairs that likeShapes finds. drawContactSheet paints one PNG per pack with each
 * solved picture and its facts. Both read the same Assessed records, so passes, reasoning and fill
 * warnings agree between text and picture. likeShapes compares the levels of all the packs given
 * against each other, not only those within one pack.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "FontBaker.h"

namespace assetgen {

namespace {

std::string sizeText(const Picture& p)
{
    return std::to_string(p.cols) + "x" + std::to_string(p.rows);
}

// "edges 3" or "full 2 +edges 5": the hardest kind and the lines that
// needed it (and edges beside full).
std::string reasoningText(const Assessed& a)
{
    using nonogram::Reasoning;
    // steps holds, indexed by the Reasoning value, the number of lines that needed each kind; any
    // hardest kind other than edges and full is shown by its name alone.
    const auto& steps = a.rating.steps;
    std::string text = nonogram::reasoningName(a.rating.hardest);
    if (a.rating.hardest == Reasoning::EDGES)
        text += " " + std::to_string(steps[size_t(Reasoning::EDGES)]);
    if (a.rating.hardest == Reasoning::FULL)
        text += " " + std::to_string(steps[size_t(Reasoning::FULL)]) + " +edges " +
                std::to_string(steps[size_t(Reasoning::EDGES)]);
    return text;
}

// Takes a copy because it sorts. Empty gives 0, and an even count averages the two middle values,
// so {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<int> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

std::vector<int> passesOf(const PackReport& pack)
{
    std::vector<int> passes;
    for (const Assessed& a : pack.levels)
        passes.push_back(a.verdict.passes);
    return passes;
}

// The filled share outside what a good picture has.
const char* fillWarning(const Picture& p)
{
    // Each warning starts with two blanks so it can be appended as is; a fill within 0.25..0.7
    // gives an empty string, which callers test by its first character.
    const double fill = fillRatio(p);
    return fill > 0.7 ? "  TOO FULL" : fill < 0.25 ? "  TOO EMPTY" : "";
}

// The picture cut to its bounding box and sampled on a square grid.
std::vector<bool> normalised(const Picture& p, int side, bool mirror)
{
    // The box starts inverted so the first filled cell sets all four sides; right stays -1 only
    // when nothing is filled, and the result is then an all-empty grid.
    int left = p.cols, right = -1, top = p.rows, bottom = -1;
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < p.cols; ++c)
            if (p.cells[size_t(r * p.cols + c)]) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
    std::vector<bool> grid(size_t(side * side), false);
    if (right < 0)
        return grid;
    const int w = right - left + 1, h = bottom - top + 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Each grid cell reads the cell floor(x * w / side) into the box, so with w = 5 and
            // side 20, x = 0..3 read box column 0 and x = 4..7 read column 1.
            int c = left + (x * w) / side;
            const int r = top + (y * h) / side;
            if (mirror)
                c = right - (c - left);
            grid[size_t(y * side + x)] = p.cells[size_t(r * p.cols + c)];
        }
    return grid;
}

// Shared filled cells over the cells filled in either grid, so two empty grids score 1; both grids
// must have the same size.
double cover(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / double(either) : 1.0;
}

} // namespace

std::vector<Likeness> likeShapes(const std::vector<PackReport>& packs, double threshold)
{
    constexpr int kSide = 20;
    struct Shape {
        std::string name;
        std::vector<bool> plain, mirrored;
    };
    std::vector<Shape> shapes;
    for (const PackReport& pack : packs)
        for (const Assessed& a : pack.levels)
            shapes.push_back({pack.pack->folder + "." + a.picture->name, normalised(*a.picture, kSide, false),
                              normalised(*a.picture, kSide, true)});
    std::vector<Likeness> like;
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            // Taking the better of j as drawn and j mirrored lets two shapes that face opposite
            // ways still count as alike.
            const double score = std::max(cover(shapes[i].plain, shapes[j].plain),
                                          cover(shapes[i].plain, shapes[j].mirrored));
            if (score >= threshold)
                like.push_back({shapes[i].name, shapes[j].name, score});
        }
    std::sort(like.begin(), like.end(), [](const Likeness& a, const Likeness& b) { return a.score > b.score; });
    return like;
}

void printDifficultyTable(const std::vector<PackReport>& packs, std::FILE* out)
{
    std::fprintf(out, "Levels in play order: board, filled share, passes of line deduction, and the\n"
                      "hardest reasoning a line needs (overlap < edges < full) with the number of\n"
                      "lines that needed it.\n");
    for (const PackReport& pack : packs) {
        std::fprintf(out, "\n%s (%zu levels)\n", pack.pack->folder.c_str(), pack.levels.size());
        int number = 0;
        for (const Assessed& a : pack.levels) {
            const Picture& p = *a.picture;
            std::fprintf(out, "  %02d %-18s %5s %3d%%  ", ++number, p.name.c_str(), sizeText(p).c_str(),
                         int(std::lround(fillRatio(p) * 100.0)));
            if (a.problem.empty())
                std::fprintf(out, "%2d passes  %s%s\n", a.verdict.passes, reasoningText(a).c_str(), fillWarning(p));
            else
                std::fprintf(out, "REFUSED: %s\n", a.problem.c_str());
        }
    }
    std::fprintf(out, "\nPer pack: median passes (lowest..highest, first..last), levels needing edges / full\n");
    for (const PackReport& pack : packs) {
        const std::vector<int> passes = passesOf(pack);
        // The skip keeps min_element, max_element and front off an empty list.
        if (passes.empty())
            continue;
        int edges = 0, full = 0;
        for (const Assessed& a : pack.levels) {
            // Levels count only under their hardest kind, so one that needs full is not also
            // counted under edges.
            edges += a.rating.hardest == nonogram::Reasoning::EDGES;
            full += a.rating.hardest == nonogram::Reasoning::FULL;
        }
        std::fprintf(out, "  %-10s median %4.1f  (%d..%d, first %d, last %d)  edges %2d  full %2d\n",
                     pack.pack->folder.c_str(), median(passes), *std::min_element(passes.begin(), passes.end()),
                     *std::max_element(passes.begin(), passes.end()), passes.front(), passes.back(), edges, full);
    }
    const std::vector<Likeness> like = likeShapes(packs, 0.8);
    std::fprintf(out, "\nShapes alike (80 %% or more of their cells shared): %zu\n", like.size());
    for (const Likeness& l : like)
        std::fprintf(out, "  %s ~ %s (%d %%)\n", l.first.c_str(), l.second.c_str(), int(std::lround(l.score * 100.0)));
}

bool drawContactSheet(const PackReport& pack, const std::string& ttf, const std::string& path)
{
    // Pixels: five 220-wide tiles a row, the picture fitted into a 180 square inside each, 52
    // below it for two label lines and 56 at the top for the title.
    constexpr int kColumns = 5, kTile = 220, kPicture = 180, kLabel = 52, kHead = 56;
    // A cover drawn for the card alone comes last.
    std::vector<Assessed> tiles = pack.levels;
    // Only pictures named "cover" are added here; a level named by the pack's cover field keeps
    // its place and gets a gold frame below.
    for (const Picture& p : pack.pack->pictures)
        if (p.name == "cover")
            tiles.push_back({&p, {}, {}, ""});
    const int count = int(tiles.size());
    // Rows round up and never drop below one: 12 tiles make 3 rows and an 1100 x 872 sheet, and an
    // empty pack still gets its title.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    Canvas sheet(kColumns * kTile, kHead + rows * (kTile + kLabel));
    const Rgba paper = hex(0xFFFFFF), ink = hex(0x1E2A40), grid = hex(0xD5DAE3), warn = hex(0xC0392B);
    sheet.clear(hex(0xEEF1F5));
    const std::vector<int> passes = passesOf(pack);
    // to_string prints six decimals and substr keeps three characters, 6.500000 becoming 6.5.
    const std::string title = pack.pack->folder + ": " + std::to_string(pack.levels.size()) + " levels, median " +
                              std::to_string(median(passes)).substr(0, 3) + " passes" +
                              (pack.pack->cover.empty() ? "" : ", cover " + pack.pack->cover);
    drawText(sheet, ttf, title, 28, 16, 38, ink);
    for (int i = 0; i < count; ++i) {
        const Assessed& a = tiles[size_t(i)];
        const Picture& p = *a.picture;
        const float x0 = float((i % kColumns) * kTile + (kTile - kPicture) / 2);
        const float y0 = float(kHead + (i / kColumns) * (kTile + kLabel) + 10);
        // Whole-pixel cells taken from the longer side, then centred: a 15 x 10 board gets
        // 12-pixel cells, 180 x 120 in all, with 30 pixels above and below.
        const float cell = std::floor(float(kPicture) / float(std::max(p.cols, p.rows)));
        const float ox = x0 + (float(kPicture) - cell * float(p.cols)) * 0.5f;
        const float oy = y0 + (float(kPicture) - cell * float(p.rows)) * 0.5f;
        // A 4-pixel margin, gold around the pack's cover level and white otherwise, which the
        // white board then paints over inside.
        sheet.fillRect(ox - 4, oy - 4, cell * float(p.cols) + 8, cell * float(p.rows) + 8,
                       p.name == pack.pack->cover ? hex(0xF2B632) : paper);
        sheet.fillRect(ox, oy, cell * float(p.cols), cell * float(p.rows), paper);
        // Faint lines between blocks of five, as on the board.
        for (int c = 5; c < p.cols; c += 5)
            sheet.fillRect(ox + float(c) * cell - 0.5f, oy, 1, cell * float(p.rows), grid);
        for (int r = 5; r < p.rows; r += 5)
            sheet.fillRect(ox, oy + float(r) * cell - 0.5f, cell * float(p.cols), 1, grid);
        for (int r = 0; r < p.rows; ++r)
            for (int c = 0; c < p.cols; ++c)
                if (p.cells[size_t(r * p.cols + c)])
                    sheet.fillRect(ox + float(c) * cell, oy + float(r) * cell, cell, cell, ink);
        char number[16];
        std::snprintf(number, sizeof number, "%02d ", i + 1);
        const float tx = float((i % kColumns) * kTile + 12);
        const float ty = y0 + float(kPicture) + 26;
        drawText(sheet, ttf, number + p.name, 20, tx, ty, ink);
        // Tiles past the levels are appended covers whose verdict and rating are empty, so they
        // get a note instead of facts.
        const bool cardOnly = i >= int(pack.levels.size());
        // Facts read like "15x10 38% 6p edges 3"; a refusal is cut to its first 20 characters so
        // it fits the tile.
        const std::string facts =
            cardOnly ? "the pack's card only"
            : a.problem.empty()
                ? sizeText(p) + " " + std::to_string(int(std::lround(fillRatio(p) * 100.0))) + "% " +
                      std::to_string(a.verdict.passes) + "p " + reasoningText(a)
                : "REFUSED: " + a.problem.substr(0, 20);
        // Red marks a refusal or a fill outside 0.25..0.7, tested through fillWarning's first
        // character; card-only tiles are never red.
        const bool bad = !cardOnly && (!a.problem.empty() || *fillWarning(p));
        drawText(sheet, ttf, facts, 15, tx, ty + 22, bad ? warn : hex(0x5A6880));
    }
    return sheet.savePng(path);
}

} // namespace assetgen
