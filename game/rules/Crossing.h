#pragma once
// When a clue number is settled beyond doubt, so that the board may cross it
// out: what the opened cells of one line tell about its clues.
#include <vector>

#include "game/rules/Runs.h"

namespace nonogram {

// One row or column as the player sees it, positions 0..size-1: the cells
// the picture fills and the cells opened so far.
struct LineCells {
    std::vector<bool> filled;
    std::vector<bool> opened;
    int size() const { return int(filled.size()); }
};

// The range from..to is settled: every filled cell of it is opened, or,
// when it has none, every cell of it. An empty range (from past to) is.
bool settled(const LineCells& line, int from, int to);

// One crossing step over a line whose clues are `runs`. `crossed` holds one
// flag per clue number shown (one, for the 0 of a line without runs) and is
// updated in place: a wholly settled line crosses them all; otherwise a clue
// whose own run is settled is crossed when it can be no other clue: the
// line's unique longest, or fixed in place (no room for it both before and
// after) while first, last or beside a shorter clue, or next to a crossed
// clue (crossings earlier in the step count for the later clues). True when
// the step crossed a clue by one of those rules; crossing a wholly settled
// line does not count.
bool crossSettled(const LineCells& line, const std::vector<Run>& runs, std::vector<bool>& crossed);

} // namespace nonogram
