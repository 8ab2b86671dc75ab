#include "game/core/gcGame.h"

#include <iterator>

#include <pugixml.hpp>

#include "engine/base/FrameTime.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCMessageBox.h"
#include "engine/base/KCRedraw.h"
#include "engine/base/KCThreads.h"
#include "engine/core/KCRenderer.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/LoadError.h"
#include "engine/core/TextSplit.h"
#include "engine/core/XmlReferences.h"
#include "engine/kit/KCPacks.h"
#include "game/core/gcGameData.h"
#include "game/core/gcGameState.h"
#include "game/core/gcGameWindows.h"
#include "game/play/gcBoardAnimators.h"
#include "game/play/gcEdition.h"
#include "game/play/gcBot_Message.h"

namespace {

// The game object whose command handler is in place: the last one made.
gcGame*& liveGame()
{
    static gcGame* game = nullptr;
    return game;
}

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

// ---- construction -------------------------------------------------------------------

gcGame::gcGame(gcGameData& data, gcGameScreens* screens)
    : m_data(data),
      m_state(*data.state),
      gameplay(this, data.state->events),
      boardView(&gameplay.layout, data.state->events),
      controls(controlLinks(data)),
      m_playerLink(data.state->playerManager),
      m_packsLink(data.state->packs),
      m_trophies(*data.state),
      m_players(data, m_trophies),
      m_advertising(data, gameplay, [this] { save(); }),
      m_store(data, gameplay, m_trophies, m_advertising, [this] { save(); },
              [this](const std::string& text) { onCommand(text); }),
      m_levelFlow(data, gameplay, m_advertising, m_packsLink,
                  [this](const std::string& text) { onCommand(text); }),
      m_screens(screens)
{
    gcSetGameCommandHandler([this](const std::string& text) { onCommand(text); });
    liveGame() = this;
}

gcGame::~gcGame()
{
    if (m_linkedToScreens)
        m_screens->link(nullptr);
    if (liveGame() == this) {
        gcSetGameCommandHandler(nullptr);
        liveGame() = nullptr;
    }
    // The board view and the controls go before the gameplay that uses them.
    gameplay.boardView = nullptr;
    gameplay.controls = nullptr;
}

std::unique_ptr<gcIGameObject> gcGame::create(gcGameData& data)
{
    return std::make_unique<gcGame>(data);
}

// ---- reach --------------------------------------------------------------------------

gcGameState& gcGame::gameState() const { return m_state; }

int32_t gcGame::platformCode() const { return m_data.platformCode(); }

gcIPlayer* gcGame::currentPlayer() { return m_playerLink.current(); }

gcIPacks* gcGame::packs() { return &m_packsLink; }

const KCPropertyMap& gcGame::editionSettings() const { return m_data.editionSettings; }

KCWindowManager* gcGame::windowManager() { return &m_state.windowManager; }

KCSoundManager* gcGame::soundManager() { return &m_state.soundManager; }

void gcGame::loseHeart()
{
    // The level the player lost is the one the level play was handed.
    if (m_players.loseHeart(m_data.editionSettings, gameplay.isTutorial()))
        save();
}

// ---- start-up -----------------------------------------------------------------------

bool gcGame::init()
{
    const KCPropertyMap& edition = m_data.editionSettings;
    gcGameState* state = &m_state;
    loadFailure.clear();
    // A failed step names the file at fault; the loading job reports it.
    auto fail = [this](const std::string& name) {
        loadFailure = name;
        return false;
    };
    // The game's own window types are known before anything loads a window:
    // the tutorial's steps below, then the window list.
    if (m_screens) {
        m_screens->registerWindowTypes(state->windowManager);
        m_screens->link(this);
        m_linkedToScreens = true;
    }

    // Default player.
    const std::string playerFile = edition.getString("player");
    pugi::xml_document* playerDocument = KEV::xml::requireXml(playerFile, playerFile);
    m_players.defaultPlayer.loadXml(playerDocument->document_element());
    KEV::xml::releaseXml(playerDocument);

    // Packs.
    if (!state->packs.load(&state->localization, edition.getString("pack_item")))
        return fail(edition.getString("pack_item"));
    if (threadStopRequested())
        return false;

    // Sounds.
    const char* const soundFile = "data/share/main/other sound.xml";
    pugi::xml_document* sounds = KEV::xml::requireXml(soundFile, soundFile);
    state->soundManager.loadGroup(sounds->child("sound"));
    for (const char* group : {"music", "sounds"})
        if (KCSoundGroup* found = state->soundManager.findGroup(group))
            state->soundManager.acquireData(found->sounds);
    KEV::xml::releaseXml(sounds);

    // Trophies.
    state->trophies.setEventList(state->events);
    if (!state->trophies.load(edition.getString("trophies")))
        return fail(edition.getString("trophies"));

    // Fonts.
    if (!state->fonts.load("data/share/font fonts.xml"))
        return fail("data/share/font fonts.xml");
    if (threadStopRequested())
        return false;

    healthNotification = state->localization.get("m_notification_health");

    // Store.
    if (gcSellsThroughStore(edition)) {
        const std::string inapp = edition.getString("inapp");
        pugi::xml_document* storeDocument = KEV::xml::requireXml(inapp, inapp);
        m_store.load(storeDocument->document_element());
        KEV::xml::releaseXml(storeDocument);
    }

    // Advertising.
    const std::string ad = edition.getString("ad");
    if (!ad.empty()) {
        pugi::xml_document* adDocument = KEV::xml::requireXml(ad, ad);
        m_advertising.load(adDocument->child("ad"));
        KEV::xml::releaseXml(adDocument);
        m_advertising.sendAdProviderText();
    }

    // Tutorial.
    if (m_screens)
        m_levelFlow.setTutorial(m_screens->loadTutorial(state->packs, state->windowManager,
                                                        edition.getString("tutorial_postfix"),
                                                        state->events, &m_levelFlow));

    // Store items.
    const std::string store = edition.getString("store");
    pugi::xml_document* storeItems = KEV::xml::requireXml(store, store);
    state->storeItems.load(storeItems->document_element());
    KEV::xml::releaseXml(storeItems);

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

    // Players, after the windows: a name read is held to what the name box
    // takes, its width included. Only a list read whole, or a new one, may
    // be saved: never a half-read one, nor over a file that could not be read.
    if (m_players.loadPlayers(m_data.userFolder()) == gcPlayersFile::Stopped)
        return false;

    if (!m_store.loadPurchases())
        return fail("data data.xml");

    // Gameplay. The board's commands start the cell effects and scripted
    // strokes through these builders; the fonts come before the effects,
    // whose stroke counter and bonus text name theirs.
    gameplay.process.setAnimators(gcBoardAnimators());
    const KCPropertyMap& documents = m_data.gameplaySettings;
    gameplay.setFonts(&state->fonts);
    gameplay.setStrings(&state->localization);
    gameplay.loadSettings(documents);
    gameplay.loadEffects(documents);
    boardView.setFonts(&state->fonts);
    boardView.setDocument(documents.getString("ambient"));
    gameplay.setBoardView(&boardView);
    gameplay.setControls(&controls);
    controls.load(documents);
    initialised = true;
    return true;
}

bool gcGame::preloadWindows()
{
    KCWindowManager& windows = m_state.windowManager;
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
        KCWindow* window = m_state.windowManager.find(name);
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
    if (m_store.update())
        return;

    gcGameState* state = &m_state;

    gameplay.update();
    state->windowManager.update();
    coverBoard();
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
    m_state.windowManager.draw();
    m_store.draw();
    drawOverlay();
}

bool gcGame::drawsCursor() const
{
    return platformCode() <= 1 && m_players.softwareCursor() && cursor && g_input;
}

void gcGame::drawOverlay()
{
    if (g_renderer)
        g_renderer->beginOverlay();
    if (drawsCursor()) {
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
    if (m_store.purchaseShown)
        return;
    m_state.windowManager.onKeyDown(key);
    coverBoard();
    gameplay.onMouseDown(key);
}

void gcGame::coverBoard()
{
    gameplay.setCovered(m_state.windowManager.modalShown());
}

void gcGame::onKeyUp(int32_t key)
{
    if (m_store.purchaseShown)
        return;
    m_state.windowManager.onKeyUp(key);
    if (gameplay.isRunning() && !gameplay.isPaused() && !gameplay.ended)
        gameplay.onMouseUp(key);
}

void gcGame::onMouseMove()
{
    // The cursor follows the pointer over whatever shows; only what answers
    // the pointer asks for the rest of the picture.
    if (drawsCursor())
        requestOverlayRedraw();
    if (m_store.purchaseShown)
        return;
    m_state.windowManager.onMouseMove();
    coverBoard();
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
        // What the shop sells for coins arrives as a purchase command, as
        // the store's completed purchase arrives through applyPurchase:
        // either opens the packs it sells and gives the hearts it holds.
        if (words.size() >= 2 && words[0] == "buy")
            m_store.onBoughtWithCoins(words[1]);
        gameplay.onCommand(std::move(words));
    }
    else if (target == "windows")
        onWindowsCommand(words);
    else if (target == "focus_lost")
        m_advertising.showAd("focus_lost");
}

void gcGame::onWindowsCommand(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return;
    KCWindowManager& windows = m_state.windowManager;
    if (words[0] == "open") {
        windows.open(words[1], 0);
    } else if (words[0] == "close") {
        if (KCWindow* window = windows.findShown(words[1]))
            window->hide(false);
    }
}

// ---- saving and exit ----------------------------------------------------------------

void gcGame::save()
{
    const std::string folder = m_data.userFolder();
    if (gcPlayer* profile = player())
        m_state.packs.saveProgress(profile);
    std::string error;
    bool saved = true;
    if (folder.empty()) {
        saved = false;
        error = "there is no folder to save in (no home folder is known: neither XDG_DATA_HOME nor HOME "
                "is set and the user has none, or the configuration names no folder inside it)";
    } else {
        saved = m_players.save(folder, &error);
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
    gcGameState* state = &m_state;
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

    m_store.release();

    // Sources and buffers go while the data still exists.
    KCSoundManager& sounds = state->soundManager;
    for (const char* name : {"music", "sounds"}) {
        KCSoundGroup* group = sounds.findGroup(name);
        if (!group)
            continue;
        sounds.freeSources(group->sounds);
        sounds.releaseData(group->sounds);
    }

    // A game whose loading failed or was stopped has nothing of the
    // player's to save, and only part of what a save writes.
    if (initialised)
        save();
}

