// The screens' view of the game, served by the parts of the game object the
// start-up hands them.
#include "game/core/gcGame.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

namespace {

class gcScreenGameLink : public gcIScreenGame {
public:
    // ---- scenes ----------------------------------------------------------------
    void showPacks() override { m_game->levelFlow().showPacks(); }
    void showLevels(int32_t argument) override { m_game->levelFlow().showLevels(argument); }
    void showTrophies() override { m_game->levelFlow().showTrophies(); }
    void showTutorial() override { m_game->levelFlow().showTutorial(); }
    void hideGameWindows() override { m_game->levelFlow().hideGameWindows(); }
    void hideLevelWindows(void* context, void (*action)(void* context)) override
    {
        // The game hides them at once, so the action follows right away.
        m_game->levelFlow().hideLevelWindows();
        if (action)
            action(context);
    }

    // ---- play ------------------------------------------------------------------------
    bool startLevel(const std::string& levelName) override
    {
        return m_game->levelFlow().startLevel(levelName);
    }
    void onCommand(const std::string& command) override { m_game->onCommand(command); }
    bool isGameplayRunning() const override { return m_game->gameplay.isRunning(); }
    bool hasStartHint() const override { return m_game->gameplay.hasStartHint(); }

    // ---- players, hearts, tutorial --------------------------------------------------
    gcPlayer* addPlayer(const std::wstring& name) override { return m_game->players().addPlayer(name); }
    void loseHeart() override { m_game->loseHeart(); }
    gcITutorialController* tutorial() override { return m_game->tutorial(); }

    // ---- economy and services ---------------------------------------------------
    void save() override { m_game->save(); }
    KCStoreItem* findStoreItem(const std::string& name) override
    {
        return m_game->store().findStoreItem(name);
    }
    void showAd(const std::string& placement) override { m_game->advertising().showAd(placement); }

    // Set while the screens act on this game.
    gcGame* m_game = nullptr;
};

} // namespace

void gcLinkScreensToGame(gcGame* game)
{
    static gcScreenGameLink link;
    if (game) {
        link.m_game = game;
        gcScreens::setGame(&link);
    } else if (gcScreens::game() == &link) {
        gcScreens::setGame(nullptr);
        link.m_game = nullptr;
    }
}
