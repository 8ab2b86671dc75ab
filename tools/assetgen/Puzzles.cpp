/*
 * Turns a pack's text source into game resources. readPackSource parses the text into a
 * PackSource, assessPack checks each picture with the nonogram solver and orders the levels, and
 * writePack writes one level XML per level, the pack's pages.xml, a cover thumbnail and a
 * background. writePackCard fills a card template separately, and starsToOpen gives the star
 * threshold for each pack in a list. The Assessed entries point into the PackSource's pictures, so
 * the pack must stay alive and unchanged while they are used.
 */
#include "Puzzles.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include <pugixml.hpp>

#include "game/rules/Solver.h"
#include "Pictures.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Every board up to fifteen cells uses one cell size (the cell animations are
// drawn for it), blocks of 5 with a 2-pixel gap, and the same centre: with
// the clue strips of 176 pixels left of and above it, board and clues together sit in the middle of
// the game area below the top bar whatever the board's size.
constexpr int kCellSize = 32;
// Twenty cells of 24 pixels take the room of fifteen of 32: the largest
// boards keep the layout of the others with smaller cells.
constexpr int kLargeCellSize = 24;
constexpr int kMaxSide = 20;
constexpr int kBlock = 5;
// Blocks overlap by this much on each side, so a block picture is wider than its cells: for
// 32-pixel cells levelXml gives 5·32 − 2·(−2) = 164 pixels, and for 24-pixel cells 124.
constexpr int kShift = -2;
constexpr const char* kBoardCentre = "597 485";

std::string trim(const std::string& s)
{
    // Leading and trailing blanks, tabs and carriage returns are dropped, so files with CRLF line
    // ends read the same; a line of only blanks gives "".
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Every parse error names the file and the 1-based line, as "path:12: message".
[[noreturn]] void fail(const std::string& where, int line, const std::string& what)
{
    throw std::runtime_error(where + ":" + std::to_string(line) + ": " + what);
}

} // namespace

PackSource readPackSource(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    PackSource pack;
    Picture* current = nullptr;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        // A blank line ends the current picture: grid rows after it are refused until a new
        // "level" line.
        if (line.empty()) {
            current = nullptr;
            continue;
        }
        // Only "# " with a space counts as a comment, so a grid row made only of '#' cells is not
        // skipped as one.
        if (line.rfind("# ", 0) == 0 || line == "#!")
            continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "pack") {
            words >> pack.folder;
        } else if (key == "bonuses") {
            words >> pack.bonuses;
        } else if (key == "hue") {
            words >> pack.hue;
        } else if (key == "locked") {
            pack.locked = true;
            words >> pack.price >> pack.inapp;
            if (pack.price <= 0 || pack.inapp.empty())
                fail(path, lineNo, "\"locked\" needs a price and a shop item");
        } else if (key == "cover") {
            words >> pack.cover;
            if (pack.cover.empty())
                fail(path, lineNo, "\"cover\" needs the name of a level");
        } else if (key == "was") {
            // Former names are taken only between a "level" line and its first grid row.
            if (!current || current->rows > 0)
                fail(path, lineNo, "\"was\" belongs right after a \"level\" line");
            for (std::string former; words >> former;) {
                if (former.find('.') == std::string::npos)
                    fail(path, lineNo, "a former level name is the pack folder, '.' and the level's base name");
                current->formerNames.push_back(former);
            }
        } else if (key == "level") {
            pack.pictures.emplace_back();
            current = &pack.pictures.back();
            words >> current->name;
            current->line = lineNo;
            if (current->name.empty() || current->name.find('.') != std::string::npos)
                fail(path, lineNo, "a level needs a name without '.'");
        } else if (current && line.find_first_not_of("#.") == std::string::npos) {
            const int width = int(line.size());
            if (current->cols != 0 && current->cols != width)
                fail(path, lineNo, "row of " + std::to_string(width) + " cells in a picture " +
                                       std::to_string(current->cols) + " wide");
            current->cols = width;
            current->rows += 1;
            for (char c : line)
                current->cells.push_back(c == '#');
        } else {
            fail(path, lineNo, "cannot read '" + line + "'");
        }
    }
    // An empty file or one without "pack" is refused only here, after all lines have been read.
    if (pack.folder.empty())
        throw std::runtime_error(path + ": no \"pack\" line");
    return pack;
}

int boardCellSize(int cols, int rows)
{
    // The longer side decides: 15×15 keeps 32-pixel cells, while 20×15 or 15×20 uses 24.
    return std::max(cols, rows) > 15 ? kLargeCellSize : kCellSize;
}

const std::vector<int>& boardCellSizes()
{
    static const std::vector<int> sizes = {kCellSize, kLargeCellSize};
    return sizes;
}

std::string boardBlockPicture(int cellSize)
{
    // The 32-pixel block keeps the plain name, and other sizes get a suffix: 24 gives
    // "board_block_24.png".
    return cellSize == kCellSize ? "board_block.png" : "board_block_" + std::to_string(cellSize) + ".png";
}

std::string levelXml(const Picture& p, int bonuses)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("level");
    pugi::xml_node settings = root.append_child("settings");
    const int cellSize = boardCellSize(p.cols, p.rows);
    const std::string cell = std::to_string(cellSize) + " " + std::to_string(cellSize);
    // Sizes and pairs are written as two space-separated numbers, as "32 32" or a grid of "15 10".
    settings.append_attribute("elSize") = cell.c_str();
    settings.append_attribute("grid") = (std::to_string(p.cols) + " " + std::to_string(p.rows)).c_str();
    settings.append_attribute("block") = (std::to_string(kBlock) + " " + std::to_string(kBlock)).c_str();
    settings.append_attribute("shiftBlock") =
        (std::to_string(kShift) + " " + std::to_string(kShift)).c_str();
    settings.append_attribute("position") = kBoardCentre;
    settings.append_attribute("bonuses") = bonuses;

    auto sprite = [&](const char* element, const char* file, const std::string& size,
                      const char* hotSpot) {
        pugi::xml_node s = settings.append_child(element);
        s.append_child("FILE").text() = file;
        s.append_child("HOT_SPOT").text() = hotSpot;
        s.append_child("SIZE").text() = size.c_str();
    };
    const int blockSide = kBlock * cellSize - 2 * kShift;
    sprite("block", boardBlockPicture(cellSize).c_str(), std::to_string(blockSide) + " " + std::to_string(blockSide),
           "HS_UL");
    sprite("selection_yes", "sel_fill.png", cell, "HS_MID");
    sprite("selection_no", "sel_cross.png", cell, "HS_MID");

    pugi::xml_node cells = root.append_child("gElements");
    // One "e" element per cell in row order: 100 for a filled cell, 101 for an empty one.
    for (bool filled : p.cells)
        cells.append_child("e").append_attribute("type") = filled ? 100 : 101;

    std::ostringstream out;
    // Tab indentation and no XML declaration.
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration);
    return out.str();
}

double fillRatio(const Picture& picture)
{
    // An empty picture gives 0 instead of dividing by zero; otherwise filled cells over all cells,
    // as 10 of 25 gives 0.4.
    if (picture.cells.empty())
        return 0.0;
    return double(std::count(picture.cells.begin(), picture.cells.end(), true)) / double(picture.cells.size());
}

namespace {

// Why the build refuses a level, or nothing.
std::string problemOf(const Picture& p, const std::vector<Assessed>& before, nonogram::Verdict& verdict)
{
    // Only levels assessed earlier are compared, so the second of two levels with one name is
    // refused and the first is not.
    for (const Assessed& other : before)
        if (other.picture->name == p.name)
            return "two levels of one name";
    // Both sides must be multiples of 5 no larger than 20; the cols check refuses a level with no
    // rows read.
    if (p.cols % kBlock != 0 || p.rows % kBlock != 0 || p.cols > kMaxSide || p.rows > kMaxSide || p.cols == 0)
        return "sides must be 5, 10, 15 or 20 cells";
    const nonogram::Puzzle clues = nonogram::cluesOf(p.cols, p.rows, p.cells);
    for (const auto* side : {&clues.rowClues, &clues.colClues})
        for (const nonogram::Clue& c : *side)
            if (c.size() > kMaxCluesPerLine)
                return "a line has more clue numbers than its strip holds";
    // `verdict` is set only when the earlier checks pass; the checks run in order and the first
    // failure is returned.
    verdict = nonogram::check(p.cols, p.rows, p.cells);
    if (!verdict.unique)
        return "the clues allow another picture";
    if (!verdict.lineSolvable)
        return "cannot be solved line by line without guessing";
    return "";
}

// How hard a level is, to order a pack: the passes of line deduction it
// needs, then the hardest kind of reasoning, then how many lines needed a
// kind harder than overlap.
auto difficultyKey(const Assessed& a)
{
    const auto& steps = a.rating.steps;
    // Tuples compare element by element, so a later field only breaks ties in the earlier ones.
    return std::tuple(a.verdict.passes, int(a.rating.hardest),
                      steps[size_t(nonogram::Reasoning::FULL)], steps[size_t(nonogram::Reasoning::EDGES)]);
}

} // namespace

const Picture* coverOf(const PackSource& pack)
{
    // A picture named "cover" is drawn only for the icon and is never a level. Without a "cover"
    // line it is the cover, or there is none; with one, the named level is used and a picture
    // called "cover" is an error.
    const Picture* drawn = nullptr;
    const Picture* named = nullptr;
    for (const Picture& p : pack.pictures) {
        if (p.name == "cover")
            drawn = &p;
        else if (p.name == pack.cover)
            named = &p;
    }
    if (pack.cover.empty())
        return drawn;
    if (drawn || !named)
        throw std::runtime_error(pack.folder + ": \"cover\" must name a level, and no picture may be named so");
    return named;
}

std::vector<Assessed> assessPack(const PackSource& pack)
{
    std::vector<Assessed> levels;
    for (const Picture& p : pack.pictures) {
        // The drawn cover is left out of the levels and their numbering.
        if (p.name == "cover")
            continue;
        Assessed a;
        a.picture = &p;
        a.problem = problemOf(p, levels, a.verdict);
        // Only accepted levels are rated, so refused entries keep a default rating.
        if (a.problem.empty())
            a.rating = nonogram::rate(nonogram::cluesOf(p.cols, p.rows, p.cells));
        levels.push_back(std::move(a));
    }
    // Difficulty rises through a pack: larger boards come later, and among
    // boards of one size the easier first. A tutorial keeps the order of its
    // lessons.
    if (pack.folder.rfind("pack", 0) == 0)
        std::stable_sort(levels.begin(), levels.end(), [](const Assessed& a, const Assessed& b) {
            const int sideA = std::max(a.picture->cols, a.picture->rows);
            const int sideB = std::max(b.picture->cols, b.picture->rows);
            return sideA != sideB ? sideA < sideB : difficultyKey(a) < difficultyKey(b);
        });
    return levels;
}

int writePack(const PackSource& pack, const std::string& resources,
              const std::string& pagesTemplate)
{
    const fs::path folder = fs::path(resources) / pack.folder;
    // The folders are created before any check, so a refused pack can still leave them behind.
    fs::create_directories(folder / "main");
    fs::create_directories(folder / "image");

    const std::vector<Assessed> levels = assessPack(pack);
    // Any refused level stops the build before any level file is written.
    for (const Assessed& level : levels)
        if (!level.problem.empty())
            throw std::runtime_error(pack.folder + "/" + level.picture->name + ": " + level.problem);
    // The file prefix has two digits, "01_" to "99_", so a hundredth level would break the naming.
    if (levels.size() > 99)
        throw std::runtime_error(pack.folder + ": a pack holds at most 99 levels");
    const Picture* cover = coverOf(pack);
    int number = 0;
    for (const Assessed& level : levels) {
        const Picture& p = *level.picture;
        ++number;
        char prefix[16];
        // Numbers follow the sorted order, so file names and the pages entries below list levels
        // the same way.
        std::snprintf(prefix, sizeof prefix, "%02d_", number);
        std::ofstream out(folder / (std::string(prefix) + p.name + ".xml"), std::ios::binary);
        out << levelXml(p, pack.bonuses);
        if (!out)
            throw std::runtime_error(pack.folder + "/" + p.name + ": cannot write the level file");
    }

    // The level grid: the template's root with one copy of its item per level.
    pugi::xml_document tmpl;
    if (!tmpl.load_file(pagesTemplate.c_str()))
        throw std::runtime_error("cannot read " + pagesTemplate);
    pugi::xml_node root = tmpl.document_element();
    // The root's first child is the item copied once per level.
    pugi::xml_node item = root.first_child();
    if (!item)
        throw std::runtime_error(pagesTemplate + ": no item to copy");
    pugi::xml_document pages;
    pugi::xml_node outRoot = pages.append_copy(root);
    // The root keeps its own attributes, but the template's children are removed before the copies
    // are added.
    outRoot.remove_children();
    for (const Assessed& level : levels) {
        pugi::xml_node copy = outRoot.append_copy(item);
        // The names the level had before, for the progress saved under them.
        if (!level.picture->formerNames.empty()) {
            std::string names;
            for (const std::string& former : level.picture->formerNames)
                names += (names.empty() ? "" : " ") + former;
            // The template's existing "property" child is reused when present, so the "was" param
            // goes beside its other params.
            pugi::xml_node properties = copy.child("property");
            if (!properties)
                properties = copy.append_child("property");
            pugi::xml_node param = properties.append_child("param");
            param.append_attribute("key") = "was";
            param.append_attribute("value") = names.c_str();
        }
    }
    if (!pages.save_file((folder / "main" / "pages.xml").c_str(), "\t"))
        throw std::runtime_error(pack.folder + ": cannot write pages.xml");

    // A pack without a cover gets no icon, but every pack gets a background tinted by its hue.
    if (cover)
        makeThumbnail((folder / "image" / (pack.folder + "_icon.png")).string(), cover->cols,
                      cover->rows, cover->cells, 128);
    makePackBackground((folder / "image" / ("bg_" + pack.folder + ".png")).string(), pack.hue);
    // The count of level files written, which is the number of levels excluding the drawn cover.
    return number;
}

void writePackCard(const PackSource& pack, const std::string& resources,
                   const std::string& cardTemplate, int starsToOpen)
{
    pugi::xml_document card;
    // Comments are parsed so the saved card keeps them.
    if (!card.load_file(cardTemplate.c_str(), pugi::parse_default | pugi::parse_comments))
        throw std::runtime_error("cannot read " + cardTemplate);
    // Texture and text names carry the pack's folder name.
    std::vector<pugi::xml_node> open = {card.document_element()};
    // Walks every element depth-first with an explicit stack, and replaces each "pack00" in any
    // attribute value with the pack's folder name.
    while (!open.empty()) {
        pugi::xml_node node = open.back();
        open.pop_back();
        for (pugi::xml_attribute a : node.attributes()) {
            std::string text = a.value();
            for (size_t at = text.find("pack00"); at != std::string::npos; at = text.find("pack00", at))
                text.replace(at, 6, pack.folder);
            a.set_value(text.c_str());
        }
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element)
                open.push_back(child);
    }
    // Each value must already exist as a param under the root's first "property" child, and only
    // its value is replaced; a missing key throws.
    auto set = [&](const char* key, const std::string& value) {
        pugi::xml_node param = card.document_element().child("property").find_child_by_attribute(
            "param", "key", key);
        if (!param)
            throw std::runtime_error(cardTemplate + ": no property \"" + std::string(key) + "\"");
        param.attribute("value").set_value(value.c_str());
    };
    set("condition_to_pass", std::to_string(starsToOpen));
    set("price", std::to_string(pack.price));
    set("inapp", pack.inapp);
    set("is_lock", pack.locked ? "true" : "false");
    // Written beside pages.xml in the pack's "main" folder, which is created if the pack has not
    // been written yet.
    const fs::path path = fs::path(resources) / pack.folder / "main" / "pack_item.xml";
    fs::create_directories(path.parent_path());
    if (!card.save_file(path.c_str(), "\t"))
        throw std::runtime_error(pack.folder + ": cannot write pack_item.xml");
}

std::vector<int> starsToOpen(const std::vector<int>& levelCounts)
{
    std::vector<int> stars;
    int before = 0;
    for (int count : levelCounts) {
        // One entry per pack: half again the levels in all earlier packs, rounded up. For counts
        // {10, 12, 15} this gives 0, (30+1)/2 = 15 and (66+1)/2 = 33, so the first pack needs no
        // stars.
        stars.push_back((before * 3 + 1) / 2);
        before += count;
    }
    return stars;
}

} // namespace assetgen
