#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/KCEventList.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCLanguage.h"
#include "engine/core/KCLocalization.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCPlayerManager.h"
#include "engine/kit/KCStoreItemList.h"
#include "engine/kit/KCTrophyList.h"
#include "engine/frame/KCSoundManager.h"
#include "engine/ui/KCWindowManager.h"
#include "game/core/gcIGameObject.h"

// The core state every game part reaches through the data block. Members are
// destroyed in reverse order, which is the order of the core shutdown: the
// language first, the store items last. The game object goes before all of
// them, since it holds on to most of them.
class gcGameState {
public:
    gcGameState();
    ~gcGameState();
    gcGameState(const gcGameState&) = delete;
    gcGameState& operator=(const gcGameState&) = delete;

    KCStoreItemList storeItems;
    KCLocalization localization;
    KCWindowManager windowManager;
    KCPacks packs;
    KCSoundManager soundManager;
    KCPlayerManager playerManager;
    KCFonts fonts;
    KCTrophyList trophies;
    // The game's parts reach the hub through this pointer.
    KCEventList* events = nullptr;
    KCLeaderboards leaderboards;
    // Created by gcGameData::load; null before.
    std::unique_ptr<gcIGameObject> game;
    KCEventList eventHub;
    // 1 when no per-user "game.xml" existed at start-up.
    uint8_t noUserSettings = 0;
    KCLanguage language;
};
