#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/kit/KCPack.h"

class KCLocalization;
class KCPlayer;

// Every pack of the game, discovered among the folders of the resources
// folder: "tutorial..." folders are tutorial packs (kind 1), "pack..."
// folders main packs (kind 0), in listing order within each kind.
class KCPacks {
public:
    using Group = std::deque<KCPack>;

    KCPacks() = default;
    KCPacks(const KCPacks&) = delete;
    KCPacks& operator=(const KCPacks&) = delete;

    // Discovers and loads every pack; false (and nothing changes) when
    // already loaded.
    bool load(const KCLocalization* table, const std::string& descriptionFile);
    // Unloads and destroys every pack; false when nothing was loaded.
    bool unloadAll();

    // Copies each pack's "is_lock" and each level's "is_open", "stars",
    // "score" and "time" into the player's progress.
    void saveProgress(KCPlayer* player) const;
    // Puts every pack back to its defaults and takes the player's progress.
    void loadProgress(const KCPlayer* player);

    // Makes the pack of a level name ("pack.level") current and the level
    // its current level.
    void selectLevel(const std::string& levelName);
    // The pack of that name in the kind's group; null when none (no group
    // is created).
    KCPack* findByName(const std::string& packName, int32_t kind);
    // The same, creating the group when it is absent.
    KCPack* findByNameInGroup(const std::string& packName, int32_t kind);
    // The group of a kind (created empty when absent).
    Group& findGroup(int32_t kind);
    bool hasNextPack() const;
    // The pack after the current one in its group; the empty pack when
    // there is none.
    KCPack* nextPack();
    int32_t totalStars() const;
    int32_t countThreeStarLevels() const;

    bool loaded = false;
    KCPack* currentPack = nullptr;
    std::map<int32_t, Group> groups;

private:
    // The position of the current pack in its group, or -1.
    int64_t currentIndex() const;
};
