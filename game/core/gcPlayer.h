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

// Reads folder + "players.xml" into the manager: every "player" element
// becomes a gcPlayer (a later one with a name already held is dropped), the
// first one read becomes current, then the delegate makes its default player
// and the file's "current" player becomes current. False, with only the
// delegate's default player, when the file is missing or cannot be read.
//
// A file that exists but cannot be parsed holds the player's progress: it
// is renamed to "players.xml.damaged" (or ".damaged.1", ...) before anything
// can save over it, and a line on standard error says so.
bool loadPlayers(KCPlayerManager& manager, const std::string& folder);
