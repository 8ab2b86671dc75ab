// The build's puzzle checker: deduction that solves again only the lines
// whose cells changed must reach the verdicts of deduction that solves every
// line on every pass, which is kept here as the reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Pictures.h"
#include "game/rules/Solver.h"

namespace {

using nonogram::Outcome;
using nonogram::Puzzle;
using rulestest::pictureOf;

// Every row, then every column, again and again until a whole pass changes
// nothing.
bool referencePropagate(const Puzzle& p, std::vector<int8_t>& grid)
{
    // Starting true makes at least one pass run. The loop ends after a whole pass of rows and
    // columns writes nothing back.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int r = 0; r < p.rows; ++r) {
            // Row r is the row-major slice from r*cols up to (r+1)*cols.
            std::vector<int8_t> line(grid.begin() + r * p.cols, grid.begin() + (r + 1) * p.cols);
            // solveLine fails when the clue cannot fit the known cells. The grid is left partly
            // updated, and callers count that as no solution.
            if (!nonogram::solveLine(p.rowClues[size_t(r)], line))
                return false;
            for (int c = 0; c < p.cols; ++c)
                if (grid[size_t(r * p.cols + c)] != line[size_t(c)]) {
                    grid[size_t(r * p.cols + c)] = line[size_t(c)];
                    changed = true;
                }
        }
        for (int c = 0; c < p.cols; ++c) {
            // A column is gathered with a stride of cols, because the grid is row-major.
            std::vector<int8_t> line;
            for (int r = 0; r < p.rows; ++r)
                line.push_back(grid[size_t(r * p.cols + c)]);
            if (!nonogram::solveLine(p.colClues[size_t(c)], line))
                return false;
            for (int r = 0; r < p.rows; ++r)
                if (grid[size_t(r * p.cols + c)] != line[size_t(r)]) {
                    grid[size_t(r * p.cols + c)] = line[size_t(r)];
                    changed = true;
                }
        }
    }
    return true;
}

// The grid is taken by value, so each branch guesses on its own copy and a guess never leaks into
// its sibling.
int referenceCount(const Puzzle& p, std::vector<int8_t> grid, int limit)
{
    if (!referencePropagate(p, grid))
        return 0;
    // The guess is the first unknown cell in row-major order. If propagation left none, the grid
    // is one complete solution.
    size_t guess = 0;
    while (guess < grid.size() && grid[guess] != nonogram::UNKNOWN)
        ++guess;
    if (guess == grid.size())
        return 1;
    int found = 0;
    // FILLED is tried, then EMPTY. limit - found is the budget left: with limit 2, if the first
    // branch found 1, the second searches for only 1 more.
    for (int8_t v : {nonogram::FILLED, nonogram::EMPTY}) {
        std::vector<int8_t> next = grid;
        next[guess] = v;
        found += referenceCount(p, std::move(next), limit - found);
        // Stopping at the limit keeps the count at most limit (for limit >= 1), whatever the
        // search would find in total.
        if (found >= limit)
            break;
    }
    return found;
}

Outcome referenceOutcome(const Puzzle& p)
{
    // A limit of 2 is enough to tell none, one and several apart, and the search stops at the
    // second solution.
    const int n = referenceCount(p, std::vector<int8_t>(size_t(p.cols) * size_t(p.rows), nonogram::UNKNOWN), 2);
    return n == 0 ? Outcome::CONTRADICTORY : n == 1 ? Outcome::UNIQUE : Outcome::SEVERAL;
}

struct PictureCase {
    const char* name;
    std::vector<std::string> rows;
    // unique: exactly one solution. lineSolvable: line deduction alone completes it. "needs a
    // guess" is unique but not line-solvable, which keeps the two flags apart.
    bool unique;
    bool lineSolvable;
};

TEST(PuzzleChecker, GivesTheReferenceVerdictsOnATableOfPictures)
{
    const std::vector<PictureCase> cases = {
        {"empty", {"...", "...", "..."}, true, true},
        {"full", {"###", "###", "###"}, true, true},
        {"diagonal", {"#.", ".#"}, false, false},
        {"two diagonals in a ring", {"#..#", ".##.", ".##.", "#..#"}, false, false},
        {"corner", {"##", "#."}, true, true},
        {"plus", {"..#..", "..#..", "#####", "..#..", "..#.."}, true, true},
        {"heart", {".#.#.", "#####", "#####", ".###.", "..#.."}, true, true},
        {"checkerboard", {"#.#.", ".#.#", "#.#.", ".#.#"}, false, false},
        {"needs a guess",
         {"###..", "..###", "...##", "...##", "###.."}, true, false},
        {"staircase", {"#....", "##...", "###..", "####.", "#####"}, true, true},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int cols = int(c.rows.front().size()), rows = int(c.rows.size());
        const std::vector<bool> cells = pictureOf(c.rows);
        const nonogram::Verdict v = nonogram::check(cols, rows, cells);
        // The reference works from the clues only, while check is given the picture.
        const Puzzle p = nonogram::cluesOf(cols, rows, cells);
        EXPECT_EQ(v.unique, referenceOutcome(p) == Outcome::UNIQUE);
        EXPECT_EQ(v.unique, c.unique);
        // Line-solvable exactly when the reference deduction completes.
        std::vector<int8_t> grid(cells.size(), nonogram::UNKNOWN);
        // Line-solvable here means propagation succeeds and leaves no unknown cell.
        const bool referenceLines = referencePropagate(p, grid) && nonogram::complete(grid);
        EXPECT_EQ(v.lineSolvable, referenceLines);
        EXPECT_EQ(v.lineSolvable, c.lineSolvable);
    }
}

TEST(PuzzleChecker, GivesTheReferenceOutcomeOnCluesWithNoneOneOrSeveralSolutions)
{
    struct CluesCase {
        const char* name;
        Puzzle puzzle;
        Outcome expected;
    };
    // A Puzzle is {cols, rows, row clues, column clues}. In "sums differ" the rows ask for 9
    // filled cells but the columns only for 8.
    const std::vector<CluesCase> cases = {
        {"row wants more than the columns hold", {2, 2, {{2}, {}}, {{1}, {}}}, Outcome::CONTRADICTORY},
        {"a run longer than its line", {2, 1, {{3}}, {{1}, {1}}}, Outcome::CONTRADICTORY},
        {"sums differ", {3, 3, {{3}, {3}, {3}}, {{3}, {3}, {2}}}, Outcome::CONTRADICTORY},
        {"single cell", {1, 1, {{1}}, {{1}}}, Outcome::UNIQUE},
        {"full square", {2, 2, {{2}, {2}}, {{2}, {2}}}, Outcome::UNIQUE},
        {"one per line", {2, 2, {{1}, {1}}, {{1}, {1}}}, Outcome::SEVERAL},
        {"one per line of three", {3, 3, {{1}, {1}, {1}}, {{1}, {1}, {1}}}, Outcome::SEVERAL},
    };
    for (const CluesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // solveClues starts from clues with no picture, so clues with no solution can be put to
        // it.
        EXPECT_EQ(nonogram::solveClues(c.puzzle), c.expected);
        EXPECT_EQ(referenceOutcome(c.puzzle), c.expected);
    }
}

TEST(PuzzleChecker, AgreesWithTheReferenceOnRandomPictures)
{
    std::mt19937 random(20261212);
    int unique = 0, several = 0;
    for (int round = 0; round < 400; ++round) {
        // Sizes run from 2 to 7, and density from 30% to 79% filled.
        const int cols = 2 + int(random() % 6), rows = 2 + int(random() % 6);
        const int density = 30 + int(random() % 50);
        std::vector<bool> cells;
        for (int i = 0; i < cols * rows; ++i)
            cells.push_back(int(random() % 100) < density);
        const Puzzle p = nonogram::cluesOf(cols, rows, cells);
        const nonogram::Verdict v = nonogram::check(cols, rows, cells);
        const Outcome reference = referenceOutcome(p);
        ASSERT_EQ(nonogram::solveClues(p), reference) << "round " << round;
        ASSERT_EQ(v.unique, reference == Outcome::UNIQUE) << "round " << round;
        std::vector<int8_t> grid(cells.size(), nonogram::UNKNOWN);
        // Both grids start all unknown. fast goes through propagate and grid through the
        // reference, and the two are then compared.
        std::vector<int8_t> fast = grid;
        const bool referenceLines = referencePropagate(p, grid);
        // Both must agree on whether propagation hits a contradiction before their grids are
        // compared.
        ASSERT_EQ(nonogram::propagate(p, fast), referenceLines) << "round " << round;
        // The same fixed point, cell for cell.
        ASSERT_EQ(fast, grid) << "round " << round;
        (reference == Outcome::UNIQUE ? unique : several) += 1;
    }
    // The table exercised both verdicts.
    EXPECT_GT(unique, 20);
    EXPECT_GT(several, 20);
}

TEST(PuzzleChecker, CountsThePassesDeductionNeeds)
{
    // Clues that settle everything at once take one pass (and a second that
    // finds nothing left waiting is not counted as work: it does not run).
    nonogram::Verdict full = nonogram::check(3, 3, pictureOf({"###", "###", "###"}));
    // One pass for clues that settle every cell at once.
    EXPECT_EQ(full.passes, 1);
    // A staircase is settled one step per pass.
    nonogram::Verdict stairs =
        nonogram::check(5, 5, pictureOf({"#....", "##...", "###..", "####.", "#####"}));
    EXPECT_TRUE(stairs.lineSolvable);
    EXPECT_GT(stairs.passes, full.passes);
}

} // namespace
