#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/G_ANIMATION.h"
#include "engine/core/G_SPRITE.h"
#include "engine/core/KCEventList.h"
#include "engine/kit/KCAdRegistry.h"
#include "engine/kit/KCPlayerManager.h"
#include "engine/kit/KC_IGP_WRAPPER_I.h"
#include "game/core/gcIGameObject.h"
#include "game/core/gcPlayer.h"
#include "game/play/gcBoardView.h"
#include "game/play/gcControlSet.h"
#include "game/play/gcGameplay.h"
#include "game/play/gcGameplayLinks.h"

class gcGameData;
class gcGameState;
class KCFonts;
class KCLocalization;
class KCPack;
class KCPacks;
class KCProperty;
class KCSoundManager;
class KCStoreConfig;
class KCStoreItem;
class KCWindowManager;
namespace KEV {
class G_TROPHY;
struct KS_TROPHY_CONDITION;
}

// Told by a game-centre service that it is ready. No such service exists
// here; the game answers as it would to a real one.
class KCGameCenter_Delegate {
public:
    virtual ~KCGameCenter_Delegate() = default;
    virtual void onGameCenterReady() = 0;
};

// The trophy announcement window ("Trophy_Get") as the game fills it.
class gcITrophyAnnouncer {
public:
    virtual ~gcITrophyAnnouncer() = default;
    // Appends a trophy to the announcements still to show.
    virtual void addTrophy(KEV::G_TROPHY* trophy) = 0;
};

// The offer wall window ("Offerwall") as the game fills it.
class gcIOfferwall {
public:
    virtual ~gcIOfferwall() = default;
    virtual void addProvider(int32_t provider) = 0;
};

// ---- what the screens and the tutorial define --------------------------------
// Defined with the screens (game/screens/gcWindowFactory.cpp): enters the
// game's window types into the window-type registry and makes
// gcWindowFactory::create the window manager's fallback creator. The
// application's start-up hands it to the game object (gcGame::windowTypes),
// whose init calls it before any window loads.
void gcRegisterWindowTypes(KCWindowManager& windows);
// Defined with the tutorial (game/screens/gcTutorialController.cpp): builds
// the step lists (gcTutorialController::load with the packs, the window
// manager and the edition's "tutorial_postfix") and returns the controller.
// Runs on the loader thread inside gcGame::init.
gcITutorialController* gcLoadTutorial(KCPacks& packs, KCWindowManager& windows,
                                      const std::string& postfix);

// The game's application object: loads everything on the loader thread
// (init), owns the level play, updates and draws the game every frame,
// routes input to the windows and the board, routes the text commands of
// windows and timers, switches the menu scenes, starts levels, awards
// trophies and saves. It is the delegate of the store backend, the
// advertising providers, the game centre and the player manager.
class gcGame : public KEV::KC_IGP_DELEGATE,
               public KIAdDelegate,
               public KIPlayerManagerDelegate,
               public KCGameCenter_Delegate,
               public KEV::gListener,
               public gcIGame,
               public gcIGameObject {
    // First: the members below read the configuration while they are built.
    gcGameData& m_data;

public:
    // How the tutorial is built; set by the application's start-up
    // (gcInstallGame: gcLoadTutorial). Without one the game has no tutorial.
    using TutorialLoader = gcITutorialController* (*)(KCPacks& packs, KCWindowManager& windows,
                                                      const std::string& postfix);
    static TutorialLoader tutorialLoader;
    // How the game's window types are entered for a window manager; set by
    // the application's start-up (gcInstallGame: gcRegisterWindowTypes) and
    // applied first thing by init, before any window loads. Without one only
    // the engine's own window types are known.
    using WindowTypes = void (*)(KCWindowManager& windows);
    static WindowTypes windowTypes;

    // Subscribes the option events and registers with the state's hub; the
    // game's command handler becomes onCommand.
    explicit gcGame(gcGameData& data);
    ~gcGame() override;
    gcGame(const gcGame&) = delete;
    gcGame& operator=(const gcGame&) = delete;

    // The game object alive now (the last one made), null when none.
    static gcGame* instance();
    // The data block's factory for it (gcGameData::setGameFactory).
    static std::unique_ptr<gcIGameObject> create(gcGameData& data);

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
    bool loadPurchases();

    // ---- every frame ------------------------------------------------------------------
    void update();
    void draw();
    void onKeyDown(int32_t key);
    void onKeyUp(int32_t key);
    void onMouseMove();

    // ---- commands ---------------------------------------------------------------------
    // "gameplay::...", "windows::open|close::<name>", "focus_lost[::...]".
    void onCommand(const std::string& text);
    void onWindowsCommand(const std::vector<std::string>& words);

    // ---- scenes and levels ----------------------------------------------------------
    // "pack.level"; false when the level could not start.
    bool startLevel(const std::string& levelName);
    static void onTutorialAnswer(void* context, int32_t answer);
    // The current player left the tutorial for the game: the first main
    // level no longer offers it.
    void markTutorialPassed();
    void showPacks();
    void showLevels(int32_t argument) override;
    void showTrophies();
    void showTutorial();
    void leaveGameplay();
    void closeScenesExcept(const std::string& scene);
    void hideGameWindows();
    void hideLevelWindows();

    // ---- players, hearts, trophies ----------------------------------------------------
    // A copy of the default player with that name; null when the name is taken.
    gcPlayer* addPlayer(const std::wstring& name);
    void loseHeart() override;
    void awardTrophy(const std::string& trophy) override;
    bool checkAllTrophies() const;
    void checkLevelTrophies() override;
    void checkAchievements(gcPlayer* player);
    void reportScores();
    bool checkTrophy(const std::string& trophy, const std::string& valueName,
                     int32_t value) override;
    // The store item of that name for the current player's count; null
    // without a current player.
    KCStoreItem* findStoreItem(const std::string& name);
    // Progress into the player, "players.xml", then the user settings.
    void save() override;

    // ---- option events (0 to 3) -------------------------------------------------------
    void toggleSounds();
    void toggleMusic();
    void toggleFullscreen();
    void applyCursorSetting();

    // ---- store backend ----------------------------------------------------------------
    void openShop(KCStoreConfig* config) override;
    void onPurchaseStarted() override;
    void onPurchaseFailed(const KCStoreProduct* product, int32_t flag) override;
    void onPurchaseSucceeded(const KCStoreProduct* product) override;
    static void showPurchaseSuccess(void* context);
    static void applyPurchase(void* context, int32_t answer);

    // ---- advertising ------------------------------------------------------------------
    void onRewardMoney(int32_t amount, const std::string& extra) override;
    void onAdMute(int32_t provider) override;
    void onAdEvent(int32_t provider) override;
    void onAdClosed(int32_t provider) override;
    void onAdAvailable(int32_t provider, int32_t kind, const std::string& extra) override;
    void openOfferwall(int32_t provider, const std::string& extra) override;
    void showAd(const std::string& placement);
    void resetAdProviders();
    void showLeaveAd();
    void sendAdProviderText();

    // ---- game centre and players ------------------------------------------------------
    void onGameCenterReady() override;
    void onPlayerChanged(KCPlayerManager* manager, KCPlayer* player) override;
    void createDefaultPlayer(KCPlayerManager* manager) override;
    // Re-posts a property change of the current player as event 28.
    void onPlayerProperty(const std::string& key, const KCProperty& property);

    // ---- the game as the level play sees it --------------------------------------------
    gcIPlayer* currentPlayer() override;
    gcIPacks* packs() override;
    const KCPropertyMap& editionSettings() const override;
    KCWindowManager* windowManager() override;
    KCSoundManager* soundManager() override;
    gcITutorialController* tutorial() override { return tutorialController; }
    bool purchase(const std::string& item) override;
    std::wstring storeItemText(const std::string& item) override;

    // ---- reach ---------------------------------------------------------------------------
    gcGameData& data() const { return m_data; }
    gcGameState& gameState() const { return *state; }
    KCPacks& allPacks() const;
    // The current player as the game's profile; null when none.
    gcPlayer* player() const;
    int32_t platformCode() const;

    // ---- members ------------------------------------------------------------------------
    gcGameplay gameplay;
    bool softwareCursor = true;
    std::unique_ptr<KEV::G_SPRITE> cursor;
    gcPlayer defaultPlayer;
    std::wstring healthNotification;
    KCFonts* fonts = nullptr;
    KCLocalization* localization = nullptr;
    gcGameState* state = nullptr;
    bool purchaseShown = false;
    bool purchaseCompleted = false;
    bool adsReady = false;
    bool adRequestedEarly = false;
    std::unique_ptr<KEV::G_ANIMATION> purchaseAnimation;
    std::unique_ptr<KEV::G_SPRITE> purchaseBackground;
    std::vector<int32_t> adCandidates;
    std::vector<int32_t> leaveAdCandidates;
    const KCStoreProduct* lastPurchase = nullptr;
    gcITutorialController* tutorialController = nullptr;
    // Set once the profiles have been read, unless "players.xml" could not
    // be read: before that (a loading job that failed or was stopped earlier)
    // a save would write an empty or half list over them, and over a file
    // that could not be read nothing is ever saved.
    bool playersLoaded = false;
    // The file whose loading failed when init returned false ("" when the
    // load was stopped or nothing is known).
    std::string loadFailure;
    // Set when init has loaded everything; only then does the exit save.
    bool initialised = false;
    // A failed save is told once; a save that works again ends that.
    bool saveFailureTold = false;
    // What the level shows around the board.
    gcBoardView boardView;
    gcControlSet controls;

private:
    class PlayerLink;
    class PackLink;
    class PacksLink;
    using TrophyTest =
        std::function<void(const std::string& trophy, const KEV::KS_TROPHY_CONDITION& value)>;

    // The trophy tests a won level and a change of player share, in order.
    void forEachTrophyTest(gcPlayer* profile, const TrophyTest& test);
    // The player whose volumes apply: the current one, else the default one.
    const gcPlayer& volumePlayer() const;
    void refreshLoadedWindows();
    void applyPurchaseEffect(const std::string& name, gcPlayer& profile);
    // A store item bought for the current player's money: what a completed
    // purchase of it grants, then its price off the money, then the save.
    // False without the item or the money for it.
    bool buyWithMoney(const std::string& item);
    // Unlocks every main pack sold as that shop item (its "inapp").
    void unlockPacksSoldAs(const std::string& item);
    static void refillHearts(gcPlayer& profile);
    bool boughtInApp() const;
    // The display (cursor, window mode) is touched from the main thread only.
    bool onMainThread() const;

    std::unique_ptr<PlayerLink> m_playerLink;
    std::unique_ptr<PacksLink> m_packsLink;
    std::thread::id m_mainThread;
    std::vector<std::string> m_windowsToPreload;
};
