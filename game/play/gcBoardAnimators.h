#pragma once

// Registers the board's cell effects and scripted strokes as the builders of
// the stroke process's "effect_start", "fill" and "selection" commands and of
// its block effects. Called once at start-up, before a level runs.
void gcRegisterBoardAnimators();
