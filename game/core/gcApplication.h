#pragma once
#include <cstdint>
#include <functional>
#include <string>

class gcGameData;
class gcLoaderScreen;

// The game's side of the application frame: the hooks the engine calls, the
// start of the game once the loading job is done, and the exit. While the
// game loads, the hooks go to the loader screen; once it runs, to gcGame.

// 0 while loading, 1 once the game runs; it changes once.
extern int32_t gamePhase;
// The one loader screen, owned here; null before game init and after the
// switch to the game.
extern gcLoaderScreen* loaderScreen;

// The data block the hooks work on: gcGameData::instance() unless a test
// has put its own in place (null restores the instance).
gcGameData& applicationData();
void setApplicationData(gcGameData* data);

// The application entry registered with the engine: fills the hook slots,
// runs the platform init and the main loop. 100500 after the loop,
// kLoadFailed when a data file could not be loaded, in the game init or in
// the loading job (the player has been told which file), -100500 when the
// platform init failed otherwise, kAlreadyRunning when another copy of the
// game has the per-user folder (the player has been told; no save was read
// or written).
int32_t appEntry(int32_t);
constexpr int32_t kLoadFailed = -112;
constexpr int32_t kAlreadyRunning = -100501;

int32_t emptyUpdateHook(int32_t);
int32_t onAppFrame(int32_t);
int32_t onAppInit(int32_t);
int32_t onAppKeyDown(int32_t key);
int32_t onAppKeyUp(int32_t key);
int32_t onAppMouseMove(int32_t);
int32_t onAppExit(int32_t);
int32_t onAppQuit(int32_t);
int32_t onAppFocusLost(int32_t);
int32_t onAppFocusGained(int32_t);

// The ordered end, from the exit hook and after a failed game init: stops
// and deletes the loader screen (its job waited for), shuts the core down,
// unmounts, empties the frame's hook slots and tears the engine down.
void tearDown();

// The switch from loading to the game: cursor, window refresh, the first
// scene, music and caption. Returns 1.
int32_t startGame();

// What an exit entry ("url_file", "exe_file") may open: a plain http(s)
// address as it stands, or a file inside the resources folder by its
// absolute path. Empty when the entry is neither (it is then not opened).
std::string exitEntryTarget(const std::string& value);
// Opens a target with the desktop's opener (xdg-open, started without a
// shell). Tests put a recorder in place; an empty function restores it.
void openWithSystem(const std::string& target);
void setSystemOpener(std::function<void(const std::string& target)> opener);
