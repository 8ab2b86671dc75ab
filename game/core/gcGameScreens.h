#pragma once
#include <string>

class KCEventList;
class KCPacks;
class KCWindowManager;
class gcGame;
class gcITutorialController;
class gcITutorialGame;

// What the game object takes from its screens, which lie above it: the
// game's window types, the link that puts the game behind the screens, and
// the tutorial. The start-up (gcInstallGame) hands them to the game when it
// is made; a game made without them has only the engine's window types, no
// screens acting on it and no tutorial.
class gcGameScreens {
public:
    virtual ~gcGameScreens() = default;

    // Enters the game's window types: first thing in init, before any
    // window loads.
    virtual void registerWindowTypes(KCWindowManager& windows) = 0;
    // Puts the game behind the screens; null takes it away again (the game
    // does so when it goes).
    virtual void link(gcGame* game) = 0;
    // Builds the tutorial with the packs, the window manager and the
    // edition's "tutorial_postfix", attached to the hub and to the game's
    // side for the tutorial. Runs on the loader thread inside init.
    virtual gcITutorialController* loadTutorial(KCPacks& packs, KCWindowManager& windows,
                                                const std::string& postfix, KCEventList* events,
                                                gcITutorialGame* game) = 0;
};
