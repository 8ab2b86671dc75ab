#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/KCPropertyMap.h"
#include "game/core/gcGameState.h"
#include "game/core/gcScreenFrame.h"
#include "game/core/gcShareFolders.h"

// The game's configuration block and the owner of the core state: loads the
// game configuration, the edition and gameplay settings, the localisation
// table and the border sprites; mounts the shared data folders
// (gcShareFolders) before it and unmounts them at exit; hands the per-user
// folder (gcUserFolder) and the screen frame (gcScreenFrame) the game
// settings they work on; shuts the core down at exit.
class gcGameData {
public:
    // Makes the game object once the configuration is loaded.
    using GameFactory = std::function<std::unique_ptr<gcIGameObject>(gcGameData& data)>;

    // The block of the running game, created on first use.
    static gcGameData& instance();

    // The three empty maps and a fresh state whose window manager plays its
    // windows' sounds through the sound manager. (Tests make their own blocks.)
    gcGameData();
    ~gcGameData();
    gcGameData(const gcGameData&) = delete;
    gcGameData& operator=(const gcGameData&) = delete;

    // The start-up registers how the game object is made, before load
    // (gcInstallGame); without a factory load fails.
    void setGameFactory(GameFactory factory) { m_gameFactory = std::move(factory); }
    const GameFactory& gameFactory() const { return m_gameFactory; }

    // The start-up load; false makes game init fail. Files the game cannot
    // run without end the process through the fatal load-error box.
    bool load();
    // The core shutdown at exit; the state is gone afterwards.
    void shutdown();

    // The per-user folder of these settings (see gcUserFolder).
    std::string userFolder() const;
    // Writes the settings to the per-user "game.xml" (see gcSaveUserSettings).
    bool saveSettings(std::string* error = nullptr);
    // Chooses the edition and loads the gameplay settings; true when an
    // edition matched the setting "edition".
    bool loadEditions();
    // Creates the border sprites; false when "data data.xml" cannot be had.
    bool loadDataXml();
    // The screen frame's window mode (see gcScreenFrame).
    void applyFullscreen() { screenFrame.applyFullscreen(); }
    void setFullscreen(bool fullscreen) { screenFrame.setFullscreen(fullscreen); }
    // The borders, every frame: in fullscreen, and in a window too on the
    // editions of the platform codes 2 and 3.
    void drawBorders();

    // The edition's platform code (setting "platform" by its first letter).
    int32_t platformCode() const;
    // Platform code 2 or 3.
    bool checkPlatform() const;

    // Volume 0.0 for the groups "music" and "sounds".
    void muteSounds();
    // The current player's volumes for "music" and "sounds" (0.8 each without one).
    void applyPlayerVolumes();

    // The shared data folders (see gcShareFolders).
    void mountShareFolders() { shareFolders.mount(); }
    void unmountShareFolders() { shareFolders.unmount(); }

    KCPropertyMap settings;
    KCPropertyMap gameplaySettings;
    KCPropertyMap editionSettings;
    std::unique_ptr<gcGameState> state;
    // The window mode and the borders, on `settings`.
    gcScreenFrame screenFrame{settings};
    // After a failed load: the file at fault (the game tells the player).
    std::string loadFailure;
    // After a failed load: the per-user folder is in use by another copy of
    // the game (the player has been told; no save was touched).
    bool alreadyRunning = false;
    // The folders and archives below "data/share".
    gcShareFolders shareFolders;

private:
    // Takes the per-user folder for this process (see lockSaveFolder); false,
    // told, when another copy of the game has it.
    bool lockUserFolder();

    GameFactory m_gameFactory;
    // False when the per-user "game.xml" could not be read: it is not saved over.
    bool m_userSettingsWritable = true;
};
