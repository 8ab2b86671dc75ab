// The screens' view of the game, served by the game's application object.
#include "game/core/gcGame.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

namespace {

class gcScreenGameLink : public gcIScreenGame {
public:
    void showPacks() override
    {
        if (gcGame* g = gcGame::instance())
            g->levelFlow().showPacks();
    }
    void showLevels(int32_t argument) override
    {
        if (gcGame* g = gcGame::instance())
            g->levelFlow().showLevels(argument);
    }
    void showTrophies() override
    {
        if (gcGame* g = gcGame::instance())
            g->levelFlow().showTrophies();
    }
    void showTutorial() override
    {
        if (gcGame* g = gcGame::instance())
            g->levelFlow().showTutorial();
    }
    void hideGameWindows() override
    {
        if (gcGame* g = gcGame::instance())
            g->levelFlow().hideGameWindows();
    }
    void hideLevelWindows(void* context, void (*action)(void* context)) override
    {
        gcGame* g = gcGame::instance();
        if (!g)
            return;
        // The game hides them at once, so the action follows right away.
        g->levelFlow().hideLevelWindows();
        if (action)
            action(context);
    }
    bool startLevel(const std::string& levelName) override
    {
        gcGame* g = gcGame::instance();
        return g && g->levelFlow().startLevel(levelName);
    }
    void onCommand(const std::string& command) override
    {
        if (gcGame* g = gcGame::instance())
            g->onCommand(command);
    }
    bool isGameplayRunning() const override
    {
        const gcGame* g = gcGame::instance();
        return g && g->gameplay.isRunning();
    }
    bool hasStartHint() const override
    {
        const gcGame* g = gcGame::instance();
        return g && g->gameplay.hasStartHint();
    }
    gcPlayer* addPlayer(const std::wstring& name) override
    {
        gcGame* g = gcGame::instance();
        return g ? g->players().addPlayer(name) : nullptr;
    }
    void loseHeart() override
    {
        if (gcGame* g = gcGame::instance())
            g->loseHeart();
    }
    gcITutorialController* tutorial() override
    {
        gcGame* g = gcGame::instance();
        return g ? g->tutorial() : nullptr;
    }
    void save() override
    {
        if (gcGame* g = gcGame::instance())
            g->save();
    }
    KCStoreItem* findStoreItem(const std::string& name) override
    {
        gcGame* g = gcGame::instance();
        return g ? g->store().findStoreItem(name) : nullptr;
    }
    void showAd(const std::string& placement) override
    {
        if (gcGame* g = gcGame::instance())
            g->advertising().showAd(placement);
    }
};

} // namespace

void gcLinkScreensToGame()
{
    static gcScreenGameLink link;
    gcScreens::setGame(&link);
}
