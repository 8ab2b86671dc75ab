#pragma once
// A small nonogram solver: clues from a picture, line-by-line deduction to a
// fixed point, and a solution count (stopping at two) for the pictures that
// deduction alone cannot finish. The asset generator refuses a level whose
// picture is not the one and only solution of its clues, and the data tests
// run the same check on the levels as the game itself reads them.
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
// same in all placements is set.
inline bool solveLine(const Clue& clue, std::vector<int8_t>& line)
{
    const int n = int(line.size());
    const int k = int(clue.size());
    auto canEmpty = [&](int i) { return line[size_t(i)] != FILLED; };
    auto canFill = [&](int i) { return line[size_t(i)] != EMPTY; };

    // fillRun[i] = number of consecutive cells from i that may be filled.
    std::vector<int> fillRun(size_t(n) + 1, 0);
    for (int i = n - 1; i >= 0; --i)
        fillRun[size_t(i)] = canFill(i) ? fillRun[size_t(i) + 1] + 1 : 0;

    // pre[p][j]: the first p cells can hold exactly the first j runs.
    std::vector<std::vector<char>> pre(size_t(n) + 1, std::vector<char>(size_t(k) + 1, 0));
    pre[0][0] = 1;
    for (int p = 1; p <= n; ++p)
        for (int j = 0; j <= k; ++j) {
            bool ok = canEmpty(p - 1) && pre[size_t(p - 1)][size_t(j)];
            if (!ok && j > 0) {
                const int len = clue[size_t(j - 1)];
                const int s = p - len;
                if (s >= 0 && fillRun[size_t(s)] >= len) {
                    if (s == 0)
                        ok = (j == 1);
                    else
                        ok = canEmpty(s - 1) && pre[size_t(s - 1)][size_t(j - 1)];
                }
            }
            pre[size_t(p)][size_t(j)] = ok;
        }
    if (!pre[size_t(n)][size_t(k)])
        return false;

    // suf[p][j]: the cells from p on can hold exactly the runs from j on.
    std::vector<std::vector<char>> suf(size_t(n) + 2, std::vector<char>(size_t(k) + 1, 0));
    suf[size_t(n)][size_t(k)] = 1;
    for (int p = n - 1; p >= 0; --p)
        for (int j = k; j >= 0; --j) {
            bool ok = canEmpty(p) && suf[size_t(p + 1)][size_t(j)];
            if (!ok && j < k) {
                const int len = clue[size_t(j)];
                const int e = p + len;
                if (e <= n && fillRun[size_t(p)] >= len) {
                    if (e == n)
                        ok = (j == k - 1);
                    else
                        ok = canEmpty(e) && suf[size_t(e + 1)][size_t(j + 1)];
                }
            }
            suf[size_t(p)][size_t(j)] = ok;
        }

    std::vector<char> mayEmpty(size_t(n), 0), mayFill(size_t(n), 0);
    for (int c = 0; c < n; ++c)
        for (int j = 0; j <= k && !mayEmpty[size_t(c)]; ++j)
            if (canEmpty(c) && pre[size_t(c)][size_t(j)] && suf[size_t(c + 1)][size_t(j)])
                mayEmpty[size_t(c)] = 1;
    for (int j = 0; j < k; ++j) {
        const int len = clue[size_t(j)];
        for (int s = 0; s + len <= n; ++s) {
            if (fillRun[size_t(s)] < len)
                continue;
            const bool before = s == 0 ? j == 0 : canEmpty(s - 1) && pre[size_t(s - 1)][size_t(j)];
            if (!before)
                continue;
            const int e = s + len;
            const bool after =
                e == n ? j == k - 1 : canEmpty(e) && suf[size_t(e + 1)][size_t(j + 1)];
            if (!after)
                continue;
            for (int c = s; c < e; ++c)
                mayFill[size_t(c)] = 1;
        }
    }
    for (int c = 0; c < n; ++c) {
        if (!mayEmpty[size_t(c)] && !mayFill[size_t(c)])
            return false;
        if (!mayEmpty[size_t(c)])
            line[size_t(c)] = FILLED;
        else if (!mayFill[size_t(c)])
            line[size_t(c)] = EMPTY;
    }
    return true;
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
// contradiction.
inline bool propagate(const Puzzle& p, std::vector<int8_t>& grid)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (int r = 0; r < p.rows; ++r) {
            std::vector<int8_t> line(grid.begin() + r * p.cols, grid.begin() + (r + 1) * p.cols);
            if (!solveLine(p.rowClues[size_t(r)], line))
                return false;
            for (int c = 0; c < p.cols; ++c)
                if (grid[size_t(r * p.cols + c)] != line[size_t(c)]) {
                    grid[size_t(r * p.cols + c)] = line[size_t(c)];
                    changed = true;
                }
        }
        for (int c = 0; c < p.cols; ++c) {
            std::vector<int8_t> line;
            for (int r = 0; r < p.rows; ++r)
                line.push_back(grid[size_t(r * p.cols + c)]);
            if (!solveLine(p.colClues[size_t(c)], line))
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
};

inline Verdict check(int cols, int rows, const std::vector<bool>& picture)
{
    const Puzzle p = cluesOf(cols, rows, picture);
    Verdict v;
    std::vector<int8_t> grid(size_t(cols) * size_t(rows), UNKNOWN);
    std::vector<int8_t> deduced = grid;
    if (propagate(p, deduced) && complete(deduced)) {
        v.lineSolvable = true;
        v.unique = true;
    } else {
        v.unique = countSolutions(p, grid) == 1;
    }
    if (v.unique) {
        // The single solution must be the picture itself.
        std::vector<int8_t> solution;
        countSolutions(p, grid, 1, &solution);
        for (size_t i = 0; i < picture.size(); ++i)
            if ((solution[i] == FILLED) != picture[i])
                v.unique = false;
    }
    return v;
}

} // namespace nonogram
