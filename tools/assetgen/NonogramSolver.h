#pragma once
// A small nonogram solver: clues from a picture, line-by-line deduction to a
// fixed point, and a solution count (stopping at two) for the pictures that
// deduction alone cannot finish. The asset generator refuses a level whose
// picture is not the one and only solution of its clues, and the data tests
// run the same check on the levels as the game itself reads them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace nonogram {

enum Cell : int8_t { UNKNOWN = -1, EMPTY = 0, FILLED = 1 };

using Clue = std::vector<int>;

// Run lengths of the filled cells of one line, left to right; an empty line
// has no runs (the game shows it as a single 0).
inline Clue runsOf(const std::vector<bool>& line)
{
    Clue runs;
    int run = 0;
    for (bool filled : line) {
        if (filled) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0)
        runs.push_back(run);
    return runs;
}

// Deduces what one line's clue forces. False when no placement of the clue
// fits the known cells (a contradiction); otherwise every cell that is the
// same in all placements is set. The working tables live in the solver and
// keep their storage from line to line: the checker solves thousands of
// lines per picture.
class LineSolver {
public:
    bool solve(const Clue& clue, int8_t* line, int n, int stride = 1)
    {
        const int k = int(clue.size());
        const size_t width = size_t(k) + 1;
        cells.assign(size_t(n), UNKNOWN);
        bool known = true;
        for (int i = 0; i < n; ++i) {
            cells[size_t(i)] = line[size_t(i) * size_t(stride)];
            known = known && cells[size_t(i)] != UNKNOWN;
        }
        // A line without unknown cells only has to match its clue.
        if (known) {
            size_t run = 0, j = 0;
            for (int i = 0; i <= n; ++i) {
                if (i < n && cells[size_t(i)] == FILLED) {
                    ++run;
                } else if (run > 0) {
                    if (j >= clue.size() || clue[j] != int(run))
                        return false;
                    ++j;
                    run = 0;
                }
            }
            return j == clue.size();
        }
        auto canEmpty = [&](int i) { return cells[size_t(i)] != FILLED; };
        auto canFill = [&](int i) { return cells[size_t(i)] != EMPTY; };
        auto at = [width](std::vector<char>& table, int p, int j) -> char& {
            return table[size_t(p) * width + size_t(j)];
        };

        // fillRun[i] = number of consecutive cells from i that may be filled.
        fillRun.assign(size_t(n) + 1, 0);
        for (int i = n - 1; i >= 0; --i)
            fillRun[size_t(i)] = canFill(i) ? fillRun[size_t(i) + 1] + 1 : 0;

        // pre[p][j]: the first p cells can hold exactly the first j runs.
        pre.assign((size_t(n) + 1) * width, 0);
        at(pre, 0, 0) = 1;
        for (int p = 1; p <= n; ++p)
            for (int j = 0; j <= k; ++j) {
                bool ok = canEmpty(p - 1) && at(pre, p - 1, j);
                if (!ok && j > 0) {
                    const int len = clue[size_t(j - 1)];
                    const int s = p - len;
                    if (s >= 0 && fillRun[size_t(s)] >= len) {
                        if (s == 0)
                            ok = (j == 1);
                        else
                            ok = canEmpty(s - 1) && at(pre, s - 1, j - 1);
                    }
                }
                at(pre, p, j) = ok;
            }
        if (!at(pre, n, k))
            return false;

        // suf[p][j]: the cells from p on can hold exactly the runs from j on.
        suf.assign((size_t(n) + 2) * width, 0);
        at(suf, n, k) = 1;
        for (int p = n - 1; p >= 0; --p)
            for (int j = k; j >= 0; --j) {
                bool ok = canEmpty(p) && at(suf, p + 1, j);
                if (!ok && j < k) {
                    const int len = clue[size_t(j)];
                    const int e = p + len;
                    if (e <= n && fillRun[size_t(p)] >= len) {
                        if (e == n)
                            ok = (j == k - 1);
                        else
                            ok = canEmpty(e) && at(suf, e + 1, j + 1);
                    }
                }
                at(suf, p, j) = ok;
            }

        mayEmpty.assign(size_t(n), 0);
        mayFill.assign(size_t(n), 0);
        for (int c = 0; c < n; ++c)
            for (int j = 0; j <= k && !mayEmpty[size_t(c)]; ++j)
                if (canEmpty(c) && at(pre, c, j) && at(suf, c + 1, j))
                    mayEmpty[size_t(c)] = 1;
        for (int j = 0; j < k; ++j) {
            const int len = clue[size_t(j)];
            // Cells already marked fillable need not be marked again: walk
            // the placements and mark from the furthest cell marked so far.
            int marked = 0;
            for (int s = 0; s + len <= n; ++s) {
                if (fillRun[size_t(s)] < len)
                    continue;
                const bool before = s == 0 ? j == 0 : canEmpty(s - 1) && at(pre, s - 1, j);
                if (!before)
                    continue;
                const int e = s + len;
                const bool after = e == n ? j == k - 1 : canEmpty(e) && at(suf, e + 1, j + 1);
                if (!after)
                    continue;
                for (int c = std::max(s, marked); c < e; ++c)
                    mayFill[size_t(c)] = 1;
                marked = e;
            }
        }
        for (int c = 0; c < n; ++c) {
            int8_t& out = line[size_t(c) * size_t(stride)];
            if (!mayEmpty[size_t(c)] && !mayFill[size_t(c)])
                return false;
            if (!mayEmpty[size_t(c)])
                out = FILLED;
            else if (!mayFill[size_t(c)])
                out = EMPTY;
        }
        return true;
    }

private:
    std::vector<int8_t> cells;
    std::vector<int> fillRun;
    std::vector<char> pre, suf, mayEmpty, mayFill;
};

inline bool solveLine(const Clue& clue, std::vector<int8_t>& line)
{
    LineSolver solver;
    return solver.solve(clue, line.data(), int(line.size()));
}

struct Puzzle {
    int cols = 0, rows = 0;
    std::vector<Clue> rowClues, colClues;
};

inline Puzzle cluesOf(int cols, int rows, const std::vector<bool>& picture)
{
    Puzzle p;
    p.cols = cols;
    p.rows = rows;
    for (int r = 0; r < rows; ++r) {
        std::vector<bool> line(picture.begin() + r * cols, picture.begin() + (r + 1) * cols);
        p.rowClues.push_back(runsOf(line));
    }
    for (int c = 0; c < cols; ++c) {
        std::vector<bool> line;
        for (int r = 0; r < rows; ++r)
            line.push_back(picture[size_t(r * cols + c)]);
        p.colClues.push_back(runsOf(line));
    }
    return p;
}

// Line deduction over the whole grid until nothing changes. False on a
// contradiction. Only the lines crossing a cell that changed are solved
// again: a line whose cells did not change deduces nothing new. `passes`,
// when given, counts the rounds (every waiting row, then every waiting
// column) that deduction needed: the picture's difficulty.
inline bool propagate(const Puzzle& p, std::vector<int8_t>& grid, int* passes = nullptr)
{
    LineSolver solver;
    std::vector<char> rowWaits(size_t(p.rows), 1), colWaits(size_t(p.cols), 1);
    std::vector<int8_t> before(size_t(std::max(p.rows, p.cols)));
    bool waiting = true;
    int rounds = 0;
    while (waiting) {
        waiting = false;
        ++rounds;
        for (int r = 0; r < p.rows; ++r) {
            if (!rowWaits[size_t(r)])
                continue;
            rowWaits[size_t(r)] = 0;
            int8_t* line = grid.data() + size_t(r) * size_t(p.cols);
            std::copy(line, line + p.cols, before.begin());
            if (!solver.solve(p.rowClues[size_t(r)], line, p.cols))
                return false;
            for (int c = 0; c < p.cols; ++c)
                if (line[c] != before[size_t(c)] && !colWaits[size_t(c)]) {
                    colWaits[size_t(c)] = 1;
                    waiting = true;
                }
        }
        for (int c = 0; c < p.cols; ++c) {
            if (!colWaits[size_t(c)])
                continue;
            colWaits[size_t(c)] = 0;
            int8_t* line = grid.data() + c;
            for (int r = 0; r < p.rows; ++r)
                before[size_t(r)] = line[size_t(r) * size_t(p.cols)];
            if (!solver.solve(p.colClues[size_t(c)], line, p.rows, p.cols))
                return false;
            for (int r = 0; r < p.rows; ++r)
                if (line[size_t(r) * size_t(p.cols)] != before[size_t(r)] && !rowWaits[size_t(r)]) {
                    rowWaits[size_t(r)] = 1;
                    waiting = true;
                }
        }
    }
    if (passes)
        *passes = rounds;
    return true;
}

inline bool complete(const std::vector<int8_t>& grid)
{
    for (int8_t v : grid)
        if (v == UNKNOWN)
            return false;
    return true;
}

// Number of solutions, counting no further than `limit`. The first solution
// found is left in `first` when given.
inline int countSolutions(const Puzzle& p, std::vector<int8_t> grid, int limit = 2,
                          std::vector<int8_t>* first = nullptr)
{
    if (!propagate(p, grid))
        return 0;
    size_t guess = 0;
    while (guess < grid.size() && grid[guess] != UNKNOWN)
        ++guess;
    if (guess == grid.size()) {
        if (first && first->empty())
            *first = grid;
        return 1;
    }
    int found = 0;
    for (int8_t v : {FILLED, EMPTY}) {
        std::vector<int8_t> next = grid;
        next[guess] = v;
        found += countSolutions(p, std::move(next), limit - found, first);
        if (found >= limit)
            break;
    }
    return found;
}

struct Verdict {
    bool unique = false;        // the picture is the only solution
    bool lineSolvable = false;  // deduction line by line finds it without guessing
    int passes = 0;             // rounds of line deduction needed (when line-solvable)
};

inline Verdict check(int cols, int rows, const std::vector<bool>& picture)
{
    const Puzzle p = cluesOf(cols, rows, picture);
    Verdict v;
    std::vector<int8_t> grid(size_t(cols) * size_t(rows), UNKNOWN);
    std::vector<int8_t> solution = grid;
    if (propagate(p, solution, &v.passes) && complete(solution)) {
        v.lineSolvable = true;
        v.unique = true;
    } else {
        solution.clear();
        v.unique = countSolutions(p, grid, 2, &solution) == 1;
    }
    if (v.unique) {
        // The single solution must be the picture itself.
        for (size_t i = 0; i < picture.size(); ++i)
            if ((solution[i] == FILLED) != picture[i])
                v.unique = false;
    }
    return v;
}

// What a set of clues allows, whatever picture they came from.
enum class Outcome { CONTRADICTORY, UNIQUE, SEVERAL };

inline Outcome solveClues(const Puzzle& p)
{
    const std::vector<int8_t> grid(size_t(p.cols) * size_t(p.rows), UNKNOWN);
    switch (countSolutions(p, grid, 2)) {
    case 0:
        return Outcome::CONTRADICTORY;
    case 1:
        return Outcome::UNIQUE;
    default:
        return Outcome::SEVERAL;
    }
}

} // namespace nonogram
