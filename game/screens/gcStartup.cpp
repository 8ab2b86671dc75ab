/*
 * Connects the game object to this screens layer. An adapter forwards the three gcGameScreens
 * hooks to free functions, and gcRunGame installs a factory that builds gcGame with that adapter
 * before control passes to the engine's main.
 */
#include "game/screens/gcStartup.h"

#include "engine/frame/AppFrame.h"
#include "game/core/gcApplication.h"
#include "game/core/gcGame.h"
#include "game/core/gcGameData.h"
#include "game/core/gcGameScreens.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcTutorialController.h"
#include "game/screens/gcWindowFactory.h"

namespace {

class gcScreensOfTheGame : public gcGameScreens {
public:
    void registerWindowTypes(KCWindowManager& windows) override { gcRegisterWindowTypes(windows); }
    void link(gcGame* game) override { gcLinkScreensToGame(game); }
    gcITutorialController* loadTutorial(KCPacks& packs, KCWindowManager& windows,
                                        const std::string& postfix, KCEventList* events,
                                        gcITutorialGame* game) override
    {
        return gcLoadTutorial(packs, windows, postfix, events, game);
    }
};

} // namespace

gcGameScreens& gcScreensForGame()
{
    // A function-local static is built on first call and lives for the rest of the program, so
    // every gcGame the factory makes receives the same pointer.
    static gcScreensOfTheGame screens;
    return screens;
}

void gcInstallGame(gcGameData& data)
{
    // The lambda captures nothing and builds a new gcGame from whichever block it is given on each
    // call.
    data.setGameFactory([](gcGameData& block) -> std::unique_ptr<gcIGameObject> {
        return std::make_unique<gcGame>(block, &gcScreensForGame());
    });
}

int32_t gcRunGame(int argc, char** argv)
{
    // A game object registered before the start (a test holding the loading
    // job at one of its steps) is kept; the game's own is the default.
    if (!applicationData().gameFactory())
        gcInstallGame(applicationData());
    registerApplication(appEntry);
    return kevMain(argc, argv);
}
