/*
 * Scans a line once: a filled cell that follows an empty cell or the line's start opens a new run,
 * and each later filled cell lengthens it; the clue keeps only the lengths.
 */
#include "game/rules/Runs.h"

#include <cstddef>

namespace nonogram {

std::vector<Run> runsIn(const std::vector<bool>& line)
{
    std::vector<Run> runs;
    bool previousFilled = false;
    for (std::size_t p = 0; p < line.size(); ++p) {
        if (line[p] && !previousFilled)
            runs.push_back({int(p), 1});
        else if (line[p])
            runs.back().length += 1;
        previousFilled = line[p];
    }
    return runs;
}

Clue runsOf(const std::vector<bool>& line)
{
    Clue lengths;
    for (const Run& run : runsIn(line))
        lengths.push_back(run.length);
    return lengths;
}

} // namespace nonogram
