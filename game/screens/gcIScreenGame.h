#pragma once
// The game object as the screens see it: the scene switches, the level
// start, the save, the command routing, the shop's catalogue, the
// advertisements and the state of the running level. The game's application
// object's parts stand behind it (gcLinkScreensToGame); the screens reach it
// through gcScreens::game and do nothing of it while none is set.
#include <cstdint>
#include <string>

class KCStoreItem;
class gcITutorialController;
class gcGame;
class gcPlayer;

class gcIScreenGame {
public:
    virtual ~gcIScreenGame() = default;

    // ---- scenes ----------------------------------------------------------------
    virtual void showPacks() = 0;
    virtual void showLevels(int32_t argument) = 0;
    virtual void showTrophies() = 0;
    virtual void showTutorial() = 0;
    // Hides at once "Back", "Tokka", "Stars", "Heart", "Sidebar".
    virtual void hideGameWindows() = 0;
    // Hides the level scene's windows at once, then runs the action.
    virtual void hideLevelWindows(void* context, void (*action)(void* context)) = 0;

    // ---- play ------------------------------------------------------------------------
    // The level named "pack.level"; false when it could not start.
    virtual bool startLevel(const std::string& levelName) = 0;
    // The text commands ("gameplay::pause", "windows::open::Shop", ...).
    virtual void onCommand(const std::string& command) = 0;
    // A level runs (started and not yet closed).
    virtual bool isGameplayRunning() const = 0;
    // The running level offers a start hint.
    virtual bool hasStartHint() const = 0;

    // ---- players, hearts, tutorial --------------------------------------------------
    // A new profile copied from the default player; null when the name is taken.
    virtual gcPlayer* addPlayer(const std::wstring& name) = 0;
    // Takes a heart (when hearts are on, outside tutorial packs).
    virtual void loseHeart() = 0;
    // Null when the game has no tutorial.
    virtual gcITutorialController* tutorial() = 0;

    // ---- economy and services ---------------------------------------------------
    virtual void save() = 0;
    // The shop item of that name for the current player's count; null
    // without a current player.
    virtual KCStoreItem* findStoreItem(const std::string& name) = 0;
    // Asks for the advertisement of a placement.
    virtual void showAd(const std::string& placement) = 0;
};

// Puts the game object behind the screens; null takes it away again. The
// start-up hands it to the game (gcScreensForGame), whose init links itself
// and whose end unlinks itself.
void gcLinkScreensToGame(gcGame* game);
