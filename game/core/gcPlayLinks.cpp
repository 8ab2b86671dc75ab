#include "game/core/gcPlayLinks.h"

#include "engine/kit/KCPacks.h"
#include "engine/kit/KCPlayerManager.h"
#include "game/core/gcPlayer.h"

// ---- the current player ---------------------------------------------------------------

gcIPlayer* gcPlayerLink::current()
{
    m_player = gcCurrentPlayer(m_players);
    return m_player ? this : nullptr;
}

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

int32_t gcPlayerLink::hearts() const { return m_player->health.count; }

float gcPlayerLink::musicVolume() const { return m_player->musicVolume; }

// ---- the packs ----------------------------------------------------------------------------

namespace {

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

KCPropertyMap* gcPacksLink::nextLevel()
{
    KCPack* pack = realPack(m_packs.currentPack);
    KCLevel* next = pack ? pack->nextLevel() : nullptr;
    return !next || next == &emptyLevel() ? nullptr : &next->properties;
}

gcIPack* gcPacksLink::nextPack()
{
    return realPack(m_packs.currentPack) ? link(realPack(m_packs.nextPack())) : nullptr;
}

std::vector<gcIPack*> gcPacksLink::findGroup(int32_t kind)
{
    std::vector<gcIPack*> group;
    for (KCPack& pack : m_packs.findGroup(kind))
        group.push_back(link(&pack));
    return group;
}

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
