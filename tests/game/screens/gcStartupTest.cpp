// The game's start-up hands the game object what lives with the screens.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/KCWindowManager.h"
#include "game/core/gcGame.h"
#include "game/core/gcGameData.h"
#include "game/core/gcGameScreens.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcStartup.h"
#include "game/screens/gcWindowFactory.h"
#include "game/screens/gcWindow_Title.h"

namespace {

// Before gcInstallGame the data has no factory. Afterwards the factory makes a gcGame tied to the
// screens object that gcScreensForGame returns.
TEST(GameStartUpWiring, TheInstalledFactoryMakesTheGameWithTheScreens)
{
    gcGameData data;
    EXPECT_FALSE(data.gameFactory());
    gcInstallGame(data);
    ASSERT_TRUE(data.gameFactory());
    const std::unique_ptr<gcIGameObject> made = data.gameFactory()(data);
    const auto* game = dynamic_cast<const gcGame*>(made.get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->screens(), &gcScreensForGame());
}

TEST(GameStartUpWiring, TheScreensEnterTheWindowTypesAndTakeTheGameAndGiveItBack)
{
    gcGameData data;
    KCWindowManager& windows = data.state->windowManager;
    // The fallback creator is cleared first, so the next check proves that registerWindowTypes
    // installs it.
    windows.setFallbackCreator(nullptr);
    gcScreensForGame().registerWindowTypes(windows);
    EXPECT_EQ(windows.fallbackCreator, &gcWindowFactory::create);
    EXPECT_NE(windowTypeRegistry().count(gcWindow_Title::kTypeName), 0u);

    gcGame game(data, &gcScreensForGame());
    // link sets the game that gcScreens::game() returns, and linking nullptr clears it again.
    gcScreensForGame().link(&game);
    EXPECT_NE(gcScreens::game(), nullptr);
    gcScreensForGame().link(nullptr);
    EXPECT_EQ(gcScreens::game(), nullptr);
}

} // namespace
