#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/G_SPRITE.h"
#include "game/core/gcAdvertising.h"
#include "game/core/gcGameScreens.h"
#include "game/core/gcIGameObject.h"
#include "game/core/gcLevelFlow.h"
#include "game/core/gcPlayLinks.h"
#include "game/core/gcPlayers.h"
#include "game/core/gcStore.h"
#include "game/core/gcTrophies.h"
#include "game/play/gcBoardView.h"
#include "game/play/gcControlSet.h"
#include "game/play/gcGameplay.h"
#include "game/play/gcGameplayLinks.h"

class gcGameData;
class KCEventList;
class gcGameState;
class KCPacks;
class KCWindowManager;

// The game's application object: loads everything on the loader thread
// (init), owns the level play and the game's parts (players, trophies,
// store, advertising, the way through the scenes), updates and draws the
// game every frame, routes input to the windows and the board, routes the
// text commands of windows and timers, and saves. It is the level play's
// game (gcIGame) and hands each call to the part it belongs to.
class gcGame : public gcIGame, public gcIGameObject {
    // First: the members below read the configuration while they are built.
    gcGameData& m_data;
    // The data block's state, which outlives the game (it owns it).
    gcGameState& m_state;

public:
    // Builds the parts; the game's command handler becomes onCommand. The
    // screens (see gcGameScreens) give init the window types, the link to
    // the screens and the tutorial; without them the game has none.
    explicit gcGame(gcGameData& data, gcGameScreens* screens = nullptr);
    ~gcGame() override;
    gcGame(const gcGame&) = delete;
    gcGame& operator=(const gcGame&) = delete;

    // A factory for the data block (gcGameData::setGameFactory) that makes
    // the game without screens; the start-up's makes it with them.
    static std::unique_ptr<gcIGameObject> create(gcGameData& data);
    // The screens it was handed; null without.
    gcGameScreens* screens() const { return m_screens; }

    // ---- start-up and exit ---------------------------------------------------------
    bool init() override;
    // Loads the windows of the first screen; the others wait in a list.
    bool preloadWindows() override;
    // Makes the next waiting window take its resources: one a frame, on the
    // main thread, after the first screen shows. False when none was left.
    bool preloadNextWindow();
    const std::vector<std::string>& windowsToPreload() const { return m_windowsToPreload; }
    std::string failedFile() const override { return loadFailure; }
    void shutdown() override;

    // ---- every frame ------------------------------------------------------------------
    void update();
    void draw();
    // The overlay alone, over the scene the frame before drew: the game's
    // own cursor (the last thing draw draws).
    void drawOverlay();
    // Whether the game draws its own cursor at the pointer.
    bool drawsCursor() const;
    void onKeyDown(int32_t key);
    void onKeyUp(int32_t key);
    void onMouseMove();

    // ---- commands ---------------------------------------------------------------------
    // "gameplay::...", "windows::open|close::<name>", "focus_lost[::...]".
    void onCommand(const std::string& text);
    void onWindowsCommand(const std::vector<std::string>& words);

    // Progress into the player, "players.xml", then the user settings.
    void save() override;

    // ---- the game as the level play sees it --------------------------------------------
    gcIPlayer* currentPlayer() override;
    gcIPacks* packs() override;
    const KCPropertyMap& editionSettings() const override;
    KCWindowManager* windowManager() override;
    KCSoundManager* soundManager() override;
    gcITutorialController* tutorial() override { return m_levelFlow.tutorial(); }
    void loseHeart() override;
    void checkLevelTrophies() override { m_trophies.checkLevelTrophies(); }
    bool checkTrophy(const std::string& trophy, const std::string& valueName,
                     int32_t value) override
    {
        return m_trophies.checkTrophy(trophy, valueName, value);
    }
    void awardTrophy(const std::string& trophy) override { m_trophies.awardTrophy(trophy); }
    void showLevels(int32_t argument) override { m_levelFlow.showLevels(argument); }
    bool purchase(const std::string& item) override { return m_store.purchase(item); }
    std::wstring storeItemText(const std::string& item) override { return m_store.storeItemText(item); }
    int32_t coinPrice(const std::string& item) override { return m_store.coinPrice(item); }

    // ---- the parts ------------------------------------------------------------------------
    gcPlayers& players() { return m_players; }
    gcTrophies& trophies() { return m_trophies; }
    gcStore& store() { return m_store; }
    gcAdvertising& advertising() { return m_advertising; }
    gcLevelFlow& levelFlow() { return m_levelFlow; }

    // ---- reach ---------------------------------------------------------------------------
    gcGameData& data() const { return m_data; }
    gcGameState& gameState() const;
    // The current player as the game's profile; null when none.
    gcPlayer* player() const { return m_players.current(); }
    int32_t platformCode() const;

    // ---- members ------------------------------------------------------------------------
    gcGameplay gameplay;
    // What the level shows around the board.
    gcBoardView boardView;
    gcControlSet controls;
    std::unique_ptr<KEV::G_SPRITE> cursor;
    std::wstring healthNotification;
    // The file whose loading failed when init returned false ("" when the
    // load was stopped or nothing is known).
    std::string loadFailure;
    // Set when init has loaded everything; only then does the exit save.
    bool initialised = false;
    // A failed save is told once; a save that works again ends that.
    bool saveFailureTold = false;

private:
    // The board lies beneath every window: a modal window hides it as it
    // hides the windows behind it.
    void coverBoard();
    gcPlayerLink m_playerLink;
    gcPacksLink m_packsLink;
    gcTrophies m_trophies;
    gcPlayers m_players;
    gcAdvertising m_advertising;
    gcStore m_store;
    gcLevelFlow m_levelFlow;
    gcGameScreens* m_screens = nullptr;
    // Set once init has put this game behind the screens.
    bool m_linkedToScreens = false;
    std::vector<std::string> m_windowsToPreload;
};
