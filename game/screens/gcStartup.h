#pragma once
#include <cstdint>

// The game's start-up, shared by the program and by anything that runs the
// game as the program does.

// Hands the game object what lives with the screens: the window types it
// enters before the window list loads (gcRegisterWindowTypes), the screens it
// links itself to (gcLinkScreensToGame) and the tutorial it builds while it
// loads (gcLoadTutorial).
void gcInstallGame();

// The program: wires the game (gcInstallGame), registers the application
// entry and runs it with the command line. The entry's result: 100500 after
// the main loop.
int32_t gcRunGame(int argc, char** argv);
