/*
 * Adapts the game's own records to the narrow interfaces the level play uses. gcPlayerLink
 * forwards each call to the gcPlayer that current() caches, so current() must have returned
 * non-null before any other method is used. gcPacksLink hands out one PackLink per pack record,
 * kept in a map keyed by the record's address. The same record therefore always yields the same
 * side, and record() can map a side back to its record.
 */
#include "game/core/gcPlayLinks.h"

#include "engine/kit/KCPacks.h"
#include "engine/kit/KCPlayerManager.h"
#include "game/core/gcPlayer.h"

// ---- the current player ---------------------------------------------------------------

gcIPlayer* gcPlayerLink::current()
{
    // The cached player is refreshed on every call; the other methods use only this cache, not the
    // manager.
    m_player = gcCurrentPlayer(m_players);
    return m_player ? this : nullptr;
}

// Dereferences the cached player without a check, so it is valid only after current() returned
// non-null.
int32_t gcPlayerLink::getItemCount(const std::string& item) const { return m_player->getItemCount(item); }

void gcPlayerLink::addStatistic(const std::string& name, int32_t delta)
{
    m_player->statistics.add(name, delta);
}

void gcPlayerLink::resetStatistic(const std::string& name) { m_player->statistics.reset(name); }

float gcPlayerLink::statistic(const std::string& name) const { return m_player->statistics.getFloat(name); }

void gcPlayerLink::setStatistic(const std::string& name, float value)
{
    m_player->statistics.setFloat(name, value);
}

// The stored heart count, read without running a health update first.
int32_t gcPlayerLink::hearts() const { return m_player->health.count; }

float gcPlayerLink::musicVolume() const { return m_player->musicVolume; }

// ---- the packs ----------------------------------------------------------------------------

namespace {

// The shared empty pack stands for no pack, so it never gets a side.
KCPack* realPack(KCPack* pack) { return pack == &emptyPack() ? nullptr : pack; }

} // namespace

class gcPacksLink::PackLink : public gcIPack {
public:
    explicit PackLink(KCPack* pack) : m_pack(pack) {}
    int32_t kind() const override { return m_pack->kind; }
    KCPropertyMap& properties() override { return m_pack->properties; }
    KCPropertyMap* firstLevel() override
    {
        KCLevel* level = m_pack->firstLevel();
        return level == &emptyLevel() ? nullptr : &level->properties;
    }
    int32_t getStars() const override { return m_pack->getStars(); }
    bool tryOpen(int32_t stars) override { return m_pack->tryOpen(stars); }

private:
    KCPack* m_pack;
};

gcPacksLink::gcPacksLink(KCPacks& packs) : m_packs(packs) {}

gcPacksLink::~gcPacksLink() = default;

KCPack* gcPacksLink::record(const gcIPack* pack) const
{
    // Linear search over all links; a side handed out by another links object gives null.
    for (const auto& [record, side] : m_links)
        if (side.get() == pack)
            return record;
    return nullptr;
}

KCPropertyMap* gcPacksLink::nextLevel(const gcChosenLevel& chosen)
{
    KCPack* pack = record(chosen.pack);
    if (!pack || !chosen.level)
        return nullptr;
    // A level's number counts from 1: it is the index of the one after it.
    const uint32_t next = chosen.level->getUInt("number");
    // Example: level number 3 sits at index 2, so index 3 is the next one; for the last level the
    // number equals levelCount and there is none. A number of 0 gives index 0, the pack's first
    // level.
    KCLevel* found = next < pack->levelCount() ? pack->level(next) : nullptr;
    return !found || found == &emptyLevel() ? nullptr : &found->properties;
}

gcIPack* gcPacksLink::nextPack(const gcChosenLevel& chosen)
{
    KCPack* pack = record(chosen.pack);
    if (!pack)
        return nullptr;
    // Packs are told apart by name within their group.
    KCPacks::Group& group = m_packs.findGroup(pack->kind);
    // The next pack follows the first pack of that name in the group; the last pack has none, and
    // a name not found gives null.
    const std::string name = pack->properties.getString("name");
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i].properties.getString("name") == name)
            return i + 1 < group.size() ? link(&group[i + 1]) : nullptr;
    return nullptr;
}

std::vector<gcIPack*> gcPacksLink::findGroup(int32_t kind)
{
    std::vector<gcIPack*> group;
    for (KCPack& pack : m_packs.findGroup(kind))
        group.push_back(link(&pack));
    return group;
}

// The side is made on first request and reused after that. The map holds it until the links object
// goes, so every pointer handed out stays valid until then.
gcIPack* gcPacksLink::link(KCPack* pack)
{
    pack = realPack(pack);
    if (!pack)
        return nullptr;
    std::unique_ptr<PackLink>& held = m_links[pack];
    if (!held)
        held = std::make_unique<PackLink>(pack);
    return held.get();
}
