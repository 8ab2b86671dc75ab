// A person plays a board of every size the game ships (5x5, 10x10, 15x15 and
// 20x20): the real entry, headless, from a copy of the generated install
// folder. The first four pictures of the first pack give way to pictures of
// those sizes that hold what crowds a board most (two-digit clues side by
// side, seven clues in a line, a line without any filled cell), each with the
// settings of a shipped level of its size. What the window shows is read
// back: every clue number inside its own slot of the clue strips and clear of
// its neighbours; the strips' lines where the board's lines and the numbers'
// slots are; every cell the same size on screen; the stroke counter inside its
// cells; a line without filled cells crossed out once all its cells are
// crossed; nothing of the board while the level is paused.
#include "PlaythroughRig.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/KC_GUI_PANEL.h"
#include "game/play/gcClueTable.h"

using namespace playtest;

namespace {

// The pictures, the first of each with the settings of a shipped level of its
// size. Row 1 and column 1 are empty (their clue is 0); the larger ones have
// the two-digit column clues 10, 12, 11 and 13 side by side, a row of seven
// clues and a column of seven.
struct Designed {
    int size;
    std::vector<std::string> rows;
};
const std::vector<Designed>& designedPictures()
{
    static const std::vector<Designed> pictures = {
        {5, {"#.#.#", ".....", "..###", "#.#.#", "#.###"}},
        {10,
         {"#.#.#.#.#.", "..........", "..########", "...#.....#", "....#....#", "....##...#",
          "....#.#..#", "....#..#.#", "....#...##", "#.###....#"}},
        {15,
         {"#.#.#.#.#.#.#..", "...............", "..###########.#", "...####........",
          "...####.#.....#", "...####.......#", "...####.#.....#", "...####.......#",
          "...####.#......", "...####...#....", "...####.#......", "...####...#....",
          "....###.#......", "....#.#........", "......#........"}},
        {20,
         {"#.#.#.#.#.#.#.......", "....................", "..############.#.#..",
          "...####.............", "...####.#..........#", "...####...........##",
          "...####.#.........##", "...####...........##", "...####.#.........##",
          "...####...........##", "...####.#.........##", "...####...........##",
          "....###.#.........##", "....#.#...........##", "......#...........##",
          "..................##", "..................##", "...................#",
          "...................#", "...................."}},
    };
    return pictures;
}

// The level files of a pack folder, in their listing order.
std::vector<fs::path> levelFiles(const fs::path& pack)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(pack)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".xml" && name.size() > 3 && std::isdigit(name[0]) &&
            std::isdigit(name[1]) && name[2] == '_')
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Writes the designed picture of each size over the first pack's levels, in
// the order of the sizes, with the settings of the first shipped level of
// that size; answers the level names.
std::vector<std::string> writeDesignedLevels(const fs::path& resources)
{
    std::vector<fs::path> packs;
    for (const auto& entry : fs::directory_iterator(resources))
        if (entry.is_directory() && entry.path().filename().string().rfind("pack", 0) == 0)
            packs.push_back(entry.path());
    std::sort(packs.begin(), packs.end());
    // The shipped settings of each size, read before anything is written.
    std::vector<std::string> settings;
    for (const Designed& picture : designedPictures()) {
        const std::string grid = std::to_string(picture.size) + " " + std::to_string(picture.size);
        std::string found;
        for (const fs::path& pack : packs)
            for (const fs::path& file : levelFiles(pack)) {
                pugi::xml_document level;
                if (!found.empty() || !level.load_file(file.c_str()))
                    continue;
                const pugi::xml_node node = level.document_element().child("settings");
                if (std::string(node.attribute("grid").value()) == grid) {
                    std::ostringstream text;
                    node.print(text);
                    found = text.str();
                }
            }
        EXPECT_FALSE(found.empty()) << "no shipped level of " << grid;
        settings.push_back(found);
    }
    const std::vector<fs::path> first = levelFiles(packs.front());
    std::vector<std::string> names;
    for (size_t i = 0; i < designedPictures().size() && i < first.size(); ++i) {
        std::string cells;
        for (const std::string& row : designedPictures()[i].rows)
            for (char c : row)
                cells += c == '#' ? "<e type=\"100\"/>" : "<e type=\"101\"/>";
        std::ofstream(first[i]) << "<level>" << settings[i] << "<gElements>" << cells << "</gElements></level>";
        names.push_back(packs.front().filename().string() + "." + first[i].stem().string());
    }
    return names;
}

// A profile past the tutorial whose first pack's pictures are open.
std::string profileWith(const std::vector<std::string>& openLevels)
{
    std::string levels;
    for (const std::string& name : openLevels)
        levels += "<level name=\"" + name + "\"><param key=\"is_open\" value=\"1\"/></level>";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<Players current="ann">
	<player name="ann" sound_volume="0.5" music_volume="0.5" passed_tutorial="true" game_cursor="true" inapp_bought="false">
		<playeritems><item name="error" count="3"/><item name="life" count="5"/></playeritems>
		<levels>)" + levels + R"(</levels>
		<health increment="false" count="5" countdown="0" time_refill_heart="900"/>
		<statistic><param key="money" value="100"/><param key="money_max" value="100"/></statistic>
	</player>
</Players>
)";
}

// ---- reading the picture -------------------------------------------------------

int channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }
int lightness(uint32_t argb) { return (channel(argb, 16) + channel(argb, 8) + channel(argb, 0)) / 3; }
// The clue numbers' ink (dark slate), not the strips' lines nor the frame.
bool isInk(uint32_t argb) { return lightness(argb) < 120; }
bool near(uint32_t argb, uint32_t colour, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(channel(argb, shift) - channel(colour, shift)) > tolerance)
            return false;
    return true;
}
// The stroke counter's orange, where it covers its pixel well.
bool isCounter(uint32_t argb)
{
    const int r = channel(argb, 16), g = channel(argb, 8), b = channel(argb, 0);
    return r > 120 && r > g + 50 && g > b + 30;
}
// The red of the slash over a crossed clue.
bool isSlash(uint32_t argb)
{
    const int r = channel(argb, 16), g = channel(argb, 8), b = channel(argb, 0);
    return r > g + 60 && r > b + 50;
}

struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
    // The pixel (x, y) lies wholly inside, `inset` pixels from every side.
    bool holds(int x, int y, float inset = 0.0f) const
    {
        return float(x) >= left + inset && float(x + 1) <= right - inset && float(y) >= top + inset &&
               float(y + 1) <= bottom - inset;
    }
};

// The board as the game had laid it out when the picture was read.
struct Board {
    int cols = 0, rows = 0;
    int interval = 0;     // clue slots across the strips
    float margin = 0;     // the frame's part beyond the board, over the strips
    Rect board, upEar, leftEar;  // the strips without the frame's part
    std::vector<Rect> cells;     // row-major
    std::vector<float> columnLines, rowLines;  // middles of the board's lines
    struct Number {
        Rect slot;
        int32_t length = 0;
    };
    std::vector<std::vector<Number>> rowNumbers, columnNumbers;
    int zeroRow = -1, zeroColumn = -1;
    int32_t widestColumnClue = 0;

    const Rect& cell(int c, int r) const { return cells[size_t(r * cols + c)]; }
};

// The middles of the lines before, between and after the cells of one
// direction: in a cell's edge within a block, in the middle of the gap
// between blocks and at the board's edges.
std::vector<float> lineMiddles(const std::vector<std::pair<float, float>>& spans, float start, float end)
{
    std::vector<float> lines;
    float before = start;
    for (const auto& [from, to] : spans) {
        lines.push_back((before + from) * 0.5f);
        before = to;
    }
    lines.push_back((before + end) * 0.5f);
    return lines;
}

Board readBoard(Player& p)
{
    Board b;
    const gcGameplay& play = p.game()->gameplay;
    const gcBoardLayout& l = play.layout;
    const gcProcess& process = play.process;
    const gcBoardView& view = p.game()->boardView;
    b.cols = l.cols;
    b.rows = l.rows;
    b.board = {l.left, l.top, l.left + float(l.width), l.top + float(l.height)};
    b.margin = (view.border.width - float(l.width)) * 0.5f;
    b.upEar = {b.board.left, b.board.top - float(view.upEar.size), b.board.right, b.board.top - b.margin};
    b.leftEar = {b.board.left - float(view.leftEar.size), b.board.top, b.board.left - b.margin, b.board.bottom};
    std::vector<std::pair<float, float>> across, down;
    for (int r = 0; r < l.rows; ++r)
        for (int c = 0; c < l.cols; ++c) {
            const gcElement* cell = process.cellAt(c, r);
            b.cells.push_back({cell->left, cell->top, cell->left + float(cell->width), cell->top + float(cell->height)});
            if (r == 0)
                across.push_back({cell->left, cell->left + float(cell->width)});
            if (c == 0)
                down.push_back({cell->top, cell->top + float(cell->height)});
        }
    b.columnLines = lineMiddles(across, b.board.left, b.board.right);
    b.rowLines = lineMiddles(down, b.board.top, b.board.bottom);
    // The slots of the strips: from the frame's edge outwards, one interval
    // deep each; a line's last number in the slot next to the board.
    b.interval = process.rowStyle.interval;
    EXPECT_EQ(process.rowStyle.interval, process.columnStyle.interval);
    const float depth = float(b.interval);
    for (int r = 0; r < l.rows; ++r) {
        const gcClueLine& clues = process.clueTable.rowClues[size_t(r)];
        b.rowNumbers.emplace_back();
        for (size_t i = 0; i < clues.size(); ++i) {
            const float k = float(clues.size() - 1 - i);
            b.rowNumbers.back().push_back({{b.leftEar.right - (k + 1) * depth, b.rowLines[size_t(r)],
                                            b.leftEar.right - k * depth, b.rowLines[size_t(r) + 1]},
                                           clues[i].length});
        }
        if (b.zeroRow < 0 && clues.size() == 1 && clues[0].length == 0)
            b.zeroRow = r;
    }
    for (int c = 0; c < l.cols; ++c) {
        const gcClueLine& clues = process.clueTable.columnClues[size_t(c)];
        b.columnNumbers.emplace_back();
        for (size_t i = 0; i < clues.size(); ++i) {
            const float k = float(clues.size() - 1 - i);
            b.columnNumbers.back().push_back({{b.columnLines[size_t(c)], b.upEar.bottom - (k + 1) * depth,
                                               b.columnLines[size_t(c) + 1], b.upEar.bottom - k * depth},
                                              clues[i].length});
            b.widestColumnClue = std::max(b.widestColumnClue, clues[i].length);
        }
        if (b.zeroColumn < 0 && clues.size() == 1 && clues[0].length == 0)
            b.zeroColumn = c;
    }
    return b;
}

// Ink pixels of a strip that lie outside every number's slot less the
// clearance (a number touching its slot's edge, or its neighbour's); and the
// numbers whose slot holds no ink.
struct InkReport {
    int stray = 0;
    std::string firstStray;
    int empty = 0;
};
InkReport inkOutsideSlots(const kevtest::Frame& f, const Rect& strip,
                          const std::vector<std::vector<Board::Number>>& numbers, float clearance)
{
    InkReport report;
    for (int y = int(strip.top); y < int(strip.bottom); ++y)
        for (int x = int(strip.left); x < int(strip.right); ++x) {
            if (!strip.holds(x, y) || !isInk(f.argb(x, y)))
                continue;
            bool inside = false;
            for (const auto& line : numbers)
                for (const Board::Number& n : line)
                    inside = inside || n.slot.holds(x, y, clearance);
            if (!inside && report.stray++ == 0)
                report.firstStray = std::to_string(x) + "," + std::to_string(y);
        }
    for (const auto& line : numbers)
        for (const Board::Number& n : line) {
            int ink = 0;
            for (int y = int(n.slot.top); y < int(n.slot.bottom); ++y)
                for (int x = int(n.slot.left); x < int(n.slot.right); ++x)
                    ink += isInk(f.argb(x, y));
            report.empty += ink < 5;
        }
    return report;
}

int median(std::vector<int> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// How a strip's lines stand against where they belong: lines seen away from
// every expected place, and expected places without a line (each within 1.5
// pixels).
struct LineReport {
    std::vector<float> astray, missing;
};
LineReport compareLines(const std::vector<float>& seen, const std::vector<float>& expected)
{
    LineReport report;
    auto close = [](float a, float b) { return std::fabs(a - b) <= 1.5f; };
    for (float s : seen)
        if (std::none_of(expected.begin(), expected.end(), [&](float e) { return close(s, e); }))
            report.astray.push_back(s);
    for (float e : expected)
        if (std::none_of(seen.begin(), seen.end(), [&](float s) { return close(s, e); }))
            report.missing.push_back(e);
    return report;
}
// The places, each once, in whole pixels.
std::string list(const std::vector<float>& values)
{
    std::set<long> places;
    for (float v : values)
        places.insert(std::lround(v));
    std::string out;
    for (long v : places)
        out += std::to_string(v) + " ";
    return out;
}

// The middles of the runs of line pixels along one scan.
std::vector<float> runMiddles(const std::vector<bool>& line, float start)
{
    std::vector<float> middles;
    for (size_t i = 0; i < line.size();) {
        if (!line[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end + 1 < line.size() && line[end + 1])
            ++end;
        middles.push_back(start + float(i + end + 1) * 0.5f);
        i = end + 1;
    }
    return middles;
}

// The lines of one strip, seen in the picture: those across it (between the
// numbers' slots, parallel to the board's edge) and those along it (the
// separators of the board's rows or columns). `across` tells the strip above
// the board (its lines across are rows of pixels) from the one left of it.
struct StripLines {
    std::vector<float> across, along;
};
StripLines readStripLines(const kevtest::Frame& f, const Rect& strip, const std::vector<float>& boardLines,
                          const std::vector<float>& slotEdges, bool above)
{
    // The strip's own colour: most of its pixels.
    std::vector<int> all;
    for (int y = int(strip.top); y < int(strip.bottom); y += 2)
        for (int x = int(strip.left); x < int(strip.right); x += 2)
            all.push_back(lightness(f.argb(x, y)));
    const int paper = median(all);
    auto isLine = [&](int x, int y) {
        const uint32_t px = f.argb(x, y);
        return !isInk(px) && lightness(px) < paper - 8;
    };
    StripLines lines;
    // Across: a pixel row (or column) that is line all the way between two
    // of the board's lines, away from them (a number never spans a slot).
    const float stripStart = above ? strip.top : strip.left;
    const float stripEnd = above ? strip.bottom : strip.right;
    std::vector<bool> acrossSeen;
    for (int a = int(stripStart); a < int(stripEnd); ++a) {
        bool everywhere = true;
        for (size_t i = 0; i + 1 < boardLines.size() && everywhere; ++i)
            for (int b = int(boardLines[i]) + 3; b < int(boardLines[i + 1]) - 3 && everywhere; ++b)
                everywhere = above ? isLine(b, a) : isLine(a, b);
        acrossSeen.push_back(everywhere);
    }
    lines.across = runMiddles(acrossSeen, float(int(stripStart)));
    // Along: in each slot, a scan three pixels inside its edge nearer the
    // strip's outer end (away from the numbers' middles).
    for (size_t j = 0; j + 1 < slotEdges.size(); ++j) {
        const int a = int(std::lround(std::min(slotEdges[j], slotEdges[j + 1]))) + 3;
        const float from = above ? strip.left : strip.top;
        const float to = above ? strip.right : strip.bottom;
        std::vector<bool> alongSeen;
        for (int b = int(from); b < int(to); ++b)
            alongSeen.push_back(above ? isLine(b, a) : isLine(a, b));
        const std::vector<float> middles = runMiddles(alongSeen, float(int(from)));
        lines.along.insert(lines.along.end(), middles.begin(), middles.end());
    }
    return lines;
}

// The edges of the clue slots across a strip, from the frame's edge out to
// the strip's outer end, `interval` apart.
std::vector<float> slotEdges(float frameEdge, float outerEnd, int interval)
{
    std::vector<float> edges;
    const float step = frameEdge > outerEnd ? -float(interval) : float(interval);
    for (float e = frameEdge; step < 0 ? e >= outerEnd - 0.5f : e <= outerEnd + 0.5f; e += step)
        edges.push_back(e);
    return edges;
}

// Where the two strips' lines should be, and whether they are.
void expectStripLinesInPlace(const kevtest::Frame& f, const Board& b)
{
    const std::vector<float> upEdges = slotEdges(b.upEar.bottom, b.upEar.top, b.interval);
    const std::vector<float> leftEdges = slotEdges(b.leftEar.right, b.leftEar.left, b.interval);
    EXPECT_GE(upEdges.size(), 8u) << "seven slots of clues above the board";
    EXPECT_GE(leftEdges.size(), 8u) << "seven slots of clues left of the board";
    const StripLines up = readStripLines(f, b.upEar, b.columnLines, upEdges, true);
    const StripLines left = readStripLines(f, b.leftEar, b.rowLines, leftEdges, false);
    const struct {
        const char* what;
        const std::vector<float>& seen;
        const std::vector<float>& expected;
    } sides[] = {
        {"the column strip's slot lines", up.across, upEdges},
        {"the row strip's slot lines", left.across, leftEdges},
        {"the column strip's separators", up.along, b.columnLines},
        {"the row strip's separators", left.along, b.rowLines},
    };
    for (const auto& side : sides) {
        const LineReport report = compareLines(side.seen, side.expected);
        EXPECT_TRUE(report.astray.empty() && report.missing.empty())
            << side.what << ": astray at " << list(report.astray) << "; missing at " << list(report.missing)
            << "; expected at " << list(side.expected);
    }
}

// Pixels of each cell in the closed cells' paper colour.
std::vector<int> paperPerCell(const kevtest::Frame& f, const Board& b)
{
    std::vector<int> counts;
    for (const Rect& cell : b.cells) {
        int n = 0;
        for (int y = int(std::floor(cell.top)); y < int(std::ceil(cell.bottom)); ++y)
            for (int x = int(std::floor(cell.left)); x < int(std::ceil(cell.right)); ++x)
                n += cell.holds(x, y) && near(f.argb(x, y), 0xFFF7F4ECu, 4);
        counts.push_back(n);
    }
    return counts;
}

// What the pixels of a number's slot show.
struct Shown {
    int ink = 0, crossedInk = 0, slash = 0;
};
Shown inSlot(const kevtest::Frame& f, const Rect& slot)
{
    Shown s;
    for (int y = int(slot.top); y < int(slot.bottom); ++y)
        for (int x = int(slot.left); x < int(slot.right); ++x) {
            const uint32_t px = f.argb(x, y);
            s.ink += isInk(px);
            s.crossedInk += near(px, 0xFFB2BBC8u, 14);
            s.slash += isSlash(px);
        }
    return s;
}

class BoardSizes : public Playthrough, public ::testing::WithParamInterface<int> {
protected:
    BoardSizes()
    {
        levels = writeDesignedLevels(install.sandbox.resources());
        const fs::path folder = install.userData.path() / "KevGames" / "Nonogram";
        fs::create_directories(folder);
        std::ofstream(folder / "players.xml") << profileWith(levels);
    }
    std::vector<std::string> levels;

    // Quits once the script has run, and plays it; true when it ran whole.
    bool playToTheEnd(Player& p)
    {
        p.then("quit", [] {
            onAppQuit(0);
            return true;
        });
        EXPECT_EQ(run(p), 100500);
        EXPECT_EQ(p.failure, "");
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        return p.failure.empty();
    }
};

// Presses and lets go of a mouse button through the message pump.
void press(Player& p, int32_t button)
{
    p.input([button] { g_input->onKeyDown(button); });
}
void release(Player& p, int32_t button)
{
    p.input([button] { g_input->onKeyUp(button); });
}

// From the title to the designed picture `index`, past its banner; the
// board is read once the level runs.
void toThePicture(Player& p, int index, Board& b)
{
    fromTheTitleToThePacks(p);
    p.then("the first pack", [&p] {
        p.click(p.card("Packs", 0));
        return true;
    });
    p.then("the picture", [&p, index] {
        if (!p.settled("Levels"))
            return false;
        p.idle(10);
        p.input([&p, index] { p.click(p.card("Levels", index)); });
        return true;
    });
    p.then("banner", [&p] {
        if (!p.settled("GP_Start"))
            return false;
        p.click(p.widget("GP_Start", 1));
        return true;
    });
    p.then("playing", [&p, &b] {
        gcGameplay& play = p.game()->gameplay;
        if (!play.isRunning() || play.isPaused() || p.windows().findShown("GP_Start"))
            return false;
        b = readBoard(p);
        return true;
    });
}

// The panel (GUI id 91) of a shown window, where it stands on the screen;
// false (and a failure) when the window has none.
bool panelOf(Player& p, const std::string& window, Rect& panel)
{
    KCWindow* shown = p.windows().findShown(window);
    const auto* frame =
        shown ? dynamic_cast<const KEV::KC_GUI_PANEL9*>(shown->gui->root->findChild(91)) : nullptr;
    if (!frame) {
        p.fail("no panel in " + window);
        return false;
    }
    const KEV::KS_TRANSFORM3_AUTO at = frame->transform->getAbsolute();
    panel = {at.position[0] - frame->panelWidth / 2, at.position[1] - frame->panelHeight / 2,
             at.position[0] + frame->panelWidth / 2, at.position[1] + frame->panelHeight / 2};
    return true;
}

// What a window over the level leaves to be seen of the board beside its
// panel: the pixels there (`beside`), those darker than the background
// beside the board is at its darkest (`shown`: the frame, the clues, the
// filled cells), and those that were dark in the board's own frame
// (`atRest`).
struct BoardBeside {
    int beside = 0, shown = 0, atRest = 0;
    int darkest = 255;
};
BoardBeside boardBeside(const kevtest::Frame& covered, const kevtest::Frame& board, const Board& b, const Rect& panel)
{
    BoardBeside seen;
    const Rect around{b.leftEar.left, b.upEar.top, b.board.right + b.margin, b.board.bottom + b.margin};
    for (int y = int(b.board.top); y < int(std::min(b.board.bottom, 640.0f)); ++y)
        for (int x = int(around.right) + 10; x < int(around.right) + 60; ++x)
            seen.darkest = std::min(seen.darkest, lightness(covered.argb(x, y)));
    for (int y = int(around.top); y < int(around.bottom); ++y)
        for (int x = int(around.left); x < int(around.right); ++x) {
            if (panel.holds(x, y))
                continue;
            ++seen.beside;
            seen.shown += lightness(covered.argb(x, y)) < seen.darkest - 12;
            seen.atRest += lightness(board.argb(x, y)) < 170;
        }
    return seen;
}

TEST_P(BoardSizes, ReadableAndInLineWithTheBoardHiddenWhilePaused)
{
    const int index = GetParam();
    const int size = designedPictures()[size_t(index)].size;
    ASSERT_EQ(levels.size(), designedPictures().size());
    Player p;
    Board b;
    kevtest::Frame board, held, crossed, paused;
    int32_t fillButton = KCKey::LeftButton, crossButton = KCKey::RightButton;
    std::vector<std::pair<int, int>> strokeCells;
    bool zeroRowCrossed = false, zeroColumnCrossed = false;
    Rect panel;

    toThePicture(p, index, b);
    p.then("the tools", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (play.toolForButton(KCKey::LeftButton) != GEElement::FILL)
            std::swap(fillButton, crossButton);
        // The pointer away from the board: nothing lit up.
        p.moveTo({1010.0f, 420.0f});
        p.idle(5);
        return true;
    });
    p.then("at rest", stillFrame(board));
    // A fill stroke along the whole empty row, held: every place counted.
    p.then("a long stroke", [&] {
        if (b.zeroRow < 0) {
            p.fail("no row without filled cells");
            return true;
        }
        p.moveTo(p.cell(0, b.zeroRow));
        press(p, fillButton);
        for (int c = 0; c < b.cols; ++c) {
            p.moveTo(p.cell(c, b.zeroRow));
            strokeCells.push_back({c, b.zeroRow});
        }
        return true;
    });
    p.then("held", stillFrame(held));
    // The other button too: the stroke is called off, nothing opens.
    p.then("called off", [&] {
        press(p, crossButton);
        p.idle(2);
        release(p, crossButton);
        release(p, fillButton);
        p.idle(5);
        return true;
    });
    // Every cell of the empty row, then of the empty column, crossed.
    p.then("cross the empty lines", [&] {
        if (b.zeroColumn < 0) {
            p.fail("no column without filled cells");
            return true;
        }
        EXPECT_EQ(p.game()->gameplay.process.list(gcProcess::LIST_REVEALED).size(), 0u);
        for (int line = 0; line < 2; ++line) {
            auto at = [&](int k) { return line == 0 ? p.cell(k, b.zeroRow) : p.cell(b.zeroColumn, k); };
            p.moveTo(at(0));
            press(p, crossButton);
            for (int k = 1; k < (line == 0 ? b.cols : b.rows); ++k)
                p.moveTo(at(k));
            release(p, crossButton);
            p.idle(40);
        }
        p.moveTo({1010.0f, 420.0f});
        return true;
    });
    p.then("crossed out", [&] {
        const gcProcess& process = p.game()->gameplay.process;
        for (int k = 0; k < size; ++k)
            if (!process.cellAt(k, b.zeroRow)->opened || !process.cellAt(b.zeroColumn, k)->opened)
                return false;
        if (process.clueTable.animatingCrosses() != 0)
            return false;
        zeroRowCrossed = process.clueTable.rowClues[size_t(b.zeroRow)][0].crossed;
        zeroColumnCrossed = process.clueTable.columnClues[size_t(b.zeroColumn)][0].crossed;
        return true;
    });
    p.then("still crossed", stillFrame(crossed));
    p.then("pause", [&] {
        p.click(pauseButton(p));
        return true;
    });
    p.then("paused", [&] {
        if (!p.settled("GP_Menu"))
            return false;
        // The menu's panel, centred on its place.
        if (!panelOf(p, "GP_Menu", panel))
            return true;
        EXPECT_TRUE(p.game()->gameplay.isPaused());
        return true;
    });
    p.then("still paused", stillFrame(paused));
    if (!playToTheEnd(p))
        return;
    const std::string name = "board_" + std::to_string(size) + "_";
    kevtest::saveFrame(board, name + "at_rest");
    kevtest::saveFrame(held, name + "stroke");
    kevtest::saveFrame(crossed, name + "crossed");
    kevtest::saveFrame(paused, name + "paused");
    ASSERT_EQ(b.cols, size);
    ASSERT_EQ(b.rows, size);
    if (size >= 15) {
        EXPECT_GE(b.widestColumnClue, 10) << "two-digit clues side by side";
    }

    // Every clue number inside its own slot, three pixels clear of its
    // edges: of the strip's lines, and of its neighbours (six pixels between
    // two numbers at least, twice the gap between two digits of a number).
    for (const auto& [what, strip, numbers] :
         {std::tuple{"row", b.leftEar, &b.rowNumbers}, std::tuple{"column", b.upEar, &b.columnNumbers}}) {
        const InkReport ink = inkOutsideSlots(board, strip, *numbers, 3.0f);
        EXPECT_EQ(ink.stray, 0) << what << " clue ink out of its slot, first at " << ink.firstStray;
        EXPECT_EQ(ink.empty, 0) << what << " clues not drawn";
    }
    // The strips' lines: across them between the slots, along them where
    // the board's lines are.
    expectStripLinesInPlace(board, b);

    // Every closed cell shows as much of its paper as any other.
    const std::vector<int> paper = paperPerCell(board, b);
    const auto [fewest, most] = std::minmax_element(paper.begin(), paper.end());
    EXPECT_EQ(*fewest, *most) << "cell " << (fewest - paper.begin()) % size << "," << (fewest - paper.begin()) / size
                              << " shows " << *fewest << " pixels of paper, cell " << (most - paper.begin()) % size
                              << "," << (most - paper.begin()) / size << " " << *most;

    // The counter of the held stroke: in every cell, inside it.
    int strayCounter = 0;
    std::string firstStray;
    std::vector<int> perCell(strokeCells.size(), 0);
    for (int y = int(b.board.top); y < int(b.board.bottom); ++y)
        for (int x = int(b.board.left); x < int(b.board.right); ++x) {
            if (!isCounter(held.argb(x, y)))
                continue;
            bool inside = false;
            for (size_t i = 0; i < strokeCells.size(); ++i)
                if (b.cell(strokeCells[i].first, strokeCells[i].second).holds(x, y, 1.0f)) {
                    inside = true;
                    ++perCell[i];
                }
            if (!inside && strayCounter++ == 0)
                firstStray = std::to_string(x) + "," + std::to_string(y);
        }
    EXPECT_EQ(strayCounter, 0) << "stroke counter out of its cell, first at " << firstStray;
    for (size_t i = 0; i < perCell.size(); ++i)
        EXPECT_GE(perCell[i], 8) << "no counter on the stroke's cell " << i;

    // The empty row and column, all their cells crossed: their 0 is crossed
    // out, in the crossed colour under the slash.
    EXPECT_TRUE(zeroRowCrossed);
    EXPECT_TRUE(zeroColumnCrossed);
    for (const auto& [what, number] : {std::pair{"row", b.rowNumbers[size_t(b.zeroRow)][0]},
                                       std::pair{"column", b.columnNumbers[size_t(b.zeroColumn)][0]}}) {
        const Shown before = inSlot(board, number.slot);
        const Shown after = inSlot(crossed, number.slot);
        EXPECT_GT(before.ink, 5) << "the " << what << "'s 0 in ink at first";
        EXPECT_EQ(after.ink, 0) << "the " << what << "'s 0 no longer in ink";
        EXPECT_GT(after.crossedInk, 5) << "the " << what << "'s 0 in the crossed colour";
        EXPECT_GT(after.slash, 5) << "the slash over the " << what << "'s 0";
    }

    // Paused: nothing of the board, its strips or its frame shows beside the
    // menu; only the dimmed background, no darker than it is elsewhere.
    const BoardBeside seen = boardBeside(paused, board, b, panel);
    // (The menu covers all of the smallest board.)
    if (seen.beside > 0) {
        EXPECT_GT(seen.atRest, 100) << "the board beside where the menu stands";
    }
    EXPECT_EQ(seen.shown, 0) << "pixels of the board beside the pause menu (background at its darkest "
                             << seen.darkest << ")";
}

// A level that has ended has nothing to hide: its solved (or lost) picture
// stays drawn behind the trophy, the finish and the restart windows, under
// their shade, wherever their panel leaves it to be seen.
TEST_P(BoardSizes, TheSolvedOrLostBoardStaysDrawnBehindTheWindowsOverIt)
{
    const int index = GetParam();
    ASSERT_EQ(levels.size(), designedPictures().size());
    struct Seen {
        std::string window;
        BoardBeside board;
        kevtest::Frame frame;
    };
    std::vector<Seen> seen;
    Player p;
    Board b;
    kevtest::Frame atRest, covered;
    Rect panel;
    std::string window;

    toThePicture(p, index, b);
    p.then("at rest", stillFrame(atRest));
    // Each window of the ended level, settled: the board beside its panel.
    const auto look = [&](const std::vector<std::string>& windows, bool& found) {
        found = false;
        for (const std::string& name : windows)
            if (p.settled(name) && p.windows().shownWindows().front()->getName() == name) {
                window = name;
                found = panelOf(p, name, panel);
                return;
            }
    };
    const auto record = [&] {
        seen.push_back({window, boardBeside(covered, atRest, b, panel), covered});
        return true;
    };
    // Won: the first win's trophy, then the finish window.
    p.then("solve", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (play.ended)
            return true;
        if (!play.isPaused()) {
            std::deque<Player::Run> runs = closedRuns(p);
            if (!runs.empty())
                p.stroke(runs.front());
        }
        return false;
    });
    for (const char* name : {"Trophy_Get", "GP_Finish"}) {
        p.then(std::string("the won board under ") + name, [&, name] {
            bool found = false;
            look({name}, found);
            if (!found && std::string(name) == "Trophy_Get" && p.settled("GP_Finish"))
                return true;  // no trophy this time
            return found;
        });
        p.then(std::string("still ") + name, [&, name, still = stillFrame(covered)] {
            if (window != name)
                return true;
            return still() && record();
        });
        if (std::string(name) == "Trophy_Get")
            p.then("trophy taken", [&] {
                if (p.windows().findShown("Trophy_Get"))
                    p.click(p.widget("Trophy_Get", 1));
                return true;
            });
    }
    // Again, and lost: the second chance offer or the restart window.
    p.then("again", [&] {
        p.click(p.widget("GP_Finish", 2));
        return true;
    });
    clickOnceSettled(p, "yes", "Confirm_Restart_In_Finish", 3);
    p.then("playing again", [&] {
        gcGameplay& play = p.game()->gameplay;
        if (!play.isRunning() || play.ended || play.isPaused() || !p.windows().shownWindows().empty())
            return false;
        makeMistakes(p);
        return true;
    });
    p.then("the lost board under its window", [&] {
        bool found = false;
        look({"Confirm_SecondChance", "Confirm_Restart_Finish"}, found);
        return found;
    });
    p.then("still lost", [&, still = stillFrame(covered)] { return still() && record(); });
    if (!playToTheEnd(p))
        return;
    for (const Seen& s : seen)
        kevtest::saveFrame(s.frame, "board_" + std::to_string(designedPictures()[size_t(index)].size) + "_under_" + s.window);

    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back().window.rfind("Confirm_", 0), 0u) << seen.back().window;
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.window);
        // Where the panel leaves some of the board to be seen, its frame,
        // clues and cells show through the shade.
        if (s.board.atRest > 100) {
            EXPECT_GT(s.board.shown, s.board.atRest / 4)
                << "pixels of the board beside the panel (background at its darkest " << s.board.darkest << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShippedSize, BoardSizes, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& param) {
                             const int size = designedPictures()[size_t(param.param)].size;
                             return std::to_string(size) + "x" + std::to_string(size);
                         });

} // namespace
