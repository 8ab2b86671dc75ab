#pragma once
// How hard a picture is to solve: which kinds of line reasoning a player
// needs to finish it, and how often. The generator orders a pack's levels by
// it and prints it for whoever draws the pictures.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/Solver.h"

namespace nonogram {

// The kinds of reasoning about one line, simplest first; each finds at least
// what the ones before it find.
enum class Reasoning : int {
    NONE = 0,
    // The runs slid as far to either end as the known empty cells let them:
    // a cell the same run covers both ways is filled, a cell no run can
    // reach is empty, and a line whose filled cells are all found is done.
    OVERLAP = 1,
    // The same slide holding the known filled cells too: a filled cell near
    // an edge or a gap pins the runs around it.
    EDGES = 2,
    // Every placement of the runs weighed against the others: what is left
    // (which run a filled cell belongs to, gaps no placement can use).
    FULL = 3,
};

const char* reasoningName(Reasoning kind);

// Applies one kind of reasoning to a line (cells line[0], line[stride], ...,
// n of them), setting what it deduces. False on a contradiction.
bool deduce(Reasoning kind, LineSolver& solver, const Clue& clue, int8_t* line, int n, int stride = 1);

struct Rating {
    bool solved = false;               // line reasoning finishes the picture
    Reasoning hardest = Reasoning::NONE; // the hardest kind it needed
    // Lines on which each kind had to be used because every simpler kind
    // was stuck everywhere (index: the kind).
    std::array<int, 4> steps{};
};

// Solves the clues as a careful player would: always with the simplest
// reasoning that still finds something, the next kind only where every line
// is stuck for the simpler ones.
Rating rate(const Puzzle& p);

} // namespace nonogram
