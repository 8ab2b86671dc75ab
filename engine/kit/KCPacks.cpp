#include "engine/kit/KCPacks.h"

#include "engine/base/WideText.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/TextSplit.h"
#include "engine/kit/KCPlayer.h"

#include <algorithm>

namespace {

// The name progress is kept under in a profile: the text the profile file
// can hold (see toXmlText), so that a level or pack whose name is no valid
// UTF-8 finds its progress again after a save.
std::string progressKey(const KCPropertyMap& properties)
{
    return toXmlText(properties.getString("name"));
}

constexpr float kNoTime = 9999.0f;

KCPack* findIn(KCPacks::Group& group, const std::string& packName)
{
    for (KCPack& pack : group)
        if (pack.properties.getString("name") == packName)
            return &pack;
    return nullptr;
}

// The progress a player saved for a level: under its name, or else under a
// name it had before (its "was" property lists them, blank-separated), so
// that a level that moved or was renamed keeps its stars.
const KCPropertyMap* savedProgress(const KCPlayer& player, const KCPropertyMap& level)
{
    const auto own = player.levelProgress.find(progressKey(level));
    if (own != player.levelProgress.end())
        return &own->second;
    for (const std::string& former : splitString(level.getString("was"), ' ')) {
        const auto saved = player.levelProgress.find(toXmlText(former));
        if (!former.empty() && saved != player.levelProgress.end())
            return &saved->second;
    }
    return nullptr;
}

} // namespace

bool KCPacks::load(const KCLocalization* table, const std::string& descriptionFile)
{
    if (loaded)
        return false;
    std::vector<std::string> folders;
    scanFolderEntries(".", folders, SCAN_FOLDERS, "*");
    for (const std::string& folder : folders) {
        int32_t kind = 0;
        if (folder.starts_with("tutorial"))
            kind = KCPack::KIND_TUTORIAL;
        else if (folder.starts_with("pack"))
            kind = KCPack::KIND_MAIN;
        else
            continue;
        Group& group = groups[kind];
        KCPack& pack = group.emplace_back();
        pack.load(folder, table, kind, descriptionFile);
        pack.properties.setUInt("number", static_cast<uint32_t>(group.size()));
    }
    loaded = true;
    return true;
}

bool KCPacks::unloadAll()
{
    if (!loaded)
        return false;
    for (auto& [kind, group] : groups)
        for (KCPack& pack : group)
            pack.unload();
    currentPack = nullptr;
    groups.clear();
    loaded = false;
    return true;
}

void KCPacks::saveProgress(KCPlayer* player) const
{
    if (!player)
        return;
    for (const auto& [kind, group] : groups) {
        for (const KCPack& pack : group) {
            KCPropertyMap packEntry;
            packEntry.setBool("is_lock", pack.properties.getBool("is_lock"));
            player->setPackProperties(progressKey(pack.properties), packEntry);
            for (size_t i = 0; i < pack.levelCount(); ++i) {
                const KCPropertyMap& own = pack.level(i)->properties;
                KCPropertyMap levelEntry;
                levelEntry.setBool("is_open", own.getBool("is_open"));
                levelEntry.setUInt("stars", own.getUInt("stars"));
                levelEntry.setUInt("score", own.getUInt("score"));
                levelEntry.setFloat("time", own.getFloat("time"));
                player->setLevelProperties(progressKey(own), levelEntry);
            }
        }
    }
}

// A level without a saved entry starts as a new player's would: open only
// in a tutorial pack, no stars, no score, no best time.
void KCPacks::loadProgress(const KCPlayer* player)
{
    for (auto& [kind, group] : groups) {
        for (KCPack& pack : group) {
            pack.reset();
            if (player) {
                const auto saved = player->packProgress.find(progressKey(pack.properties));
                if (saved != player->packProgress.end())
                    if (const KCProperty* lock = saved->second.find("is_lock"))
                        pack.properties.setString("is_lock", lock->getString());
            }
            bool anyOpen = false;
            for (size_t i = 0; i < pack.levelCount(); ++i) {
                KCPropertyMap& own = pack.level(i)->properties;
                bool open = pack.kind == KCPack::KIND_TUTORIAL;
                int32_t stars = 0, score = 0;
                float time = kNoTime;
                if (const KCPropertyMap* entry = player ? savedProgress(*player, own) : nullptr) {
                    // Saved numbers are held to what a level can have: up to
                    // three stars, no negative score, a best time within
                    // 0 ... 9999 (anything else is no time).
                    open = entry->getBool("is_open", open);
                    stars = std::clamp(entry->getInt("stars", stars), 0, 3);
                    score = std::max(entry->getInt("score", score), 0);
                    time = entry->getFloat("time", time);
                    if (!(time >= 0.0f && time <= kNoTime))
                        time = kNoTime;
                }
                own.setBool("is_open", open);
                own.setUInt("stars", static_cast<uint32_t>(stars));
                own.setUInt("score", static_cast<uint32_t>(score));
                own.setFloat("time", time);
                anyOpen = anyOpen || open;
            }
            pack.properties.setBool("is_open", anyOpen);
        }
    }
}

void KCPacks::selectLevel(const std::string& levelName)
{
    const std::string packName = levelName.substr(0, levelName.find('.'));
    int32_t kind = KCPack::KIND_MAIN;
    if (!findByName(packName, KCPack::KIND_MAIN) && findByName(packName, KCPack::KIND_TUTORIAL))
        kind = KCPack::KIND_TUTORIAL;
    KCPack* pack = findByName(packName, kind);
    // No pack of that name: the empty pack, so that callers always have one.
    currentPack = pack ? pack : &emptyPack();
    currentPack->currentLevel = currentPack->findLevel(levelName);
}

KCPack* KCPacks::findByName(const std::string& packName, int32_t kind)
{
    const auto group = groups.find(kind);
    return group == groups.end() ? nullptr : findIn(group->second, packName);
}

KCPack* KCPacks::findByNameInGroup(const std::string& packName, int32_t kind)
{
    return findIn(groups[kind], packName);
}

KCPacks::Group& KCPacks::findGroup(int32_t kind)
{
    return groups[kind];
}

int64_t KCPacks::currentIndex() const
{
    if (!currentPack)
        return -1;
    const auto group = groups.find(currentPack->kind);
    if (group == groups.end())
        return -1;
    const std::string packName = currentPack->properties.getString("name");
    for (size_t i = 0; i < group->second.size(); ++i)
        if (group->second[i].properties.getString("name") == packName)
            return static_cast<int64_t>(i);
    return -1;
}

bool KCPacks::hasNextPack() const
{
    const int64_t index = currentIndex();
    return index >= 0 &&
           static_cast<size_t>(index) + 1 < groups.at(currentPack->kind).size();
}

KCPack* KCPacks::nextPack()
{
    if (!hasNextPack())
        return &emptyPack();
    return &groups.at(currentPack->kind)[static_cast<size_t>(currentIndex()) + 1];
}

int32_t KCPacks::totalStars() const
{
    int32_t sum = 0;
    if (const auto group = groups.find(KCPack::KIND_MAIN); group != groups.end())
        for (const KCPack& pack : group->second)
            sum += pack.getStars();
    return sum;
}

int32_t KCPacks::countThreeStarLevels() const
{
    int32_t sum = 0;
    if (const auto group = groups.find(KCPack::KIND_MAIN); group != groups.end())
        for (const KCPack& pack : group->second)
            sum += pack.countThreeStarLevels();
    return sum;
}
