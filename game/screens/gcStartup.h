#pragma once
#include <cstdint>

class gcGameData;
class gcGameScreens;

// The game's start-up, shared by the program and by anything that runs the
// game as the program does.

// What the game object takes from the screens: their window types
// (gcRegisterWindowTypes), the link that puts the game behind them
// (gcLinkScreensToGame) and the tutorial (gcLoadTutorial).
gcGameScreens& gcScreensForGame();

// Makes the data block build the game object with the screens handed to it.
void gcInstallGame(gcGameData& data);

// The program: wires the game into the application's data block
// (gcInstallGame, unless the block has a game factory already), registers
// the application entry and runs it with the command line. The entry's
// result: 100500 after the main loop.
int32_t gcRunGame(int argc, char** argv);
