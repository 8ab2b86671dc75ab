#pragma once
#include "engine/kit/KCPlayer.h"
#include "game/core/gcHealth.h"
#include "game/core/gcStatistics.h"

#include <string>

class KCPlayerManager;

// The game's player profile: the engine's profile plus the statistics, the
// hearts and whether the player has bought anything in the store.
class gcPlayer : public KCPlayer {
public:
    // Standard statistics, no hearts, nothing queued.
    gcPlayer();
    // Copies everything; the copy's hearts belong to the copy.
    gcPlayer(const gcPlayer& other);
    gcPlayer& operator=(const gcPlayer& other);
    ~gcPlayer() override = default;

    // The base profile first, then "inapp_bought", "health" and "statistic".
    void loadXml(const pugi::xml_node& element) override;
    void saveXml(pugi::xml_node element) const override;
    // The base record first, then the bought flag and the hearts.
    void read(std::istream& in) override;
    void write(std::ostream& out) const override;

    gcStatistics statistics;
    gcHealth health;
    bool inappBought = false;
};

// What reading "players.xml" found.
enum class gcPlayersFile {
    Loaded,     // read; saving goes on as usual
    Missing,    // no such file: a new player, saved as usual
    Damaged,    // unparsable, or no list of players: set aside, a new list begins
    Unreadable, // there, but not readable (permissions, I/O, a folder, or it
                // could not be set aside): left untouched, never saved over
    Stopped,    // the game is closing: half read, never to be saved
};

// Reads folder + "players.xml" into the manager: every "player" element
// becomes a gcPlayer (a later one with a name already held is dropped), the
// first one read becomes current, then the delegate makes its default player
// and the file's "current" player becomes current. Without a readable list
// only the delegate's default player is made.
//
// Only a file that does not exist means a new player. A file that exists
// but is not a list of players (it cannot be parsed, or its root is not
// "Players") holds someone's progress: it is renamed to "players.xml.damaged"
// (or ".damaged.1", ...) before anything can save over it. A file that
// cannot be read at all is left where it is, and the caller must not save
// over it. Either way the player is told (a message box).
gcPlayersFile readPlayersFile(KCPlayerManager& manager, const std::string& folder);

// readPlayersFile, true when the file was read.
bool loadPlayers(KCPlayerManager& manager, const std::string& folder);
