#pragma once
// The game's players: the profiles in the player manager, the default
// player new profiles are copied from, their file "players.xml" (the only
// place it is read and written), the hearts, and the settings a profile
// carries to the game (volumes, cursor, fullscreen).
#include <cstdint>
#include <string>
#include <thread>

#include "engine/core/KCEventList.h"
#include "engine/kit/KCPlayerManager.h"
#include "game/core/gcPlayer.h"

class KCProperty;
class KCPropertyMap;
class KCSoundManager;
class gcGameData;
class gcGameState;
class gcTrophies;
namespace KEV {
class KC_GUI_LINEBOX;
}

// What reading "players.xml" found.
enum class gcPlayersFile {
    Loaded,     // read; saving goes on as usual
    Missing,    // no such file: a new player, saved as usual
    Damaged,    // unparsable, or no list of players: set aside, a new list begins
    Unreadable, // there, but not readable (permissions, I/O, a folder, or it
                // could not be set aside or copied): left untouched, never
                // saved over
    Stopped,    // the game is closing: half read, never to be saved
};

// Reads folder + "players.xml" into the manager: every "player" element
// becomes a gcPlayer, the first one read becomes current, then the delegate
// makes its default player and the file's "current" player becomes current.
// Without a readable list only the delegate's default player is made.
//
// Names are held to what the name box takes (KCPlayer::nameFromStored, then
// what `nameBox`, the box's line, keeps of it typed: its width included),
// and every profile is given one of its own: a name left with nothing (or
// with nothing to see) is "Player", one held alike to another's ends in the
// first number that makes it free (cut to make room for it in the box), and
// a name stored as it stands is never changed for another's sake.
// Profiles are the same profile only when the file spells their names the
// same (character references unread, tabs and blanks as they stand): of
// two spelled alike the first is played and the other dropped, and then a
// copy of the file as it was is kept as "players.xml.damaged" (or
// ".damaged.1", ...) and the player told; when no copy can be made the file
// is Unreadable (the profiles read are played, but never saved over it).
// The "current" profile is the one whose name reads as "current" reads; of
// several that read alike, the one spelled as it is.
//
// Only a file that does not exist means a new player. A file that exists
// but is not a list of players (it cannot be parsed, its root is not
// "Players", or it is far larger or deeper than any save: see KCSavedXml)
// holds someone's progress: it is renamed to "players.xml.damaged" (or
// ".damaged.1", ...) before anything can save over it. A file that cannot be
// read at all is left where it is, and the caller must not save over it.
// Either way the player is told (a message box).
//
// Each profile is read over a copy of `newPlayer` when one is given (the
// game's default player, which every new profile copies): what its element
// lacks (the hearts, an item, a level's or a pack's progress) keeps the new
// player's value; the statistics start as a new profile's own.
//
// What the game writes, it reads back: the profiles are played up to what
// they write within the largest save the game reads (KCSavedXml::kLargest),
// less room for a session's play. Past that, the first ones in the file are
// played, and the current one; the file as it was is kept as
// "players.xml.damaged" (or ".damaged.1", ...) and the player told, as for
// profiles of one name.
gcPlayersFile readPlayersFile(KCPlayerManager& manager, const std::string& folder,
                              const KEV::KC_GUI_LINEBOX* nameBox = nullptr,
                              const gcPlayer* newPlayer = nullptr);

// readPlayersFile, true when the file was read.
bool loadPlayers(KCPlayerManager& manager, const std::string& folder);

// Writes folder + "players.xml" (the folder ends with a path separator and is
// created when missing): the "current" name and every profile. The file is
// replaced whole or not at all; false when it could not be written (`error`,
// when given, then says why).
bool writePlayersFile(const KCPlayerManager& manager, const std::string& folder,
                      std::string* error = nullptr);

// Which of the game's two sound groups a volume change is for.
enum class gcVolumeGroups { Music = 1, Sounds = 2, Both = 3 };

// The one place a player's volumes reach the sound groups "music" and
// "sounds": the player's own, 0.8 each without a player.
void gcApplyPlayerVolumes(KCSoundManager& sounds, const KCPlayer* player,
                          gcVolumeGroups groups = gcVolumeGroups::Both);

class gcPlayers : public KIPlayerManagerDelegate, public KEV::gListener {
public:
    // Listens to the option events on the state's hub.
    gcPlayers(gcGameData& data, gcTrophies& trophies);
    ~gcPlayers();
    gcPlayers(const gcPlayers&) = delete;
    gcPlayers& operator=(const gcPlayers&) = delete;

    // The current player as the game's profile; null when none.
    gcPlayer* current() const;
    // A copy of the default player with that name; null when the name is taken.
    gcPlayer* addPlayer(const std::wstring& name);

    // Reads "players.xml" from the folder as the manager's delegate, its
    // names held to the name box's line (the window list is loaded first;
    // without the box only to its characters). Only a
    // list read whole, or a new one, may be saved afterwards: never a
    // half-read one, nor over a file that could not be read.
    gcPlayersFile loadPlayers(const std::string& folder);
    // Writes "players.xml" when it may (see loaded); true when nothing had
    // to be written.
    bool save(const std::string& folder, std::string* error);

    // Takes a heart after a lost level when the edition has hearts, unless
    // the level is a tutorial one; true when the hearts changed (the game
    // then saves).
    bool loseHeart(const KCPropertyMap& edition, bool tutorialLevel);

    // ---- the current player's settings (the OPTION_ events) -------------------
    void toggleSounds();
    void toggleMusic();
    void toggleFullscreen();
    void applyCursorSetting();
    // The game draws its own cursor (not the system's).
    bool softwareCursor() const { return m_softwareCursor; }

    // ---- the player manager's delegate ------------------------------------------
    void onPlayerChanged(KCPlayerManager* manager, KCPlayer* player) override;
    void createDefaultPlayer(KCPlayerManager* manager) override;
    // Re-posts a property change of the current player as PLAYER_PROPERTY.
    void onPlayerProperty(const std::string& key, const KCProperty& property);

    gcPlayer defaultPlayer;
    // Set once the profiles have been read, unless "players.xml" could not
    // be read: before that (a loading job that failed or was stopped earlier)
    // a save would write an empty or half list over them, and over a file
    // that could not be read nothing is ever saved.
    bool loaded = false;

private:
    // The line of the name box, its font and width loaded; null when the
    // window list has no name box.
    const KEV::KC_GUI_LINEBOX* nameBoxLine();
    // The player whose volumes apply: the current one, else the default one.
    const gcPlayer& volumePlayer() const;
    void showCursor(bool gameCursor);
    // The display (cursor, window mode) is touched from the main thread only.
    bool onMainThread() const;

    gcGameData& m_data;
    // The data block's state, which outlives the game.
    gcGameState& m_state;
    gcTrophies& m_trophies;
    bool m_softwareCursor = true;
    std::thread::id m_mainThread;
};
