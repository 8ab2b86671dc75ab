#pragma once

#include "game/play/gcProcess.h"

// The board's cell effects and scripted strokes as the builders of the
// stroke process's "effect_start", "fill" and "selection" commands and of
// its block effects: the game hands them to its process at start-up, before
// a level runs.
gcProcessAnimators gcBoardAnimators();
