// The runs of a line: where the board's clue numbers and the generator's
// clues both come from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/Runs.h"

namespace {

// Any character other than '#' is an empty cell.
std::vector<bool> lineOf(const std::string& cells)
{
    std::vector<bool> line;
    for (char c : cells)
        line.push_back(c == '#');
    return line;
}

// "start+length" per run.
std::string describe(const std::vector<nonogram::Run>& runs)
{
    std::string out;
    for (const nonogram::Run& r : runs)
        out += (out.empty() ? "" : " ") + std::to_string(r.start) + "+" + std::to_string(r.length);
    return out;
}

} // namespace

TEST(Runs, FindsEveryRunWithItsPlaceAndLength)
{
    struct Case {
        const char* line;
        const char* runs;
        nonogram::Clue clue;
    };
    const Case cases[] = {
        {"#.##.", "0+1 2+2", {1, 2}},
        {".....", "", {}},
        {"", "", {}},
        {"#####", "0+5", {5}},
        {"....#", "4+1", {1}},
        {"##.#.##.#", "0+2 3+1 5+2 8+1", {2, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The same line feeds both runsIn (positions) and runsOf (lengths only), so the two must
        // agree.
        const std::vector<nonogram::Run> runs = nonogram::runsIn(lineOf(c.line));
        EXPECT_EQ(describe(runs), c.runs);
        EXPECT_EQ(nonogram::runsOf(lineOf(c.line)), c.clue);
        for (const nonogram::Run& r : runs)
            EXPECT_EQ(r.end(), r.start + r.length - 1);
    }
}
