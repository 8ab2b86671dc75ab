#pragma once
// The narrow sides the level play sees (gcGameplayLinks.h) over the game's
// real records: the current profile and the packs.
#include <map>
#include <memory>

#include "game/play/gcGameplayLinks.h"

class KCPack;
class KCPacks;
class KCPlayerManager;
class gcPlayer;

// The current player of a player manager, as the level play sees it.
class gcPlayerLink : public gcIPlayer {
public:
    explicit gcPlayerLink(KCPlayerManager& players) : m_players(players) {}
    // Itself while the manager has a current game profile, else null.
    gcIPlayer* current();

    int32_t getItemCount(const std::string& item) const override;
    void addStatistic(const std::string& name, int32_t delta) override;
    void resetStatistic(const std::string& name) override;
    float statistic(const std::string& name) const override;
    void setStatistic(const std::string& name, float value) override;
    int32_t hearts() const override;
    float musicVolume() const override;

private:
    KCPlayerManager& m_players;
    gcPlayer* m_player = nullptr;
};

// The pack records as the level play sees them.
class gcPacksLink : public gcIPacks {
public:
    explicit gcPacksLink(KCPacks& packs);
    ~gcPacksLink() override;

    KCPropertyMap* nextLevel(const gcChosenLevel& chosen) override;
    gcIPack* nextPack(const gcChosenLevel& chosen) override;
    std::vector<gcIPack*> findGroup(int32_t kind) override;

    // The level play's side of a pack record; null for none (or the empty pack).
    gcIPack* link(KCPack* pack);

private:
    class PackLink;
    // The pack record behind a side handed out by link; null for another.
    KCPack* record(const gcIPack* pack) const;

    KCPacks& m_packs;
    // Pack records live in deques that only grow while the game runs.
    std::map<KCPack*, std::unique_ptr<PackLink>> m_links;
};
