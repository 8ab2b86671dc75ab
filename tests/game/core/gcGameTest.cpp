#include <gtest/gtest.h>

#include <filesystem>

#include "GameRig.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCStoreConfig.h"
#include "game/play/gcBot_Message.h"

using namespace gametest;
namespace fs = std::filesystem;

TEST(GameStartUp, InitLoadsTheContentAndMakesTheDefaultPlayer)
{
    GameRig rig;
    ASSERT_TRUE(rig.loaded);
    ASSERT_NE(rig.game, nullptr);
    EXPECT_TRUE(rig.initialised);
    gcGameState& state = rig.state();
    EXPECT_FALSE(state.packs.findGroup(KCPack::KIND_MAIN).empty());
    EXPECT_FALSE(state.packs.findGroup(KCPack::KIND_TUTORIAL).empty());
    EXPECT_FALSE(state.trophies.trophies().empty());
    EXPECT_NE(state.soundManager.findGroup("music"), nullptr);
    EXPECT_FALSE(state.storeItems.items().empty());
    EXPECT_NE(rig.windows().find("Title"), nullptr);
    EXPECT_NE(rig.game->cursor, nullptr);
    // No "players.xml" yet: the edition's default player is made and current.
    ASSERT_NE(rig.game->player(), nullptr);
    EXPECT_EQ(rig.game->player()->name, L"player");
    EXPECT_TRUE(rig.game->playersLoaded);
    // The tutorial is built once with the edition's postfix.
    EXPECT_EQ(rig.tutorial.loads, 1);
    EXPECT_EQ(rig.tutorial.postfix, "_pc");
    EXPECT_EQ(rig.game->tutorial(), &rig.tutorial);
    EXPECT_TRUE(rig.game->preloadWindows());
}
