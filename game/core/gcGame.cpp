#include "game/core/gcGame.h"

#include <algorithm>
#include <iterator>
#include <random>

#include <pugixml.hpp>

#include "engine/core/Convert.h"
#include "engine/core/DrawableSupport.h"
#include "engine/base/FrameTime.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCThreads.h"
#include "engine/core/Utilities.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KCStoreItem.h"
#include "engine/base/KCInput.h"
#include "engine/platform/KCMainWindow.h"
#include "engine/base/KCMessageBox.h"
#include "engine/platform/KCSoundData.h"
#include "game/core/gcGameData.h"
#include "game/core/gcGameState.h"
#include "game/play/gcBoardAnimators.h"
#include "game/play/gcBot_Message.h"

namespace {

gcGame*& liveGame()
{
    static gcGame* game = nullptr;
    return game;
}

// The scene windows come in pairs: the title strip and the scene itself.
const std::pair<const char*, const char*> kScenePairs[] = {
    {"Pack_Title", "Packs"},
    {"Level_Title", "Levels"},
    {"Tutorial_Title", "Tutorial"},
    {"Trophy_Title", "Trophy"},
};

// The windows the game keeps loaded from start to exit; the title windows
// exist only on the platforms that show a title.
const char* const kTitleWindows[] = {"Title", "Title_Top"};
const char* const kMainWindows[] = {"Options", "Confirm_Exit", "Players", "Packs",
                                    "Sidebar",  "Trophy",       "Levels"};
// The hearts, coins and stars stand beside every menu scene.
const char* const kBarWindows[] = {"Tokka", "Stars", "Heart"};

const char* const kArchivePassword = "QxquygohaLjUrmhkxy";
const char* const kAllTrophies = "achievements_txt_alltrophies_name";

enum : int32_t {
    kEventPlayerProperty = 28,
    kAdKindInGame = 0,
    kAdKindInterstitial = 2,
};

// A named document with a reference taken; a file the game cannot run
// without ends the process through the load-error box under `errorName`.
pugi::xml_document* requireXml(const std::string& name, const std::string& errorName)
{
    pugi::xml_document* document = KEV::drawable::acquireXml(name);
    if (!document)
        showLoadError(errorName);
    return document;
}

void setSystemCursorVisible(bool visible)
{
    if (g_mainWindow)
        g_mainWindow->setCursorVisible(visible);
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void playerPropertyChanged(void* game, const std::string& key, KCProperty& property)
{
    static_cast<gcGame*>(game)->onPlayerProperty(key, property);
}

} // namespace

// ---- the narrow sides the level play sees ------------------------------------------

class gcGame::PlayerLink : public gcIPlayer {
public:
    gcPlayer* player = nullptr;

    int32_t getItemCount(const std::string& item) const override { return player->getItemCount(item); }
    void addStatistic(const std::string& name, int32_t delta) override
    {
        player->statistics.add(name, delta);
    }
    void resetStatistic(const std::string& name) override { player->statistics.reset(name); }
    float statistic(const std::string& name) const override
    {
        return player->statistics.getFloat(name);
    }
    void setStatistic(const std::string& name, float value) override
    {
        player->statistics.setFloat(name, value);
    }
    int32_t hearts() const override { return player->health.count; }
    float musicVolume() const override { return player->musicVolume; }
};

class gcGame::PackLink : public gcIPack {
public:
    explicit PackLink(KCPack* pack) : m_pack(pack) {}
    int32_t kind() const override { return m_pack->kind; }
    KCPropertyMap& properties() override { return m_pack->properties; }
    KCPropertyMap* firstLevel() override
    {
        KCLevel* level = m_pack->firstLevel();
        return level == &emptyLevel() ? nullptr : &level->properties;
    }
    int32_t getStars() const override { return m_pack->getStars(); }
    bool tryOpen(int32_t stars) override { return m_pack->tryOpen(stars); }

private:
    KCPack* m_pack;
};

class gcGame::PacksLink : public gcIPacks {
public:
    explicit PacksLink(KCPacks& packs) : m_packs(packs) {}

    KCPropertyMap* currentLevel() override
    {
        KCPack* pack = realPack(m_packs.currentPack);
        if (!pack || !pack->currentLevel || pack->currentLevel == &emptyLevel())
            return nullptr;
        return &pack->currentLevel->properties;
    }
    gcIPack* currentPack() override { return link(realPack(m_packs.currentPack)); }
    KCPropertyMap* nextLevel() override
    {
        KCPack* pack = realPack(m_packs.currentPack);
        KCLevel* next = pack ? pack->nextLevel() : nullptr;
        return !next || next == &emptyLevel() ? nullptr : &next->properties;
    }
    gcIPack* nextPack() override
    {
        return realPack(m_packs.currentPack) ? link(realPack(m_packs.nextPack())) : nullptr;
    }
    std::vector<gcIPack*> findGroup(int32_t kind) override
    {
        std::vector<gcIPack*> group;
        for (KCPack& pack : m_packs.findGroup(kind))
            group.push_back(link(&pack));
        return group;
    }

private:
    static KCPack* realPack(KCPack* pack) { return pack == &emptyPack() ? nullptr : pack; }
    gcIPack* link(KCPack* pack)
    {
        if (!pack)
            return nullptr;
        std::unique_ptr<PackLink>& held = m_links[pack];
        if (!held)
            held = std::make_unique<PackLink>(pack);
        return held.get();
    }

    KCPacks& m_packs;
    // Pack records live in deques that only grow while the game runs.
    std::map<KCPack*, std::unique_ptr<PackLink>> m_links;
};

// ---- construction -------------------------------------------------------------------

gcGame::TutorialLoader gcGame::tutorialLoader = nullptr;
gcGame::WindowTypes gcGame::windowTypes = nullptr;

namespace {

gcControlLinks controlLinks(gcGameData& data)
{
    gcControlLinks links;
    gcGameState& state = *data.state;
    links.hub = state.events;
    links.useSoundManager(&state.soundManager);
    links.windows = &state.windowManager;
    links.localisation = &state.localization;
    return links;
}

} // namespace

gcGame::gcGame(gcGameData& data)
    : m_data(data),
      gameplay(this, data.state->events),
      boardView(&gameplay.layout, data.state->events),
      controls(controlLinks(data)),
      m_playerLink(std::make_unique<PlayerLink>()),
      m_packsLink(std::make_unique<PacksLink>(data.state->packs)),
      m_mainThread(std::this_thread::get_id())
{
    state = data.state.get();
    fonts = &state->fonts;
    localization = &state->localization;

    listen(0, KEV::makeCallback<&gcGame::toggleSounds>(this));
    listen(1, KEV::makeCallback<&gcGame::toggleMusic>(this));
    listen(2, KEV::makeCallback<&gcGame::toggleFullscreen>(this));
    listen(3, KEV::makeCallback<&gcGame::applyCursorSetting>(this));
    state->events->add(this);

    gcSetGameCommandHandler([this](const std::string& text) { onCommand(text); });
    liveGame() = this;
}

gcGame::~gcGame()
{
    // The services outlive the game: none may call into it afterwards.
    KCStoreConfig& store = KCStoreConfig::instance();
    if (store.delegate() == this)
        store.setDelegate(nullptr);
    KCAdRegistry& ads = KCAdRegistry::instance();
    if (ads.delegate() == this)
        ads.setDelegate(nullptr);
    if (state->playerManager.delegate() == this)
        state->playerManager.setDelegate(nullptr);
    for (const auto& each : state->playerManager.players())
        if (auto* profile = dynamic_cast<gcPlayer*>(each.get()))
            if (profile->statistics.listenerArg() == this)
                profile->statistics.setListener(nullptr, nullptr);
    state->events->remove(this);

    if (liveGame() == this) {
        gcSetGameCommandHandler(nullptr);
        liveGame() = nullptr;
    }
    // The board view and the controls go before the gameplay that uses them.
    gameplay.boardView = nullptr;
    gameplay.controls = nullptr;
}

gcGame* gcGame::instance() { return liveGame(); }

std::unique_ptr<gcIGameObject> gcGame::create(gcGameData& data)
{
    return std::make_unique<gcGame>(data);
}

// ---- reach --------------------------------------------------------------------------

KCPacks& gcGame::allPacks() const { return state->packs; }

gcPlayer* gcGame::player() const
{
    return dynamic_cast<gcPlayer*>(state->playerManager.current());
}

int32_t gcGame::platformCode() const { return m_data.platformCode(); }

bool gcGame::onMainThread() const { return std::this_thread::get_id() == m_mainThread; }

gcIPlayer* gcGame::currentPlayer()
{
    m_playerLink->player = player();
    return m_playerLink->player ? m_playerLink.get() : nullptr;
}

gcIPacks* gcGame::packs() { return m_packsLink.get(); }

const KCPropertyMap& gcGame::editionSettings() const { return m_data.editionSettings; }

KCWindowManager* gcGame::windowManager() { return &state->windowManager; }

KCSoundManager* gcGame::soundManager() { return &state->soundManager; }

// ---- start-up -----------------------------------------------------------------------

bool gcGame::init()
{
    const KCPropertyMap& edition = m_data.editionSettings;
    loadFailure.clear();
    // A failed step names the file at fault; the loading job reports it.
    auto fail = [this](const std::string& name) {
        loadFailure = name;
        return false;
    };
    // The game's own window types are known before anything loads a window:
    // the tutorial's steps below, then the window list.
    if (windowTypes)
        windowTypes(state->windowManager);

    // Default player.
    const std::string playerFile = edition.getString("player");
    pugi::xml_document* playerDocument = requireXml(playerFile, playerFile);
    defaultPlayer.loadXml(playerDocument->document_element());
    KEV::drawable::releaseXml(playerDocument);

    // Packs.
    if (!state->packs.load(localization, edition.getString("pack_item")))
        return fail(edition.getString("pack_item"));
    if (threadStopRequested())
        return false;

    // Sounds.
    const char* const soundFile = "data/share/main/other sound.xml";
    pugi::xml_document* sounds = requireXml(soundFile, soundFile);
    state->soundManager.loadGroup(sounds->child("sound"));
    for (const char* group : {"music", "sounds"})
        if (KCSoundGroup* found = state->soundManager.findGroup(group))
            state->soundManager.acquireData(found->sounds);
    KEV::drawable::releaseXml(sounds);

    // Trophies.
    state->trophies.setEventList(state->events);
    if (!state->trophies.load(edition.getString("trophies")))
        return fail(edition.getString("trophies"));

    // Fonts.
    if (!state->fonts.load("data/share/font fonts.xml"))
        return fail("data/share/font fonts.xml");
    if (threadStopRequested())
        return false;

    // Players. Only a list read whole, or a new one, may be saved: never a
    // half-read one, nor over a file that could not be read.
    state->playerManager.setDelegate(this);
    const gcPlayersFile players = readPlayersFile(state->playerManager, m_data.userFolder());
    if (players == gcPlayersFile::Stopped)
        return false;
    playersLoaded = players != gcPlayersFile::Unreadable;

    healthNotification = localization->get("m_notification_health");

    // Store.
    const std::string inapp = edition.getString("inapp");
    if (!inapp.empty()) {
        pugi::xml_document* storeDocument = requireXml(inapp, inapp);
        KCStoreConfig& store = KCStoreConfig::instance();
        store.setDelegate(this);
        store.load(storeDocument->document_element(), KCStoreConfig::DEFAULT_APP_KEY,
                   g_mainWindow ? static_cast<void*>(g_mainWindow->handle()) : nullptr);
        KEV::drawable::releaseXml(storeDocument);
    }

    // Advertising.
    const std::string ad = edition.getString("ad");
    if (!ad.empty()) {
        pugi::xml_document* adDocument = requireXml(ad, ad);
        KCAdRegistry& ads = KCAdRegistry::instance();
        ads.setDelegate(this);
        ads.load(adDocument->child("ad"));
        KEV::drawable::releaseXml(adDocument);
        sendAdProviderText();
    }

    // Tutorial.
    if (tutorialLoader)
        tutorialController = tutorialLoader(state->packs, state->windowManager,
                                            edition.getString("tutorial_postfix"));

    // Store items.
    const std::string store = edition.getString("store");
    pugi::xml_document* storeItems = requireXml(store, store);
    state->storeItems.load(storeItems->document_element());
    KEV::drawable::releaseXml(storeItems);

    // Leaderboards.
    const std::string leaderboard = edition.getString("leaderboard");
    if (!leaderboard.empty())
        state->leaderboards.load(leaderboard);

    // Cursor.
    if (!m_data.checkPlatform()) {
        if (!loadSpriteFile("data/share/main/other gCursor.xml", cursor))
            return fail("data/share/main/other gCursor.xml");
        cursor->acquireTexture();
    }
    if (threadStopRequested())
        return false;

    // Windows.
    if (!state->windowManager.loadList(edition.getString("scenes")))
        return threadStopRequested() ? false : fail(edition.getString("scenes"));

    if (!loadPurchases())
        return fail("data data.xml");

    // Gameplay. The board's commands start the cell effects and scripted
    // strokes through these builders; the fonts come before the effects,
    // whose stroke counter and bonus text name theirs.
    gcRegisterBoardAnimators();
    const KCPropertyMap& documents = m_data.gameplaySettings;
    gameplay.setFonts(fonts);
    gameplay.setStrings(localization);
    gameplay.loadSettings(documents);
    gameplay.loadEffects(documents);
    boardView.setFonts(fonts);
    boardView.setDocument(documents.getString("ambient"));
    gameplay.setBoardView(&boardView);
    gameplay.setControls(&controls);
    controls.load(documents);
    initialised = true;
    return true;
}

bool gcGame::loadPurchases()
{
    if (m_data.editionSettings.getString("inapp").empty())
        return true;
    pugi::xml_document* document = KEV::drawable::acquireXml("data data.xml");
    if (!document)
        return false;
    pugi::xml_node purchase = document->document_element().child("purchase");
    if (!purchase) {
        KEV::drawable::releaseXml(document);
        return false;
    }
    purchaseAnimation = std::make_unique<KEV::G_ANIMATION>(purchase.child("animation"));
    purchaseBackground = std::make_unique<KEV::G_SPRITE>(purchase.child("background"));
    purchaseAnimation->acquireTexture();
    purchaseBackground->acquireTexture();
    KEV::drawable::releaseXml(document);
    return true;
}

bool gcGame::preloadWindows()
{
    KCWindowManager& windows = state->windowManager;
    for (const auto& window : windows.allWindows())
        if (window->loaded && !window->effectRunning)
            window->unloadNow();
    if (g_resourceManager)
        g_resourceManager->releaseUnused();

    auto acquire = [&windows](const char* name) {
        if (threadStopRequested())
            return;
        if (KCWindow* window = windows.find(name))
            window->loadResources();
    };
    // The title is the first screen; the windows behind it follow on the
    // main thread once it shows (preloadNextWindow). Where the packs are the
    // first screen, every window is loaded here.
    m_windowsToPreload.clear();
    if (!m_data.checkPlatform()) {
        for (const char* name : kTitleWindows)
            acquire(name);
        m_windowsToPreload.assign(std::begin(kMainWindows), std::end(kMainWindows));
        m_windowsToPreload.insert(m_windowsToPreload.end(), std::begin(kBarWindows), std::end(kBarWindows));
        return true;
    }
    for (const char* name : kMainWindows)
        acquire(name);
    for (const char* name : kBarWindows)
        acquire(name);
    return true;
}

bool gcGame::preloadNextWindow()
{
    while (!m_windowsToPreload.empty()) {
        const std::string name = m_windowsToPreload.front();
        m_windowsToPreload.erase(m_windowsToPreload.begin());
        // A window opened meanwhile took its resources then.
        KCWindow* window = state->windowManager.find(name);
        if (window && !window->loaded) {
            window->loadResources();
            return true;
        }
    }
    return false;
}

// ---- every frame --------------------------------------------------------------------

void gcGame::update()
{
    preloadNextWindow();
    if (player())
        if (KEV::KC_IGP_WRAPPER_I* backend = KCStoreConfig::instance().backend())
            backend->update();

    if (purchaseShown) {
        if (purchaseAnimation)
            purchaseAnimation->update();
        return;
    }

    gameplay.update();
    state->windowManager.update();
    if (gcPlayer* profile = player()) {
        gcHealth& health = profile->health;
        if (health.increment) {
            health.countdown -= g_frameDt.load();
            if (health.countdown <= 0.0)
                health.addLife();
        }
    }
    state->events->dispatchQueued();
}

void gcGame::draw()
{
    if (gameplay.isRunning())
        gameplay.draw();
    state->windowManager.draw();
    if (purchaseShown) {
        if (purchaseBackground)
            purchaseBackground->draw();
        if (purchaseAnimation)
            purchaseAnimation->draw();
    }
    if (platformCode() <= 1 && softwareCursor && cursor && g_input) {
        if (KEV::KS_TRANSFORM3_AUTO* t = cursor->transform) {
            t->position[0] = static_cast<float>(g_input->mouse.x);
            t->position[1] = static_cast<float>(g_input->mouse.y);
            t->scale[0] = t->scale[1] = t->scale[2] = 1.0f;
        }
        cursor->draw();
    }
}

void gcGame::onKeyDown(int32_t key)
{
    if (purchaseShown)
        return;
    state->windowManager.onKeyDown(key);
    gameplay.onMouseDown(key);
}

void gcGame::onKeyUp(int32_t key)
{
    if (purchaseShown)
        return;
    state->windowManager.onKeyUp(key);
    if (gameplay.isRunning() && !gameplay.isPaused() && !gameplay.ended)
        gameplay.onMouseUp(key);
}

void gcGame::onMouseMove()
{
    if (purchaseShown)
        return;
    state->windowManager.onMouseMove();
    gameplay.onMouseMove();
}

// ---- commands -----------------------------------------------------------------------

void gcGame::onCommand(const std::string& text)
{
    if (text.empty())
        return;
    std::vector<std::string> words = splitByString(text, "::");
    if (words.empty())
        return;
    const std::string target = words.front();
    words.erase(words.begin());
    if (target == "gameplay") {
        // The shop's pack offer bought for coins arrives as a purchase
        // command, as the store's completed purchase arrives through
        // applyPurchase: either opens the packs it sells.
        if (words.size() >= 2 && words[0] == "buy" && words[1] == "pack")
            unlockPacksSoldAs(words[1]);
        gameplay.onCommand(std::move(words));
    }
    else if (target == "windows")
        onWindowsCommand(words);
    else if (target == "focus_lost")
        showAd("focus_lost");
}

void gcGame::onWindowsCommand(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return;
    KCWindowManager& windows = state->windowManager;
    if (words[0] == "open") {
        windows.open(words[1], 0);
    } else if (words[0] == "close") {
        if (KCWindow* window = windows.findShown(words[1]))
            window->hide(false);
    }
}

// ---- scenes -------------------------------------------------------------------------

void gcGame::closeScenesExcept(const std::string& scene)
{
    KCWindowManager& windows = state->windowManager;
    for (const auto& [title, body] : kScenePairs) {
        if (scene == body)
            continue;
        for (const char* name : {title, body})
            if (KCWindow* window = windows.findShown(name))
                window->hide(false);
    }
}

void gcGame::leaveGameplay()
{
    if (gameplay.isRunning()) {
        onCommand("gameplay::close");
        gameplay.releaseLevel();
    }
    showLeaveAd();
    KCWindowManager& windows = state->windowManager;
    windows.open("Back", 1);
    windows.open("Sidebar", 1);
    // A bar whose pictures a level start let go is taken up again by the
    // open: the player must always see the hearts that play spends.
    for (const char* name : kBarWindows)
        if (windows.find(name))
            windows.open(name, 1);
}

void gcGame::showPacks()
{
    showAd("start_game");
    closeScenesExcept("Packs");
    leaveGameplay();
    state->windowManager.open("Pack_Title", 1);
    state->windowManager.open("Packs", 1);
}

void gcGame::showLevels(int32_t argument)
{
    closeScenesExcept("Levels");
    leaveGameplay();
    state->windowManager.open("Level_Title", argument);
    state->windowManager.open("Levels", argument);
}

void gcGame::showTrophies()
{
    closeScenesExcept("Trophy");
    leaveGameplay();
    state->windowManager.open("Trophy", 0);
}

void gcGame::showTutorial()
{
    closeScenesExcept("Tutorial");
    leaveGameplay();
    state->windowManager.open("Tutorial", 0);
}

namespace {

void hideAtOnce(KCWindowManager& windows, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (KCWindow* window = windows.findShown(name))
            window->hide(true);
}

} // namespace

void gcGame::hideGameWindows()
{
    hideAtOnce(state->windowManager, {"Back", "Tokka", "Stars", "Heart", "Sidebar"});
}

void gcGame::hideLevelWindows()
{
    hideAtOnce(state->windowManager,
               {"Back", "Level_Title", "Levels", "Tokka", "Stars", "Heart", "Sidebar"});
}

// ---- levels -------------------------------------------------------------------------

bool gcGame::startLevel(const std::string& levelName)
{
    KCPacks& packSet = state->packs;
    packSet.selectLevel(levelName);
    KCPack* pack = packSet.currentPack;
    KCLevel* level = pack ? pack->currentLevel : nullptr;
    if (!pack || pack == &emptyPack() || !level || level == &emptyLevel())
        return false;
    if (!gameplay.startLevel(level->properties.getString("path")) || !gameplay.isRunning())
        return false;
    gameplay.resetState();

    const KCPropertyMap& edition = m_data.editionSettings;
    if (edition.getInt("gameplay_ad") == 0)
        resetAdProviders();

    KCWindowManager& windows = state->windowManager;
    windows.clearQueue();

    // The first main level offers the tutorial to a player who never played
    // it nor left it for the game.
    const gcPlayer* profile = player();
    if (pack->kind != KCPack::KIND_TUTORIAL && !(profile && profile->passedTutorial)) {
        KCPacks::Group& main = packSet.findGroup(KCPack::KIND_MAIN);
        const bool firstMainLevel =
            !main.empty() && pack == &main.front() && level == pack->firstLevel();
        bool tutorialUntouched = true;
        for (KCPack& tutorialPack : packSet.findGroup(KCPack::KIND_TUTORIAL))
            if (tutorialPack.progress() != 0.0f)
                tutorialUntouched = false;
        KCWindow* question = windows.find("GP_Tutorial_Question");
        if (firstMainLevel && tutorialUntouched && question) {
            onCommand("gameplay::pause");
            windows.openConfirm("GP_Tutorial_Question", this, &gcGame::onTutorialAnswer);
            return true;
        }
    }

    if (pack->kind == KCPack::KIND_TUTORIAL) {
        if (tutorialController)
            tutorialController->showStep(level->properties.getString("name"), 0);
    } else if (windows.find("GP_Start")) {
        windows.enqueue("GP_Start");
    }
    state->soundManager.play("levelshow");
    return true;
}

void gcGame::onTutorialAnswer(void* context, int32_t answer)
{
    auto* game = static_cast<gcGame*>(context);
    if (answer == 1) {
        game->showTutorial();
        return;
    }
    if (game->state->windowManager.find("GP_Start"))
        game->state->windowManager.enqueue("GP_Start");
    game->state->soundManager.play("levelshow");
}

void gcGame::markTutorialPassed()
{
    if (gcPlayer* profile = player())
        profile->passedTutorial = true;
}

// ---- players and hearts ------------------------------------------------------------

gcPlayer* gcGame::addPlayer(const std::wstring& name)
{
    KCPlayerManager& manager = state->playerManager;
    if (manager.find(name))
        return nullptr;
    auto made = std::make_unique<gcPlayer>(defaultPlayer);
    made->name = name;
    auto* added = static_cast<gcPlayer*>(manager.add(std::move(made)));
    if (manager.players().size() == 1)
        manager.setCurrent(added);
    return added;
}

void gcGame::loseHeart()
{
    gcPlayer* profile = player();
    if (m_data.editionSettings.getInt("heart") == 0 || !profile)
        return;
    KCPack* pack = state->packs.currentPack;
    if (pack && pack->kind == KCPack::KIND_TUTORIAL)
        return;
    if (profile->health.loseLife())
        save();
}

// ---- trophies -----------------------------------------------------------------------

bool gcGame::checkTrophy(const std::string& trophy, const std::string& valueName, int32_t value)
{
    return state->trophies.check(trophy, KEV::KS_TROPHY_CONDITION::value(valueName, value));
}

void gcGame::awardTrophy(const std::string& name)
{
    KEV::G_TROPHY* trophy = state->trophies.find(name);
    if (!trophy)
        return;
    if (gcPlayer* profile = player())
        profile->statistics.add("money", trophy->bonus);
    reportScores();
    KCWindowManager& windows = state->windowManager;
    if (KCWindow* window = windows.find("Trophy_Get")) {
        if (auto* announcer = dynamic_cast<gcITrophyAnnouncer*>(window))
            announcer->addTrophy(trophy);
        windows.enqueue("Trophy_Get");
    }
    KEV::G_TROPHY* all = state->trophies.find(kAllTrophies);
    if (all && !all->earned &&
        state->trophies.check(kAllTrophies,
                              KEV::KS_TROPHY_CONDITION::value("all_trophies",
                                                              checkAllTrophies() ? 1 : 0)))
        awardTrophy(kAllTrophies);
}

bool gcGame::checkAllTrophies() const
{
    for (const auto& trophy : state->trophies.trophies())
        if (trophy->name != kAllTrophies && !trophy->earned)
            return false;
    return true;
}

namespace {

// The statistic tests shared by a won level and a change of player.
struct StatisticTest {
    const char* trophy;
    const char* statistic;
};
const StatisticTest kStatisticTests[] = {
    {"achievements_txt_hints01_no_name", "without_hint_in_row_max"},
    {"achievements_txt_noerrors01_name", "without_error_in_row_max"},
    {"achievements_txt_intime01_name", "level_time_min"},
};
const char* const kStarTrophies[] = {"achievements_txt_stars01_name",
                                     "achievements_txt_stars02_name",
                                     "achievements_txt_stars03_name"};
const char* const kMoneyTrophies[] = {"achievements_txt_currency01_name",
                                      "achievements_txt_currency02_name",
                                      "achievements_txt_currency03_name"};

bool tutorialDone(KCPacks& packs)
{
    for (KCPack& pack : packs.findGroup(KCPack::KIND_TUTORIAL))
        if (pack.progress() < 1.0f)
            return false;
    return true;
}

} // namespace

void gcGame::forEachTrophyTest(gcPlayer* profile, const TrophyTest& test)
{
    using Value = KEV::KS_TROPHY_CONDITION;
    KCPacks& packSet = state->packs;
    if (tutorialDone(packSet))
        test("achievements_txt_training01_name", Value::value("passed_tutorial", 1));
    for (KCPack& pack : packSet.findGroup(KCPack::KIND_MAIN))
        test("achievements_txt_" + pack.properties.getString("name") + "_name",
             Value::value("progress", pack.progress()));
    const gcStatistics* stats = profile ? &profile->statistics : nullptr;
    for (const StatisticTest& each : kStatisticTests)
        if (stats && stats->find(each.statistic))
            test(each.trophy, Value::value(each.statistic, stats->getFloat(each.statistic)));
    const int32_t threeStars = packSet.countThreeStarLevels();
    for (const char* trophy : kStarTrophies)
        test(trophy, Value::value("three_star_levels", threeStars));
    if (stats)
        for (const char* trophy : kMoneyTrophies)
            test(trophy, Value::value("money_max", stats->getInt("money_max")));
}

void gcGame::checkLevelTrophies()
{
    gcPlayer* profile = player();
    KCTrophyList& trophies = state->trophies;
    const bool tutorialFinished = tutorialDone(state->packs);
    forEachTrophyTest(profile, [&](const std::string& name, const KEV::KS_TROPHY_CONDITION& value) {
        if (trophies.check(name, value))
            awardTrophy(name);
    });
    if (tutorialFinished && profile)
        profile->passedTutorial = true;
    reportScores();
}

void gcGame::checkAchievements(gcPlayer* profile)
{
    for (const auto& trophy : state->trophies.trophies())
        trophy->earned = false;
    auto test = [this](const std::string& name, const KEV::KS_TROPHY_CONDITION& value) {
        if (KEV::G_TROPHY* trophy = state->trophies.find(name))
            trophy->checkConditions(value);
    };
    forEachTrophyTest(profile, test);
    using Value = KEV::KS_TROPHY_CONDITION;
    if (profile) {
        test("achievements_txt_hints01_name",
             Value::value("hint_use", profile->statistics.getInt("hint_use")));
        test("achievements_txt_lives01_buy_name",
             Value::value("life", profile->getItemCount("life")));
    }
    test(kAllTrophies, Value::value("all_trophies", checkAllTrophies() ? 1 : 0));
}

void gcGame::reportScores()
{
    // No leaderboard service exists to receive the scores.
}

KCStoreItem* gcGame::findStoreItem(const std::string& name)
{
    gcPlayer* profile = player();
    if (!profile)
        return nullptr;
    // An offer of packs is over once none of the packs it sells is locked
    // (bought, or opened by stars): the shop has nothing left to sell there.
    bool sellsPacks = false, sellsLockedPack = false;
    if (state->packs.loaded)
        for (const KCPack& pack : state->packs.findGroup(KCPack::KIND_MAIN))
            if (pack.properties.getString("inapp") == name) {
                sellsPacks = true;
                sellsLockedPack = sellsLockedPack || pack.properties.getBool("is_lock");
            }
    if (sellsPacks && !sellsLockedPack)
        return nullptr;
    return state->storeItems.find(name, profile->getItemCount(name));
}

// ---- saving and exit ----------------------------------------------------------------

void gcGame::save()
{
    const std::string folder = m_data.userFolder();
    if (gcPlayer* profile = player())
        state->packs.saveProgress(profile);
    std::string error;
    bool saved = true;
    if (folder.empty()) {
        saved = false;
        error = "there is no folder to save in (no home folder is known: neither XDG_DATA_HOME nor HOME "
                "is set and the user has none, or the configuration names no folder inside it)";
    } else {
        if (playersLoaded)
            saved = state->playerManager.save(folder, &error);
        std::string settingsError;
        if (!m_data.saveSettings(&settingsError) && saved) {
            saved = false;
            error = settingsError;
        }
    }
    // Progress that is not saved is lost when the game ends: the player
    // hears of it, once, and every later save point tries again.
    if (saved) {
        saveFailureTold = false;
    } else if (!saveFailureTold) {
        saveFailureTold = true;
        showMessageBox("Saving", "The progress could not be saved: " + error +
                                     ". The game keeps trying at every save.");
    }
}

void gcGame::shutdown()
{
    const bool titlePlatform = !m_data.checkPlatform();
    if (titlePlatform && cursor)
        cursor->releaseTexture();

    gameplay.stopLevel();
    gameplay.releaseLevel();
    KCWindowManager& windows = state->windowManager;
    if (titlePlatform)
        for (const char* name : kTitleWindows)
            windows.unload(name);
    for (const char* name : kMainWindows)
        windows.unload(name);
    for (const char* name : kBarWindows)
        windows.unload(name);

    for (const auto& window : windows.allWindows()) {
        if (!window->loaded)
            continue;
        window->unloadNow();
        if (g_resourceManager)
            g_resourceManager->releaseUnused();
    }
    if (g_resourceManager)
        g_resourceManager->releaseUnused();
    state->fonts.release();

    if (!m_data.editionSettings.getString("inapp").empty()) {
        if (purchaseBackground)
            purchaseBackground->releaseTexture();
        if (purchaseAnimation)
            purchaseAnimation->releaseTexture();
    }

    // Sources and buffers go while the data still exists.
    KCSoundManager& sounds = state->soundManager;
    for (const char* name : {"music", "sounds"}) {
        KCSoundGroup* group = sounds.findGroup(name);
        if (!group)
            continue;
        for (auto& [key, sound] : group->sounds)
            if (sound->data) {
                sound->data->stop();
                sound->data->free();
            }
        sounds.releaseData(group->sounds);
    }

    // A game whose loading failed or was stopped has nothing of the
    // player's to save, and only part of what a save writes.
    if (initialised)
        save();
}

// ---- option events ------------------------------------------------------------------

const gcPlayer& gcGame::volumePlayer() const
{
    const gcPlayer* profile = player();
    return profile ? *profile : defaultPlayer;
}

void gcGame::toggleSounds()
{
    state->soundManager.setGroupVolume("sounds", volumePlayer().soundVolume);
}

void gcGame::toggleMusic()
{
    state->soundManager.setGroupVolume("music", volumePlayer().musicVolume);
}

void gcGame::toggleFullscreen() { m_data.applyFullscreen(); }

void gcGame::applyCursorSetting()
{
    if (platformCode() > 1)
        return;
    gcPlayer* profile = player();
    const bool systemCursor = profile && !profile->gameCursor;
    setSystemCursorVisible(systemCursor);
    softwareCursor = !systemCursor;
}

// ---- store backend ------------------------------------------------------------------

void gcGame::openShop(KCStoreConfig*)
{
    if (KCWindow* shop = state->windowManager.find("Shop"); shop && shop->loaded)
        shop->refresh();
}

void gcGame::onPurchaseStarted()
{
    purchaseShown = true;
    if (purchaseAnimation) {
        purchaseAnimation->setFrame(purchaseAnimation->reverese ? 0 : purchaseAnimation->frameCount - 1);
        purchaseAnimation->playing = true;
    }
    purchaseCompleted = false;
}

void gcGame::onPurchaseFailed(const KCStoreProduct* product, int32_t flag)
{
    purchaseShown = false;
    if (purchaseAnimation)
        purchaseAnimation->playing = false;
    if (product && product->name == "second_chance" && flag == 0)
        gameplay.showSecondChance();
    if (!purchaseCompleted)
        state->windowManager.open("purchase_fail", 0);
}

void gcGame::refreshLoadedWindows()
{
    for (const auto& window : state->windowManager.allWindows())
        if (window->loaded)
            window->refresh();
}

void gcGame::onPurchaseSucceeded(const KCStoreProduct* product)
{
    lastPurchase = product;
    purchaseCompleted = true;
    KCWindowManager& windows = state->windowManager;
    if (KCWindow* success = windows.find("purchase_success")) {
        success->showBegunCallback.set(this, &gcGame::showPurchaseSuccess);
        windows.openConfirm("purchase_success", this, &gcGame::applyPurchase);
    }
    refreshLoadedWindows();
    if (gcPlayer* profile = player(); profile && !profile->inappBought) {
        profile->inappBought = true;
        resetAdProviders();
    }
    save();
}

void gcGame::showPurchaseSuccess(void* context)
{
    static_cast<gcGame*>(context)->state->soundManager.play("success_purchase_open");
}

void gcGame::refillHearts(gcPlayer& profile)
{
    profile.health.refill();
}

void gcGame::applyPurchase(void* context, int32_t)
{
    auto* game = static_cast<gcGame*>(context);
    const KCStoreProduct* product = game->lastPurchase;
    // Each completed purchase is applied once, whatever the window answers later.
    game->lastPurchase = nullptr;
    gcPlayer* profile = game->player();
    if (product && profile)
        game->applyPurchaseEffect(product->name, *profile);
    if (KCWindow* shop = game->state->windowManager.find("Shop"); shop && shop->loaded)
        shop->refresh();
    game->save();
}

void gcGame::applyPurchaseEffect(const std::string& name, gcPlayer& profile)
{
    if (name == "pack") {
        unlockPacksSoldAs(name);
    } else if (name == "life_refill") {
        refillHearts(profile);
    } else if (startsWith(name, "life")) {
        if (KCStoreItem* item = findStoreItem("life")) {
            if (item->getValue() >= 0)
                profile.items["life"] = item->getValue();
            refillHearts(profile);
            if (checkTrophy("achievements_txt_lives01_buy_name", "life", profile.getItemCount("life")))
                awardTrophy("achievements_txt_lives01_buy_name");
        }
    } else if (startsWith(name, "error")) {
        if (KCStoreItem* item = findStoreItem("error")) {
            if (item->getValue() >= 0)
                profile.items["error"] = item->getValue();
            onCommand("gameplay::buy::error");
        }
    } else if (name == "second_chance") {
        onCommand("gameplay::buy::secondchance");
        profile.health.addLife();
    }
}

void gcGame::unlockPacksSoldAs(const std::string& item)
{
    const bool unlockNow = m_data.editionSettings.getInt("unlock_pack_immediately") != 0;
    for (KCPack& pack : state->packs.findGroup(KCPack::KIND_MAIN)) {
        if (pack.properties.getString("inapp") != item)
            continue;
        pack.properties.setBool("is_lock", false);
        if (unlockNow) {
            pack.properties.setBool("is_open", true);
            if (KCLevel* first = pack.firstLevel(); first != &emptyLevel())
                first->properties.setBool("is_open", true);
        }
    }
    if (KCWindow* packsWindow = state->windowManager.find("Packs"))
        packsWindow->refresh();
}

bool gcGame::purchase(const std::string& item)
{
    // Without the store the shop sells for the player's money, and so does
    // the level: at once, as the shop would.
    if (m_data.editionSettings.getString("inapp").empty())
        return buyWithMoney(item);
    KCStoreConfig& store = KCStoreConfig::instance();
    const KCStoreProduct* product = store.findByName(item);
    if (!product || !store.backend())
        return false;
    return store.backend()->purchase(product->productId);
}

bool gcGame::buyWithMoney(const std::string& item)
{
    gcPlayer* profile = player();
    KCStoreItem* product = profile ? findStoreItem(item) : nullptr;
    if (!product)
        return false;
    const int32_t price = product->getInt("price");
    if (profile->statistics.getInt("money") < price)
        return false;
    applyPurchaseEffect(product->getString("name"), *profile);
    // The price comes off the money as it stands now: whatever the purchase
    // credited meanwhile is kept.
    profile->statistics.subtract("money", price);
    save();
    return true;
}

std::wstring gcGame::storeItemText(const std::string& item)
{
    if (const KCStoreProduct* product = KCStoreConfig::instance().findByName(item))
        if (!product->priceText.empty())
            return utf8ToWide(product->priceText);
    if (KCStoreItem* found = findStoreItem(item))
        return utf8ToWide(found->getString("price"));
    return {};
}

// ---- advertising ----------------------------------------------------------------------

namespace {

KIAdWrapper* provider(int32_t id) { return KCAdRegistry::instance().find(id); }

void addWhenRegistered(std::vector<int32_t>& list, std::initializer_list<int32_t> ids)
{
    for (int32_t id : ids)
        if (provider(id))
            list.push_back(id);
}

std::mt19937& adRandom()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Takes ids off the end until one has a registered provider.
KIAdWrapper* takeProvider(std::vector<int32_t>& list)
{
    while (!list.empty()) {
        const int32_t id = list.back();
        list.pop_back();
        if (KIAdWrapper* found = provider(id))
            return found;
    }
    return nullptr;
}

} // namespace

bool gcGame::boughtInApp() const
{
    const gcPlayer* profile = player();
    return profile && profile->inappBought;
}

void gcGame::onRewardMoney(int32_t amount, const std::string&)
{
    if (gcPlayer* profile = player()) {
        profile->statistics.add("money", amount);
        save();
    }
}

void gcGame::onAdMute(int32_t)
{
    resetAdProviders();
    m_data.muteSounds();
}

void gcGame::onAdEvent(int32_t) { resetAdProviders(); }

void gcGame::onAdClosed(int32_t id)
{
    gameplay.resume();
    if (KIAdWrapper* found = provider(id))
        found->close();
    showLeaveAd();
    sendAdProviderText();
    m_data.applyPlayerVolumes();
}

void gcGame::onAdAvailable(int32_t id, int32_t kind, const std::string&)
{
    KIAdWrapper* found = provider(id);
    if (!found)
        return;
    if (kind == kAdKindInterstitial) {
        if (!boughtInApp() || id == KCAdRegistry::AD_CHARTBOOST)
            found->prepareAd(kAdKindInterstitial, "");
    } else if (kind == kAdKindInGame) {
        if (boughtInApp())
            return;
        if (gameplay.isRunning() && m_data.editionSettings.getInt("gameplay_ad") == 0)
            return;
        found->prepareAd(kAdKindInGame, "");
    }
}

void gcGame::openOfferwall(int32_t id, const std::string&)
{
    if (KCWindow* window = state->windowManager.find("Offerwall"))
        if (auto* wall = dynamic_cast<gcIOfferwall*>(window))
            wall->addProvider(id);
}

void gcGame::resetAdProviders()
{
    for (int32_t id : {KCAdRegistry::AD_ADMOB, KCAdRegistry::AD_IAD})
        if (KIAdWrapper* found = provider(id))
            found->resetAd(kAdKindInGame, "");
}

void gcGame::showAd(const std::string& placement)
{
    if (!adsReady)
        return;
    if (placement == "start_game") {
        addWhenRegistered(adCandidates, {KCAdRegistry::AD_CHARTBOOST});
    } else if (m_data.editionSettings.getInt("free") != 0 && !boughtInApp() && adCandidates.empty()) {
        addWhenRegistered(adCandidates,
                          {KCAdRegistry::AD_CHARTBOOST, KCAdRegistry::AD_ADMOB, KCAdRegistry::AD_IAD_FS});
    }
    std::shuffle(adCandidates.begin(), adCandidates.end(), adRandom());
    if (KIAdWrapper* found = takeProvider(adCandidates))
        found->showAd(kAdKindInterstitial, placement);
}

void gcGame::showLeaveAd()
{
    if (boughtInApp())
        return;
    resetAdProviders();
    if (leaveAdCandidates.empty()) {
        addWhenRegistered(leaveAdCandidates, {KCAdRegistry::AD_ADMOB});
        std::shuffle(leaveAdCandidates.begin(), leaveAdCandidates.end(), adRandom());
        if (platformCode() == 2)
            leaveAdCandidates.push_back(KCAdRegistry::AD_IAD);
    }
    if (KIAdWrapper* found = takeProvider(leaveAdCandidates))
        found->showAd(kAdKindInGame, "");
}

void gcGame::sendAdProviderText()
{
    if (KIAdWrapper* found = provider(KCAdRegistry::AD_ADCOLONY))
        found->sendText("");
}

// ---- game centre and players ----------------------------------------------------------

void gcGame::onGameCenterReady()
{
    adsReady = true;
    showAd("start_game");
}

void gcGame::onPlayerChanged(KCPlayerManager*, KCPlayer* changed)
{
    auto* profile = dynamic_cast<gcPlayer*>(changed);
    if (!profile)
        return;
    // The display belongs to the main thread; at start-up the loading job
    // reads the players, and the start of the game sets the cursor then.
    if (platformCode() <= 1) {
        if (onMainThread())
            setSystemCursorVisible(!profile->gameCursor);
        softwareCursor = profile->gameCursor;
    }
    if (onMainThread())
        m_data.applyFullscreen();
    state->soundManager.setGroupVolume("music", profile->musicVolume);
    state->soundManager.setGroupVolume("sounds", profile->soundVolume);
    state->packs.loadProgress(profile);
    checkAchievements(profile);
    profile->statistics.setListener(this, &playerPropertyChanged);
    refreshLoadedWindows();
}

void gcGame::createDefaultPlayer(KCPlayerManager* manager)
{
    if (!manager)
        return;
    if (m_data.editionSettings.getInt("default_player") != 0 && manager->players().empty())
        addPlayer(L"player");
    if (manager->current())
        return;
    if (!m_data.checkPlatform()) {
        if (onMainThread())
            setSystemCursorVisible(!defaultPlayer.gameCursor);
        softwareCursor = defaultPlayer.gameCursor;
    }
    state->soundManager.setGroupVolume("music", defaultPlayer.musicVolume);
    state->soundManager.setGroupVolume("sounds", defaultPlayer.soundVolume);
}

void gcGame::onPlayerProperty(const std::string& key, const KCProperty& property)
{
    state->events->post<std::string, const KCProperty*>(kEventPlayerProperty, key, &property);
}
