#pragma once
// Line-by-line deduction, the way a player solves a nonogram: what one
// line's clue forces given the cells known so far, repeated over rows and
// columns to a fixed point, and a solution count (stopping at two) for the
// clues that deduction alone cannot finish. The puzzle generator refuses a
// picture that is not the one and only solution of its clues or that
// deduction cannot reach, and the data tests run the same check on the
// levels as the game reads them.
#include <cstdint>
#include <vector>

#include "game/rules/Runs.h"

namespace nonogram {

enum Cell : int8_t { UNKNOWN = -1, EMPTY = 0, FILLED = 1 };

// Deduces everything one line's clue forces. False when no placement of the
// clue fits the known cells (a contradiction); otherwise every cell that is
// the same in all placements is set. The working tables live in the solver
// and keep their storage from line to line: the checker solves thousands of
// lines per picture.
class LineSolver {
public:
    // The line's cells are line[0], line[stride], ... (n of them).
    bool solve(const Clue& clue, int8_t* line, int n, int stride = 1);

    // The placements of the clue's runs that fit the known cells, as the
    // earliest and the latest start of each run; false when none fits. The
    // earliest starts together are a placement, and so are the latest.
    bool span(const Clue& clue, const int8_t* line, int n, int stride, std::vector<int>& earliest,
              std::vector<int>& latest);

private:
    // Fills the tables of which prefixes and suffixes of the line can hold
    // which runs; false when the whole line cannot hold the clue.
    bool tabulate(const Clue& clue, const int8_t* line, int n, int stride);
    bool fitsBefore(int start, int run) const;
    bool fitsAfter(int end, int run) const;

    int m_runs = 0, m_cells = 0;
    const Clue* m_clue = nullptr;
    std::vector<int8_t> m_known;
    std::vector<int> m_fillRun;
    std::vector<char> m_pre, m_suf, m_mayEmpty, m_mayFill;
};

bool solveLine(const Clue& clue, std::vector<int8_t>& line);

// A puzzle as its clues: one per row, one per column.
struct Puzzle {
    int cols = 0, rows = 0;
    std::vector<Clue> rowClues, colClues;
};

// The clues of a picture (row-major, true = filled).
Puzzle cluesOf(int cols, int rows, const std::vector<bool>& picture);

// Line deduction over the whole grid until nothing changes. False on a
// contradiction. Only the lines crossing a cell that changed are solved
// again: a line whose cells did not change deduces nothing new. `passes`,
// when given, counts the rounds (every waiting row, then every waiting
// column) that deduction needed.
bool propagate(const Puzzle& p, std::vector<int8_t>& grid, int* passes = nullptr);

// No cell of the grid is unknown.
bool complete(const std::vector<int8_t>& grid);

// Number of solutions, counting no further than `limit`. The first solution
// found is left in `first` when given.
int countSolutions(const Puzzle& p, std::vector<int8_t> grid, int limit = 2,
                   std::vector<int8_t>* first = nullptr);

struct Verdict {
    bool unique = false;        // the picture is the only solution
    bool lineSolvable = false;  // deduction line by line finds it without guessing
    int passes = 0;             // rounds of line deduction needed (when line-solvable)
};

Verdict check(int cols, int rows, const std::vector<bool>& picture);

// What a set of clues allows, whatever picture they came from.
enum class Outcome { CONTRADICTORY, UNIQUE, SEVERAL };

Outcome solveClues(const Puzzle& p);

} // namespace nonogram
