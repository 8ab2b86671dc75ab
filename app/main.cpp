#include "engine/frame/AppFrame.h"
#include "game/core/gcApplication.h"
#include "game/core/gcGame.h"
#include "game/core/gcGameData.h"

// The game's screens and tutorial come with their own sources; a build
// without them still runs (the windows their types describe are skipped).
#if __has_include("game/screens/gcWindowFactory.h")
#define NONOGRAM_HAS_SCREENS 1
#endif
#if __has_include("game/screens/gcTutorialController.h")
#define NONOGRAM_HAS_TUTORIAL 1
#endif

int main(int argc, char** argv)
{
    // What static initialisers would do before the entry runs: the window
    // types are known and the tutorial can be built when the game loads.
#ifdef NONOGRAM_HAS_SCREENS
    gcRegisterWindowTypes(gcGameData::instance().state->windowManager);
#endif
#ifdef NONOGRAM_HAS_TUTORIAL
    gcGame::tutorialLoader = &gcLoadTutorial;
#endif
    registerApplication(appEntry);
    const int32_t result = kevMain(argc, argv);
    return result == 100500 ? 0 : 1;
}
