/*
 * Solves nonogram lines and whole grids by deduction, with search on top. LineSolver::tabulate
 * reads the known cells of one line and builds two tables: whether the first p cells can hold
 * exactly the first j runs, and whether the cells from p on can hold exactly the runs from j on.
 * fitsBefore, fitsAfter, solve and span all read those tables and m_known, so they hold only for
 * the line tabulate last saw. propagate repeats solve over rows and columns until no line is
 * queued. countSolutions guesses cells on top of propagate, and check and solveClues read its
 * count.
 */
#include "game/rules/Solver.h"

#include <algorithm>

namespace nonogram {

namespace {

// A line without unknown cells only has to match its clue.
bool matches(const Clue& clue, const int8_t* line, int n, int stride)
{
    size_t run = 0, j = 0;
    // The loop goes one past the end so that a run touching the last cell is still closed and
    // compared: with clue {2} and cells F F, i == 2 closes the run of 2.
    for (int i = 0; i <= n; ++i) {
        if (i < n && line[size_t(i) * size_t(stride)] == FILLED) {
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

} // namespace

bool LineSolver::tabulate(const Clue& clue, const int8_t* line, int n, int stride)
{
    m_clue = &clue;
    m_runs = int(clue.size());
    m_cells = n;
    const int k = m_runs;
    // Both tables store one row of k+1 entries per position: the entry for (p, j) is at p*width +
    // j.
    const size_t width = size_t(k) + 1;
    m_known.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_known[size_t(i)] = line[size_t(i) * size_t(stride)];
    // An unknown cell allows both choices; only a known cell rules one out.
    auto canEmpty = [&](int i) { return m_known[size_t(i)] != FILLED; };
    auto canFill = [&](int i) { return m_known[size_t(i)] != EMPTY; };
    auto at = [width](std::vector<char>& table, int p, int j) -> char& {
        return table[size_t(p) * width + size_t(j)];
    };

    // m_fillRun[i] = number of consecutive cells from i that may be filled.
    m_fillRun.assign(size_t(n) + 1, 0);
    // Computed from the right. For the cells U U E U it gives 2, 1, 0, 1, plus the 0 kept at index
    // n.
    for (int i = n - 1; i >= 0; --i)
        m_fillRun[size_t(i)] = canFill(i) ? m_fillRun[size_t(i) + 1] + 1 : 0;

    // pre[p][j]: the first p cells can hold exactly the first j runs.
    m_pre.assign((size_t(n) + 1) * width, 0);
    at(m_pre, 0, 0) = 1;
    for (int p = 1; p <= n; ++p)
        for (int j = 0; j <= k; ++j) {
            // Cell p-1 left empty: the first p cells hold j runs if the first p-1 already did.
            bool ok = canEmpty(p - 1) && at(m_pre, p - 1, j);
            if (!ok && j > 0) {
                const int len = clue[size_t(j - 1)];
                const int s = p - len;
                // Otherwise run j-1 fills cells s..p-1. At s == 0 nothing precedes it, so it must
                // be the first run. Otherwise cell s-1 must be allowed empty as the gap, and the
                // first s-1 cells must hold the j-1 runs before it.
                if (s >= 0 && m_fillRun[size_t(s)] >= len) {
                    if (s == 0)
                        ok = (j == 1);
                    else
                        ok = canEmpty(s - 1) && at(m_pre, s - 1, j - 1);
                }
            }
            at(m_pre, p, j) = ok;
        }
    // No placement of all k runs fits the known cells. m_suf is not built in this case.
    if (!at(m_pre, n, k))
        return false;

    // suf[p][j]: the cells from p on can hold exactly the runs from j on.
    m_suf.assign((size_t(n) + 2) * width, 0);
    // The empty suffix holds exactly zero runs.
    at(m_suf, n, k) = 1;
    for (int p = n - 1; p >= 0; --p)
        for (int j = k; j >= 0; --j) {
            bool ok = canEmpty(p) && at(m_suf, p + 1, j);
            if (!ok && j < k) {
                const int len = clue[size_t(j)];
                const int e = p + len;
                if (e <= n && m_fillRun[size_t(p)] >= len) {
                    // A run that reaches the line's end must be the last one. Otherwise cell e is
                    // the gap, and the cells from e+1 must hold the runs after j.
                    if (e == n)
                        ok = (j == k - 1);
                    else
                        ok = canEmpty(e) && at(m_suf, e + 1, j + 1);
                }
            }
            at(m_suf, p, j) = ok;
        }
    return true;
}

// Run j may start at `start` as far as the cells before it go.
bool LineSolver::fitsBefore(int start, int j) const
{
    // A run starting at cell 0 has no runs before it. Otherwise cell start-1 is its gap, and the
    // start-1 cells before that gap must hold runs 0..j-1.
    if (start == 0)
        return j == 0;
    return m_known[size_t(start - 1)] != FILLED && m_pre[size_t(start - 1) * size_t(m_runs + 1) + size_t(j)];
}

// Run j may end just before `end` as far as the cells after it go.
bool LineSolver::fitsAfter(int end, int j) const
{
    // A run ending at the last cell has no runs after it. Otherwise cell `end` is its gap, and the
    // cells from end+1 must hold runs j+1 onward.
    if (end == m_cells)
        return j == m_runs - 1;
    return m_known[size_t(end)] != FILLED && m_suf[size_t(end + 1) * size_t(m_runs + 1) + size_t(j + 1)];
}

bool LineSolver::solve(const Clue& clue, int8_t* line, int n, int stride)
{
    // A line with no unknown cells (including a line of zero cells) skips the tables and is only
    // compared with its clue.
    bool known = true;
    for (int i = 0; i < n && known; ++i)
        known = line[size_t(i) * size_t(stride)] != UNKNOWN;
    if (known)
        return matches(clue, line, n, stride);
    if (!tabulate(clue, line, n, stride))
        return false;
    const int k = m_runs;
    const size_t width = size_t(k) + 1;

    m_mayEmpty.assign(size_t(n), 0);
    m_mayFill.assign(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        if (m_known[size_t(c)] == FILLED)
            continue;
        // Cell c may be empty when, for some j, the first c cells hold the first j runs and the
        // cells after c hold the rest.
        for (int j = 0; j <= k && !m_mayEmpty[size_t(c)]; ++j)
            if (m_pre[size_t(c) * width + size_t(j)] && m_suf[size_t(c + 1) * width + size_t(j)])
                m_mayEmpty[size_t(c)] = 1;
    }
    for (int j = 0; j < k; ++j) {
        const int len = clue[size_t(j)];
        // Cells already marked fillable need not be marked again: walk the
        // placements and mark from the furthest cell marked so far.
        int marked = 0;
        for (int s = 0; s + len <= n; ++s) {
            if (m_fillRun[size_t(s)] < len || !fitsBefore(s, j) || !fitsAfter(s + len, j))
                continue;
            for (int c = std::max(s, marked); c < s + len; ++c)
                m_mayFill[size_t(c)] = 1;
            marked = s + len;
        }
    }
    for (int c = 0; c < n; ++c) {
        int8_t& out = line[size_t(c) * size_t(stride)];
        // No placement leaves this cell empty or fills it, so the clue cannot fit the line.
        if (!m_mayEmpty[size_t(c)] && !m_mayFill[size_t(c)])
            return false;
        // Only forced cells are written; a cell that may be either keeps its current value.
        if (!m_mayEmpty[size_t(c)])
            out = FILLED;
        else if (!m_mayFill[size_t(c)])
            out = EMPTY;
    }
    return true;
}

bool LineSolver::span(const Clue& clue, const int8_t* line, int n, int stride, std::vector<int>& earliest,
                      std::vector<int>& latest)
{
    if (!tabulate(clue, line, n, stride))
        return false;
    // A run keeps -1 when no start fits it.
    earliest.assign(clue.size(), -1);
    latest.assign(clue.size(), -1);
    for (int j = 0; j < m_runs; ++j) {
        const int len = clue[size_t(j)];
        // Starts are tried in rising order, so the first valid one is the earliest and the last
        // valid one is the latest.
        for (int s = 0; s + len <= n; ++s)
            if (m_fillRun[size_t(s)] >= len && fitsBefore(s, j) && fitsAfter(s + len, j)) {
                if (earliest[size_t(j)] < 0)
                    earliest[size_t(j)] = s;
                latest[size_t(j)] = s;
            }
    }
    return true;
}

bool solveLine(const Clue& clue, std::vector<int8_t>& line)
{
    LineSolver solver;
    // A fresh solver each call, so no table storage carries over from earlier lines.
    return solver.solve(clue, line.data(), int(line.size()));
}

Puzzle cluesOf(int cols, int rows, const std::vector<bool>& picture)
{
    Puzzle p;
    p.cols = cols;
    p.rows = rows;
    for (int r = 0; r < rows; ++r) {
        // Row r is picture[r*cols] up to picture[(r+1)*cols], exclusive.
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

bool propagate(const Puzzle& p, std::vector<int8_t>& grid, int* passes)
{
    LineSolver solver;
    // Every line starts queued, so each is solved at least once.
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
            // Column c starts at grid[c] and steps by cols.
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
    // passes is written only when propagation ends without a contradiction.
    if (passes)
        *passes = rounds;
    return true;
}

bool complete(const std::vector<int8_t>& grid)
{
    return std::find(grid.begin(), grid.end(), UNKNOWN) == grid.end();
}

// The grid is taken by value, so each guess below works on its own copy.
int countSolutions(const Puzzle& p, std::vector<int8_t> grid, int limit, std::vector<int8_t>* first)
{
    // A contradiction found by deduction means this branch holds no solution.
    if (!propagate(p, grid))
        return 0;
    // The guess is made on the first unknown cell in row-major order.
    size_t guess = 0;
    while (guess < grid.size() && grid[guess] != UNKNOWN)
        ++guess;
    if (guess == grid.size()) {
        // Only an empty `first` is written. Filled is guessed before empty, so the earliest
        // solution found is the one kept.
        if (first && first->empty())
            *first = grid;
        return 1;
    }
    int found = 0;
    for (int8_t v : {FILLED, EMPTY}) {
        std::vector<int8_t> next = grid;
        next[guess] = v;
        // Each branch is asked only for what is still missing. With limit 2, if the filled branch
        // finds 1, the empty branch is asked for at most 1, so found never exceeds limit.
        found += countSolutions(p, std::move(next), limit - found, first);
        if (found >= limit)
            break;
    }
    return found;
}

Verdict check(int cols, int rows, const std::vector<bool>& picture)
{
    const Puzzle p = cluesOf(cols, rows, picture);
    Verdict v;
    std::vector<int8_t> grid(size_t(cols) * size_t(rows), UNKNOWN);
    std::vector<int8_t> solution = grid;
    // Deduction alone fixed every cell, so the clues leave no other choice.
    if (propagate(p, solution, &v.passes) && complete(solution)) {
        v.lineSolvable = true;
        v.unique = true;
    } else {
        // Cleared because countSolutions only fills an empty vector.
        solution.clear();
        // Counting stops at 2, which is enough to tell one solution from several.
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

Outcome solveClues(const Puzzle& p)
{
    const std::vector<int8_t> grid(size_t(p.cols) * size_t(p.rows), UNKNOWN);
    // Asked for at most 2: 0 means the clues contradict each other, 1 is unique, and 2 stands for
    // two or more.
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
