#pragma once
#include <string>

// The game object as the data block and the loading job see it. The game's
// application object implements it; the data block creates it through the
// factory the game registers (gcGameData::setGameFactory) and owns it with
// the state.
class gcIGameObject {
public:
    virtual ~gcIGameObject() = default;

    // Loads everything the game needs; runs on the loader thread. False when
    // a step failed.
    virtual bool init() = 0;
    // Makes the main windows acquire their resources; runs on the loader
    // thread after init. False when it failed.
    virtual bool preloadWindows() = 0;
    // After a failed init: the file whose loading failed, "" when none is
    // known (the load-error box then names the loading itself).
    virtual std::string failedFile() const { return {}; }
    // Releases the game's resources and windows and ends with the save; runs
    // on the main thread at exit.
    virtual void shutdown() = 0;
};
