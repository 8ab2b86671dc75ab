#include "game/rules/Reasoning.h"

#include <algorithm>

namespace nonogram {

const char* reasoningName(Reasoning kind)
{
    switch (kind) {
    case Reasoning::OVERLAP:
        return "overlap";
    case Reasoning::EDGES:
        return "edges";
    case Reasoning::FULL:
        return "full";
    case Reasoning::NONE:
        break;
    }
    return "none";
}

namespace {

// Earliest and latest starts of the runs when only the known empty cells
// count: every run as far left as it fits, and as far right.
bool slideAroundEmpties(const Clue& clue, const int8_t* line, int n, int stride, std::vector<int>& earliest,
                        std::vector<int>& latest)
{
    auto fits = [&](int s, int len) {
        if (s < 0 || s + len > n)
            return false;
        for (int c = s; c < s + len; ++c)
            if (line[size_t(c) * size_t(stride)] == EMPTY)
                return false;
        return true;
    };
    const int k = int(clue.size());
    earliest.assign(size_t(k), 0);
    latest.assign(size_t(k), 0);
    int pos = 0;
    for (int j = 0; j < k; ++j) {
        const int len = clue[size_t(j)];
        while (pos + len <= n && !fits(pos, len))
            ++pos;
        if (pos + len > n)
            return false;
        earliest[size_t(j)] = pos;
        pos += len + 1;
    }
    int end = n; // one past the last cell the run may use
    for (int j = k - 1; j >= 0; --j) {
        const int len = clue[size_t(j)];
        int s = end - len;
        while (s >= 0 && !fits(s, len))
            --s;
        if (s < 0)
            return false;
        latest[size_t(j)] = s;
        end = s - 1;
    }
    return true;
}

// What the earliest and latest starts of the runs settle: cells one run
// covers in both, and cells no run can reach.
bool settleSpans(const Clue& clue, int8_t* line, int n, int stride, const std::vector<int>& earliest,
                 const std::vector<int>& latest)
{
    std::vector<char> reachable(size_t(n), 0);
    for (size_t j = 0; j < clue.size(); ++j) {
        const int len = clue[j];
        for (int c = earliest[j]; c < latest[j] + len && c < n; ++c)
            reachable[size_t(c)] = 1;
        for (int c = latest[j]; c < earliest[j] + len; ++c) {
            int8_t& cell = line[size_t(c) * size_t(stride)];
            if (cell == EMPTY)
                return false;
            cell = FILLED;
        }
    }
    for (int c = 0; c < n; ++c) {
        int8_t& cell = line[size_t(c) * size_t(stride)];
        if (reachable[size_t(c)])
            continue;
        if (cell == FILLED)
            return false;
        cell = EMPTY;
    }
    return true;
}

// A line holding as many known filled cells as its clue asks for is done.
void finishCounted(const Clue& clue, int8_t* line, int n, int stride)
{
    int wanted = 0, found = 0;
    for (int len : clue)
        wanted += len;
    for (int c = 0; c < n; ++c)
        found += line[size_t(c) * size_t(stride)] == FILLED;
    if (found != wanted)
        return;
    for (int c = 0; c < n; ++c)
        if (line[size_t(c) * size_t(stride)] == UNKNOWN)
            line[size_t(c) * size_t(stride)] = EMPTY;
}

} // namespace

bool deduce(Reasoning kind, LineSolver& solver, const Clue& clue, int8_t* line, int n, int stride)
{
    std::vector<int> earliest, latest;
    switch (kind) {
    case Reasoning::NONE:
        return true;
    case Reasoning::OVERLAP:
        if (!slideAroundEmpties(clue, line, n, stride, earliest, latest) ||
            !settleSpans(clue, line, n, stride, earliest, latest))
            return false;
        finishCounted(clue, line, n, stride);
        return true;
    case Reasoning::EDGES:
        return solver.span(clue, line, n, stride, earliest, latest) &&
               settleSpans(clue, line, n, stride, earliest, latest);
    case Reasoning::FULL:
        break;
    }
    return solver.solve(clue, line, n, stride);
}

namespace {

// One line of the grid: its clue and where its cells lie.
struct GridLine {
    const Clue* clue;
    size_t first;
    int n;
    int stride;
};

} // namespace

Rating rate(const Puzzle& p)
{
    std::vector<GridLine> lines;
    for (int r = 0; r < p.rows; ++r)
        lines.push_back({&p.rowClues[size_t(r)], size_t(r) * size_t(p.cols), p.cols, 1});
    for (int c = 0; c < p.cols; ++c)
        lines.push_back({&p.colClues[size_t(c)], size_t(c), p.rows, p.cols});

    Rating rating;
    LineSolver solver;
    std::vector<int8_t> grid(size_t(p.cols) * size_t(p.rows), UNKNOWN);
    std::vector<int8_t> before(size_t(std::max(p.cols, p.rows)));
    // Applies `kind` to one line; true when it found something.
    auto apply = [&](Reasoning kind, const GridLine& l, bool& contradiction) {
        int8_t* cells = grid.data() + l.first;
        for (int i = 0; i < l.n; ++i)
            before[size_t(i)] = cells[size_t(i) * size_t(l.stride)];
        if (!deduce(kind, solver, *l.clue, cells, l.n, l.stride)) {
            contradiction = true;
            return false;
        }
        for (int i = 0; i < l.n; ++i)
            if (cells[size_t(i) * size_t(l.stride)] != before[size_t(i)])
                return true;
        return false;
    };
    bool contradiction = false;
    for (;;) {
        // The simplest kind to a fixed point.
        bool changed = true;
        while (changed && !contradiction) {
            changed = false;
            for (const GridLine& l : lines)
                changed = apply(Reasoning::OVERLAP, l, contradiction) || changed;
        }
        if (contradiction || complete(grid))
            break;
        // Stuck: a sweep with the next kind, each line still tried with the
        // simpler kinds first (what the sweep found earlier may be enough).
        bool found = false;
        for (Reasoning kind : {Reasoning::EDGES, Reasoning::FULL}) {
            for (const GridLine& l : lines)
                for (Reasoning k = Reasoning::OVERLAP; k <= kind && !contradiction;
                     k = Reasoning(int(k) + 1))
                    if (apply(k, l, contradiction)) {
                        if (k != Reasoning::OVERLAP) {
                            rating.steps[size_t(k)] += 1;
                            rating.hardest = std::max(rating.hardest, k);
                        }
                        found = true;
                        break;
                    }
            if (found || contradiction)
                break;
        }
        if (!found || contradiction)
            break;
    }
    rating.solved = !contradiction && complete(grid);
    if (rating.solved && rating.hardest == Reasoning::NONE)
        rating.hardest = Reasoning::OVERLAP;
    return rating;
}

} // namespace nonogram
