#pragma once
// The runs of a line: what its clue numbers stand for. The game's clue table
// and the puzzle generator both read a picture's clues from here.
#include <vector>

namespace nonogram {

// Lengths of the runs of one line, first to last.
using Clue = std::vector<int>;

// One run of consecutive filled cells of a line.
struct Run {
    int start = 0;   // position of its first cell
    int length = 0;  // number of cells
    int end() const { return start + length - 1; }
};

// The runs of filled cells of one line, first to last; a line without filled
// cells has none (the game shows it as a single 0).
std::vector<Run> runsIn(const std::vector<bool>& line);

// The lengths of the runs of one line: its clue.
Clue runsOf(const std::vector<bool>& line);

} // namespace nonogram
