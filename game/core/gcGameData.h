#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/KCPropertyMap.h"
#include "game/core/gcGameState.h"

namespace KEV {
class G_SPRITE;
}

// True when a relative path taken from data or settings stays inside the
// folder it is joined to: not absolute, and no ".." among its "/"-separated
// parts (an empty text stays inside too).
bool isContainedPath(const std::string& path);

// The game's configuration block and the owner of the core state: loads the
// game configuration, the edition and gameplay settings, the localisation
// table and the fullscreen borders; knows the per-user folder and writes the
// user settings there; mounts the shared data folders; applies the
// fullscreen mode and draws the borders; shuts the core down at exit.
class gcGameData {
public:
    // Makes the game object once the configuration is loaded.
    using GameFactory = std::unique_ptr<gcIGameObject> (*)(gcGameData& data);

    // The block of the running game, created on first use.
    static gcGameData& instance();

    // The three empty maps and a fresh state whose window manager plays its
    // windows' sounds through the sound manager. (Tests make their own blocks.)
    gcGameData();
    ~gcGameData();
    gcGameData(const gcGameData&) = delete;
    gcGameData& operator=(const gcGameData&) = delete;

    // The game registers how its object is made, before load.
    void setGameFactory(GameFactory factory) { m_gameFactory = factory; }

    // The start-up load; false makes game init fail. Files the game cannot
    // run without end the process through the fatal load-error box.
    bool load();
    // The core shutdown at exit; the state is gone afterwards.
    void shutdown();

    // The per-user folder, ending with "/": the XDG user data folder
    // ($XDG_DATA_HOME, else ~/.local/share, the home folder taken from the
    // user database when HOME is not set), then the settings "company" and
    // "product". Empty when there is no such folder or when those settings
    // would lead out of it; nothing is then read or written.
    std::string userFolder() const;
    // Writes the settings to the per-user "game.xml" (replaced whole or not
    // at all); false when it could not be written (`error`, when given, then
    // says why; the game object tells the player).
    bool saveSettings(std::string* error = nullptr);
    // Takes "fullscreen" from the per-user "game.xml"; false when that file
    // does not exist.
    bool loadUserSettings();
    // Chooses the edition and loads the gameplay settings; true when an
    // edition matched the setting "edition".
    bool loadEditions();
    // Creates the border sprites; false when "data data.xml" cannot be had.
    bool loadDataXml();
    // Display mode and border flags from the desktop size.
    void applyFullscreen();
    // Stores the flag in "fullscreen"; applyFullscreen applies it.
    void setFullscreen(bool fullscreen);
    // The borders around the 1024 x 768 picture, every frame.
    void drawBorders();

    // The edition's platform code (setting "platform" by its first letter).
    int32_t platformCode() const;
    // Platform code 2 or 3.
    bool checkPlatform() const;

    // Volume 0.0 for the groups "music" and "sounds".
    void muteSounds();
    // The current player's volumes for "music" and "sounds" (0.8 each without one).
    void applyPlayerVolumes();

    void mountShareFolders();
    void unmountShareFolders();
    // Appends the folder's entries at every depth to the share repository
    // list, each folder's own entries after everything found below them.
    void scanFolder(const std::string& folder);

    KCPropertyMap settings;
    KCPropertyMap gameplaySettings;
    KCPropertyMap editionSettings;
    std::unique_ptr<gcGameState> state;

    // The border sprites "ear_tile" and "ear_line"; null until loadDataXml.
    std::unique_ptr<KEV::G_SPRITE> earTile;
    std::unique_ptr<KEV::G_SPRITE> earLine;
    // Screen wider than 4:3 / taller than 4:3; set by applyFullscreen.
    uint8_t pillarbox = 0;
    uint8_t letterbox = 0;
    // After a failed load: the file at fault (the game tells the player).
    std::string loadFailure;
    // Paths found below "data/share", in mount order.
    std::deque<std::string> shareRepositories;

private:
    GameFactory m_gameFactory = nullptr;
};
