#pragma once
#include <cstdint>
#include <string>

#include "engine/core/KCPropertyMap.h"
#include "engine/kit/KCLevel.h"
#include "engine/kit/KCPages.h"

// The level grid of a pack: every card element becomes a KCLevel.
class KCLevelPages : public KCPages {
public:
    KCPagesItem* createItem(const pugi::xml_node& element, int32_t index) override;
};

// One pack: a folder under the resources folder holding one level file per
// puzzle, a "main" folder with the pack's card and its level grid, an
// "image" folder and optional tutorial folders. The pack is itself a card of
// the pack list. Its properties: "name", "is_open", "is_lock", "inapp",
// "price", "condition_to_pass", "number".
class KCPack : public KCPagesItem {
public:
    enum : int32_t { KIND_MAIN = 0, KIND_TUTORIAL = 1 };

    KCPack();

    // Mounts the pack's folders, reads its card (description file
    // `descriptionFile` in P + "/main") and its level grid ("pages.xml"),
    // pairs the level files with the grid's levels by listing order and
    // keeps the properties as the pack's defaults. A missing card or grid is
    // the fatal load error.
    void load(const std::string& folder, const KCLocalization* table, int32_t packKind,
              const std::string& descriptionFile);

    // Every level's unload, then the pack's folders are unmounted.
    void unload() override;
    // "level name.key" reads the key of that level (the empty level's when
    // the pack has no such level); a key without "." is the pack's own.
    KCProperty* getProperty(const std::string& key) override;
    const KCProperty* getProperty(const std::string& key) const override;
    // The properties go back to the defaults kept at the end of loading.
    void reset() override;

    size_t levelCount() const { return levelGrid.items.size(); }
    KCLevel* level(size_t i) const;
    // The first level of that name, or the empty level.
    KCLevel* findLevel(const std::string& levelName) const;
    // The level after the current one (the empty level when there is none).
    KCLevel* nextLevel() const;
    // The first level (the empty level for a pack without levels).
    KCLevel* firstLevel() const;
    // The share of levels with stars (0 for a pack without levels).
    float progress() const;
    int32_t getStars() const;
    int32_t countThreeStarLevels() const;
    // Opens the pack and its first level when `stars` reaches the pack's
    // "condition_to_pass".
    bool tryOpen(int32_t stars);

    int32_t kind = KIND_MAIN;
    KCLevel* currentLevel = nullptr;
    KCLevelPages levelGrid;
    KCPropertyMap defaultProperties;

private:
    const KCProperty* findProperty(const std::string& key) const;
};

// The pack every lookup by name that finds nothing returns.
KCPack& emptyPack();
