// The kinds of line reasoning the difficulty of a picture is measured in,
// and the rating that solves a picture with the simplest kind that helps.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Pictures.h"
#include "game/rules/Reasoning.h"

namespace {

using nonogram::Reasoning;
using rulestest::pictureOf;

// '#' filled, '.' empty, '?' unknown.
std::vector<int8_t> cellsOf(const std::string& text)
{
    std::vector<int8_t> line;
    // Any character other than '#' or '.' becomes UNKNOWN, not only '?', so a stray character in a
    // case reads as an unknown cell.
    for (char c : text)
        line.push_back(c == '#' ? nonogram::FILLED : c == '.' ? nonogram::EMPTY : nonogram::UNKNOWN);
    return line;
}

// Inverse of cellsOf: any value that is neither FILLED nor EMPTY prints as '?', so "#.?" comes
// back as "#.?".
std::string textOf(const std::vector<int8_t>& line)
{
    std::string text;
    for (int8_t v : line)
        text += v == nonogram::FILLED ? '#' : v == nonogram::EMPTY ? '.' : '?';
    return text;
}

// What one kind deduces on a line, "!" for a contradiction.
std::string deduced(Reasoning kind, const nonogram::Clue& clue, const std::string& text)
{
    // Each call makes its own solver, unlike the random test below, which shares one across all
    // rounds and kinds.
    nonogram::LineSolver solver;
    std::vector<int8_t> line = cellsOf(text);
    // deduce changes the cells in place; on a false return, whatever it had already written is
    // dropped and the case sees only "!".
    if (!nonogram::deduce(kind, solver, clue, line.data(), int(line.size())))
        return "!";
    return textOf(line);
}

} // namespace

TEST(Reasoning, EachKindFindsWhatItsRuleAllows)
{
    struct Case {
        const char* what;
        nonogram::Clue clue;
        const char* line;
        const char* overlap;
        const char* edges;
        const char* full;
    };
    // The last three columns are the results of OVERLAP, EDGES and FULL. Example: clue {3} in five
    // unknown cells can start at 0, 1 or 2, and cell 2 is covered by every start, so each kind
    // fills only the middle.
    const Case cases[] = {
        {"a long run overlaps itself", {3}, "?????", "??#??", "??#??", "??#??"},
        {"an empty cell moves the slide", {2}, "?.???", "..?#?", "..?#?", "..?#?"},
        {"all filled cells found: the rest is empty", {1, 1}, "#.#??", "#.#..", "#.#..", "#.#.."},
        {"a filled cell near the edge pins the run", {3}, "?#???", "?##??", "?##?.", "?##?."},
        {"a lone cell of a clue of ones has empty neighbours", {1, 1}, "???#???", "???#???", "???#???",
         "??.#.??"},
        {"no runs: every cell empty", {}, "?#??", "!", "!", "!"},
        {"no room", {3}, "?.?.?", "!", "!", "!"},
    };
    // Every kind starts from the case's own line, not from what the simpler kind already found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(deduced(Reasoning::OVERLAP, c.clue, c.line), c.overlap);
        EXPECT_EQ(deduced(Reasoning::EDGES, c.clue, c.line), c.edges);
        EXPECT_EQ(deduced(Reasoning::FULL, c.clue, c.line), c.full);
    }
    EXPECT_EQ(deduced(Reasoning::OVERLAP, {}, "????"), "....");
}

TEST(Reasoning, EveryKindIsSoundAndFindsNoMoreThanTheNext)
{
    // Lines of random pictures with some of their cells shown: whatever a
    // kind sets is the picture's, and each kind sets at least what the
    // simpler ones set.
    std::mt19937 random(4711);
    // One solver for all 3000 rounds and all three kinds, so anything it keeps between calls is
    // exercised here.
    nonogram::LineSolver solver;
    int stronger = 0;
    for (int round = 0; round < 3000; ++round) {
        // random() % 13 is 0..12, so lines are 3 to 15 cells long.
        const int n = 3 + int(random() % 13);
        std::vector<bool> truth;
        for (int i = 0; i < n; ++i)
            truth.push_back(random() % 2 == 0);
        // The clue is read off the true line, so a solution always exists and deduce must never
        // report a contradiction (the assert at 228).
        const nonogram::Clue clue = nonogram::runsOf(truth);
        std::vector<int8_t> shown(size_t(n), nonogram::UNKNOWN);
        // About one cell in three is shown (random() % 3 == 0), taken from the truth.
        for (int i = 0; i < n; ++i)
            if (random() % 3 == 0)
                shown[size_t(i)] = truth[size_t(i)] ? nonogram::FILLED : nonogram::EMPTY;
        std::vector<std::vector<int8_t>> found;
        // Kinds run from simplest to strongest, and found keeps each result so the next kind is
        // compared with the one before it.
        for (Reasoning kind : {Reasoning::OVERLAP, Reasoning::EDGES, Reasoning::FULL}) {
            std::vector<int8_t> line = shown;
            ASSERT_TRUE(nonogram::deduce(kind, solver, clue, line.data(), n)) << round;
            for (int i = 0; i < n; ++i) {
                // Soundness: every cell a kind sets must agree with the true picture.
                if (line[size_t(i)] != nonogram::UNKNOWN) {
                    ASSERT_EQ(line[size_t(i)] == nonogram::FILLED, truth[size_t(i)]) << round;
                }
            }
            if (!found.empty()) {
                for (int i = 0; i < n; ++i) {
                    // Every cell the simpler kind set must hold the same value here. Cells it left
                    // unknown may now be set.
                    if (found.back()[size_t(i)] != nonogram::UNKNOWN) {
                        ASSERT_EQ(line[size_t(i)], found.back()[size_t(i)]) << round;
                    }
                }
                // The set cells were just asserted equal, so a difference can only be extra cells
                // found by the stronger kind.
                stronger += line != found.back();
            }
            found.push_back(line);
        }
    }
    // The table held lines where a later kind found more.
    EXPECT_GT(stronger, 100);
}

TEST(Reasoning, RatesAPictureByTheHardestKindItNeeds)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool solved;
        Reasoning hardest;
    };
    const std::vector<Case> cases = {
        {"full", {"###", "###", "###"}, true, Reasoning::OVERLAP},
        {"staircase", {"#....", "##...", "###..", "####.", "#####"}, true, Reasoning::OVERLAP},
        {"a filled cell pins its run", {"#.##", "#..#", ".##.", ".#.#"}, true, Reasoning::EDGES},
        {"a cell's run weighed", {"..#.", "##..", ".###", "...#", "#..#"}, true, Reasoning::FULL},
        {"ambiguous", {"#.", ".#"}, false, Reasoning::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width comes from the first row, so every case needs at least one row, all of the
        // same length.
        const int cols = int(c.rows.front().size()), rows = int(c.rows.size());
        const std::vector<bool> picture = pictureOf(c.rows);
        // rate sees only the clues made from the picture, never the picture itself.
        const nonogram::Rating rating = nonogram::rate(nonogram::cluesOf(cols, rows, picture));
        EXPECT_EQ(rating.solved, c.solved);
        EXPECT_EQ(rating.hardest, c.hardest);
        // Solved by the rating exactly when line deduction solves it.
        EXPECT_EQ(rating.solved, nonogram::check(cols, rows, picture).lineSolvable);
        // The hardest kind was needed on some line, and no harder one.
        EXPECT_EQ(rating.steps[size_t(Reasoning::FULL)] > 0, c.hardest == Reasoning::FULL);
        // An EDGES case must have used EDGES at least once. OVERLAP cases leave the EDGES count
        // unchecked.
        if (c.hardest == Reasoning::EDGES) {
            EXPECT_GT(rating.steps[size_t(Reasoning::EDGES)], 0);
        }
    }
}

TEST(Reasoning, SolvesExactlyThePicturesLineDeductionSolves)
{
    std::mt19937 random(20260101);
    int solved = 0, harder = 0;
    for (int round = 0; round < 300; ++round) {
        // Sizes are 3 to 8 on each side, and about 55% of the cells are filled.
        const int cols = 3 + int(random() % 6), rows = 3 + int(random() % 6);
        std::vector<bool> picture;
        for (int i = 0; i < cols * rows; ++i)
            picture.push_back(random() % 100 < 55);
        const nonogram::Rating rating = nonogram::rate(nonogram::cluesOf(cols, rows, picture));
        const nonogram::Verdict verdict = nonogram::check(cols, rows, picture);
        ASSERT_EQ(rating.solved, verdict.lineSolvable) << round;
        solved += rating.solved;
        // Counts pictures whose hardest kind comes after OVERLAP in Reasoning's order.
        harder += rating.hardest > Reasoning::OVERLAP;
    }
    // The floors make sure the random set really held solvable pictures and pictures that needed a
    // stronger kind, so the agreement above is not only over unsolved ones.
    EXPECT_GT(solved, 30);
    EXPECT_GT(harder, 10);
}
