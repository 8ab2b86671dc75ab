#include "game/screens/gcStartup.h"

#include "engine/frame/AppFrame.h"
#include "game/core/gcApplication.h"
#include "game/core/gcGame.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcTutorialController.h"
#include "game/screens/gcWindowFactory.h"

void gcInstallGame()
{
    gcGame::windowTypes = &gcRegisterWindowTypes;
    gcGame::tutorialLoader = &gcLoadTutorial;
    gcGame::screensLink = &gcLinkScreensToGame;
}

int32_t gcRunGame(int argc, char** argv)
{
    gcInstallGame();
    registerApplication(appEntry);
    return kevMain(argc, argv);
}
