// When a clue number is settled: the rules the board crosses its clues by,
// on one line at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/Crossing.h"

namespace {

// A line from the picture ('#' filled, '.' empty) and the positions opened.
nonogram::LineCells lineOf(const std::string& picture, const std::vector<int>& opened)
{
    nonogram::LineCells line;
    for (char c : picture) {
        line.filled.push_back(c == '#');
        line.opened.push_back(false);
    }
    for (int p : opened)
        line.opened[size_t(p)] = true;
    return line;
}

// The clues as the board shows them: lengths, a crossed one followed by 'x'.
std::string crossOnce(const std::string& picture, const std::vector<int>& opened, bool* byRule = nullptr)
{
    const nonogram::LineCells line = lineOf(picture, opened);
    const std::vector<nonogram::Run> runs = nonogram::runsIn(line.filled);
    std::vector<bool> crossed(runs.empty() ? 1 : runs.size(), false);
    const bool rule = nonogram::crossSettled(line, runs, crossed);
    if (byRule)
        *byRule = rule;
    std::string out;
    for (size_t i = 0; i < crossed.size(); ++i)
        out += (out.empty() ? "" : " ") + std::to_string(runs.empty() ? 0 : runs[i].length) +
               (crossed[i] ? "x" : "");
    return out;
}

} // namespace

TEST(Crossing, ARangeIsSettledWhenItsFilledCellsOrAllItsCellsAreOpen)
{
    struct Case {
        const char* picture;
        std::vector<int> opened;
        int from, to;
        bool settled;
    };
    const Case cases[] = {
        {"#.#..", {0, 2}, 0, 4, true},    // every filled cell open
        {"#.#..", {0}, 0, 4, false},      // one filled cell closed
        {".....", {0, 1, 2, 3}, 0, 4, false}, // no filled cell: all must be open
        {".....", {0, 1, 2, 3, 4}, 0, 4, true},
        {"##...", {}, 3, 2, true},        // an empty range
        {"##...", {0, 1}, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(nonogram::settled(lineOf(c.picture, c.opened), c.from, c.to), c.settled);
    }
}

TEST(Crossing, CrossesAClueWhenItCanBeNoOtherClue)
{
    struct Case {
        const char* rule;
        const char* picture;
        std::vector<int> opened;
        const char* expected;
        bool byRule;
    };
    const Case cases[] = {
        {"the whole line settled crosses all, not by rule", "##..#", {0, 1, 4}, "2x 1x", false},
        {"a line without runs needs every cell", ".....", {0, 1, 2, 3}, "0", false},
        {"a line without runs, all open", ".....", {0, 1, 2, 3, 4}, "0x", false},
        {"a: unique longest", "##....#", {0, 1}, "2x 1", true},
        {"no rule: a tie of longest, room on both sides", "#....#....", {5}, "1 1", false},
        {"b: first and fixed", "#....#....", {0}, "1x 1", true},
        {"c: last and fixed", "...#.....#", {9}, "1 1x", true},
        {"d: the one before crossed in the same step", "#...#....#", {0, 4}, "1x 1x 1", true},
        {"f: shorter before and fixed", "#.##.##.....", {2, 3}, "1 2x 2", true},
        {"g: shorter after and fixed", ".....##.##.#", {8, 9}, "2 2x 1", true},
        {"not fixed: room before and after", "....##..##..#", {4, 5}, "2 2 1", false},
        {"an opened empty cell takes the room before away", "....##..##..#", {1, 4, 5}, "2x 2 1", true},
        {"run not settled", "....###...", {4, 5}, "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        bool byRule = false;
        EXPECT_EQ(crossOnce(c.picture, c.opened, &byRule), c.expected);
        EXPECT_EQ(byRule, c.byRule);
    }
}

TEST(Crossing, KeepsCluesCrossedBeforeAndLetsThemCrossTheirNeighbours)
{
    // The last clue crossed earlier (its cell since undone, say); its
    // neighbour follows (rule e) once its own run is settled, although there
    // is room around it.
    const nonogram::LineCells line = lineOf("...#.....#", {3});
    const std::vector<nonogram::Run> runs = nonogram::runsIn(line.filled);
    std::vector<bool> crossed = {false, true};
    EXPECT_TRUE(nonogram::crossSettled(line, runs, crossed));
    EXPECT_EQ(crossed, (std::vector<bool>{true, true}));
    // Nothing to cross: no flags, nothing done.
    std::vector<bool> none;
    EXPECT_FALSE(nonogram::crossSettled(line, runs, none));
}
