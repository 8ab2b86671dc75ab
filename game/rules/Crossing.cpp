#include "game/rules/Crossing.h"

#include <algorithm>

namespace nonogram {

bool settled(const LineCells& line, int from, int to)
{
    bool anyFilled = false;
    bool allFilledOpened = true;
    bool allOpened = true;
    for (int p = std::max(from, 0); p <= to && p < line.size(); ++p) {
        const bool open = line.opened[size_t(p)];
        if (line.filled[size_t(p)]) {
            anyFilled = true;
            allFilledOpened = allFilledOpened && open;
        }
        allOpened = allOpened && open;
    }
    return anyFilled ? allFilledOpened : allOpened;
}

namespace {

// Longest stretch a run could still occupy in the range: an opened filled
// cell ends the stretch before it one short and starts the next one lower.
int room(const LineCells& line, int from, int to)
{
    int cur = 0;
    int best = 0;
    for (int p = from; p <= to; ++p) {
        if (!line.opened[size_t(p)]) {
            cur += 1;
        } else if (line.filled[size_t(p)]) {
            best = std::max(best, cur - 1);
            cur = -1;
        } else {
            best = std::max(best, cur);
            cur = 0;
        }
    }
    return std::max(best, cur);
}

// Index of the first run of greatest length, or -1 when another is as long.
int uniqueLongest(const std::vector<Run>& runs)
{
    int best = -1;
    bool tie = false;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (best < 0 || runs[i].length > runs[size_t(best)].length) {
            best = int(i);
            tie = false;
        } else if (runs[i].length == runs[size_t(best)].length) {
            tie = true;
        }
    }
    return tie ? -1 : best;
}

// The run cannot stand for another clue: unless there is room for it both
// before and after it.
bool isFixed(const LineCells& line, const Run& run)
{
    const int last = line.size() - 1;
    const int s = run.start, e = run.end();
    if (e + 2 > last || s - 2 < 0)
        return true;
    return !(room(line, e + 2, last) >= run.length && room(line, 0, s - 2) >= run.length);
}

} // namespace

bool crossSettled(const LineCells& line, const std::vector<Run>& runs, std::vector<bool>& crossed)
{
    if (crossed.empty())
        return false;
    if (settled(line, 0, line.size() - 1)) {
        std::fill(crossed.begin(), crossed.end(), true);
        return false;
    }
    const int n = int(std::min(runs.size(), crossed.size()));
    const int longest = uniqueLongest(runs);
    bool crossedAny = false;
    for (int i = 0; i < n; ++i) {
        const Run& run = runs[size_t(i)];
        if (crossed[size_t(i)] || !settled(line, run.start, run.end()))
            continue;
        const bool fixed = isFixed(line, run);
        const bool first = i == 0, last = i == n - 1;
        const bool cross = i == longest || (first && fixed) || (last && fixed) ||
                           (!first && crossed[size_t(i - 1)]) || (!last && crossed[size_t(i + 1)]) ||
                           (!first && runs[size_t(i - 1)].length < run.length && fixed) ||
                           (!last && runs[size_t(i + 1)].length < run.length && fixed);
        if (cross) {
            crossed[size_t(i)] = true;
            crossedAny = true;
        }
    }
    return crossedAny;
}

} // namespace nonogram
