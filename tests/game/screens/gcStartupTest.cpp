// The game's start-up hands the game object what lives with the screens.
#include <gtest/gtest.h>

#include "game/core/gcGame.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcStartup.h"
#include "game/screens/gcTutorialController.h"
#include "game/screens/gcWindowFactory.h"

namespace {

TEST(GameStartUpWiring, InstallHandsTheGameItsWindowTypesItsScreensAndItsTutorial)
{
    gcGame::windowTypes = nullptr;
    gcGame::tutorialLoader = nullptr;
    gcGame::screensLink = nullptr;
    gcInstallGame();
    EXPECT_EQ(gcGame::windowTypes, &gcRegisterWindowTypes);
    EXPECT_EQ(gcGame::tutorialLoader, &gcLoadTutorial);
    EXPECT_EQ(gcGame::screensLink, &gcLinkScreensToGame);
    gcGame::windowTypes = nullptr;
    gcGame::tutorialLoader = nullptr;
    gcGame::screensLink = nullptr;
}

} // namespace
