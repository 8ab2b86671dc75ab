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
    // Without a "health" element the hearts stay as they were; the
    // statistics the element holds replace those of their names.
    void loadXml(const pugi::xml_node& element) override;
    void saveXml(pugi::xml_node element) const override;
    // The base record first, then the bought flag and the hearts.
    void read(std::istream& in) override;
    void write(std::ostream& out) const override;

    gcStatistics statistics;
    gcHealth health;
    bool inappBought = false;
};

// The current player of the manager as the game's profile; null when none.
gcPlayer* gcCurrentPlayer(const KCPlayerManager& manager);
