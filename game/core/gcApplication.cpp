#include "game/core/gcApplication.h"

#include <filesystem>
#include <utility>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/frame/AppFrame.h"
#include "engine/frame/KCAppWindow.h"
#include "engine/base/KCAppHooks.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCFrameTimer.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/LoadError.h"
#include "engine/base/KCAppCallback.h"
#include "engine/base/KCMemory.h"
#include "engine/base/KCRedraw.h"
#include "engine/core/KCRenderer.h"
#include "game/core/gcGame.h"
#include "game/core/gcContainedPath.h"
#include "game/core/gcGameData.h"
#include "game/core/gcLoaderScreen.h"

int32_t gamePhase = 0;
gcLoaderScreen* loaderScreen = nullptr;

namespace {

// Set when a data file could not be loaded, in the game init or in the
// loading job: the player has been told which one, and the process ends
// as every load error ends it.
bool g_loadFailed = false;

constexpr uint32_t kClearColor = 0xFF444444u;
// The window's caption from its creation on, until the localised one comes
// with the texts (window lists and docks show the game by it meanwhile).
constexpr const char* kWindowTitle = "Nonogram";
// How long the loader screen may hold its picture back waiting for the
// loading job, so that the first picture is the title itself rather than a
// loading picture shown for a blink and faded out.
constexpr float kFirstPictureWait = 0.3f;
// Set when the title came up as the first picture: it shows at once, with
// nothing before it to fade from.
bool g_titleFirst = false;
constexpr float kMusicInterval = 2.5f;

gcGameData*& dataOverride()
{
    static gcGameData* data = nullptr;
    return data;
}

gcGame* game()
{
    gcGameData& data = applicationData();
    return data.state ? dynamic_cast<gcGame*>(data.state->game.get()) : nullptr;
}

void forEachLoaderAnimation(void (KEV::G_SPRITE::*operation)())
{
    if (!loaderScreen)
        return;
    for (auto* animation : {loaderScreen->background.get(), loaderScreen->logo.get(),
                            loaderScreen->animation.get()})
        if (animation)
            (animation->*operation)();
}

// Set once the game has started (its loading job done): it has progress to keep.
bool g_gameStarted = false;

// The display went away in the middle of a frame: the process ends right
// after this. The player's progress is kept; before the game starts there
// is none yet (and the loading job may be writing it).
void saveBeforeAbruptEnd()
{
    if (g_gameStarted)
        if (gcGame* running = game())
            running->save();
}

void deleteLoaderScreen()
{
    delete loaderScreen;
    loaderScreen = nullptr;
}

std::function<void(const std::string&)>& systemOpener()
{
    static std::function<void(const std::string&)> opener;
    return opener;
}

bool isPlainWebAddress(const std::string& text)
{
    const bool web = text.starts_with("http://") || text.starts_with("https://");
    if (!web)
        return false;
    // Printable ASCII without blanks: nothing the opener could take for
    // more than one address.
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

} // namespace

gcGameData& applicationData()
{
    gcGameData* data = dataOverride();
    return data ? *data : gcGameData::instance();
}

void setApplicationData(gcGameData* data) { dataOverride() = data; }

// ---- the entry ----------------------------------------------------------------------

int32_t appEntry(int32_t)
{
    appSettings();
    setHook(g_appHooks.hookUpdate, emptyUpdateHook);
    setHook(g_appHooks.hookFrame, onAppFrame);
    setHook(g_appHooks.hookInit, onAppInit);
    setHook(g_appHooks.hookKeyDown, onAppKeyDown);
    setHook(g_appHooks.hookKeyUp, onAppKeyUp);
    setHook(g_appHooks.hookMouseMove, onAppMouseMove);
    setHook(g_appHooks.hookExit, onAppExit);
    setHook(g_appHooks.hookQuit, onAppQuit);
    setHook(g_appHooks.hookFocusLost, onAppFocusLost);
    setHook(g_appHooks.hookFocusGained, onAppFocusGained);

    g_loadFailed = false;
    g_titleFirst = false;
    g_gameStarted = false;
    setAbruptEndSave(&saveBeforeAbruptEnd);
    if (engineInit(kWindowTitle) < 0) {
        // Nothing runs yet but what start-up made: it goes in order here,
        // not with the globals at process end.
        const bool alreadyRunning = applicationData().alreadyRunning;
        tearDown();
        if (alreadyRunning)
            return kAlreadyRunning;
        return g_loadFailed ? kLoadFailed : -100500;
    }
    if (g_renderer)
        g_renderer->setClearColor(kClearColor);
    runMainLoop();
    return g_loadFailed ? kLoadFailed : 100500;
}

int32_t emptyUpdateHook(int32_t) { return 1; }

int32_t onAppInit(int32_t)
{
    if (g_resourceManager)
        g_resourceManager->setPassword(archivePasswordSetting());
    KCAppSettings& settings = appSettings();
    settings.drawCap = 60;
    settings.updateCap = 60;
    if (g_frameTimer)
        g_frameTimer->maxStep = 1.0f / 30.0f;

    gcGameData& data = applicationData();
    if (!data.load()) {
        // The player has been told; no file is at fault.
        if (data.alreadyRunning)
            return -112;
        // Never an end without a word: the file at fault is named.
        reportLoadError(data.loadFailure.empty() ? std::string("game.xml") : data.loadFailure);
        g_loadFailed = true;
        return -112;
    }

    deleteLoaderScreen();
    loaderScreen = new gcLoaderScreen(data);
    forEachLoaderAnimation(&KEV::G_SPRITE::acquireTexture);
    loaderScreen->start();
    return 1;
}

// ---- every frame --------------------------------------------------------------------

int32_t onAppFrame(int32_t)
{
    gcGameData& data = applicationData();
    gcGame* running = game();

    if (gamePhase == 0) {
        if (loaderScreen)
            loaderScreen->update();
    } else if (running) {
        running->update();
        running->gameState().soundManager.update();
    }

    // The loading picture moves all the time; the game's picture is drawn
    // only in the slots where something changed it.
    if (gamePhase == 0)
        requestRedraw();
    const bool drawn = frameIsDrawn();

    if (gamePhase == 0) {
        if (loaderScreen) {
            if (loaderScreen->holdsFirstPicture(kFirstPictureWait)) {
                // The job is done and no loading picture was ever drawn: the
                // game's first screen is the first picture, from this frame
                // on; the switch itself follows in the next one.
                if (!g_titleFirst && loaderScreen->threadExitCode() >= 0) {
                    g_titleFirst = true;
                    startGame();
                }
                if (g_titleFirst && drawn && running)
                    running->draw();
            } else if (drawn) {
                loaderScreen->draw();
            }
            if (loaderScreen->isFinished()) {
                if (loaderScreen->threadExitCode() < 0) {
                    // The main loop ends after this pass, with the full
                    // shutdown, and the process reports the failure.
                    appSettings().running = 0;
                    g_loadFailed = true;
                    const std::string file =
                        data.state && data.state->game ? data.state->game->failedFile() : std::string();
                    reportLoadError(file.empty() ? std::string("game") : file);
                }
                if (!g_titleFirst)
                    startGame();
                gamePhase = 1;
                forEachLoaderAnimation(&KEV::G_SPRITE::releaseTexture);
                deleteLoaderScreen();
                // Loading freed far more than the game keeps: the title
                // should not carry it as the process's own memory.
                KCMemory::returnFreedMemory();
            }
        }
    } else if (running && drawn) {
        // Only the cursor moved: the scene of the frame before stays.
        if (frameIsOverlayOnly())
            running->drawOverlay();
        else
            running->draw();
    }

    if (drawn)
        data.drawBorders();
    return 1;
}

int32_t startGame()
{
    gcGame* running = game();
    if (!running)
        return 1;
    g_gameStarted = true;
    gcGameState& state = running->gameState();

    const gcPlayer* player = running->player();
    setSystemCursorVisible(player && !player->gameCursor);

    for (const auto& window : state.windowManager.allWindows())
        window->refresh();

    const int32_t platform = running->platformCode();
    if (platform == 2 || platform == 3) {
        running->levelFlow().showPacks();
    } else if (g_titleFirst) {
        // The profile card the title opens comes with it at once: while a
        // window fades in it takes the presses meant for those below it, and
        // Play must answer as soon as it is on screen.
        state.windowManager.open("Title_Top", 1);
        state.windowManager.open("Title", 1);
    } else {
        state.windowManager.open("Title", 0);
    }

    KCSoundManager& sounds = state.soundManager;
    sounds.setEnabled(true);
    sounds.setInterval(kMusicInterval);
    sounds.setElapsed(0.0f);
    if (KCSoundGroup* music = sounds.findGroup("music")) {
        music->start();
        music->active = 1;
    }

    setWindowCaption(state.localization.get("windowname_txt_premium"));
    return 1;
}

// ---- input --------------------------------------------------------------------------

int32_t onAppKeyDown(int32_t key)
{
    if (gamePhase == 0) {
        if (loaderScreen)
            loaderScreen->nextSplash();
    } else if (gcGame* running = game()) {
        running->onKeyDown(key);
    }
    return 1;
}

int32_t onAppKeyUp(int32_t key)
{
    if (gamePhase == 1)
        if (gcGame* running = game())
            running->onKeyUp(key);
    return 1;
}

int32_t onAppMouseMove(int32_t)
{
    if (gamePhase == 1)
        if (gcGame* running = game())
            running->onMouseMove();
    return 1;
}

int32_t onAppQuit(int32_t)
{
    appSettings().running = 0;
    return 1;
}

// ---- focus --------------------------------------------------------------------------

int32_t onAppFocusLost(int32_t)
{
    gcGame* running = game();
    if (!running)
        return 0;
    if (gamePhase == 0)
        return 1;
    gcGameplay& play = running->gameplay;
    if (play.isRunning() && play.process.progress() < 1.0f && !play.isPaused()) {
        running->onCommand("gameplay::pause");
        running->gameState().windowManager.open("GP_Menu", 0);
    }
    running->save();
    running->data().muteSounds();
    return 0;
}

int32_t onAppFocusGained(int32_t)
{
    gcGame* running = game();
    if (!running)
        return 0;
    if (gamePhase == 0)
        return 1;
    running->onCommand("focus_lost::show_ad");
    running->data().applyPlayerVolumes();
    if (gcPlayer* player = running->player())
        player->health.update();
    return 0;
}

// ---- exit ---------------------------------------------------------------------------

std::string exitEntryTarget(const std::string& value)
{
    if (value.empty())
        return {};
    if (isPlainWebAddress(value))
        return value;
    if (!isContainedPath(value))
        return {};
    const std::string path = filePaths().resourcesFolder + value;
    std::error_code error;
    if (filePaths().resourcesFolder.empty() || !std::filesystem::is_regular_file(path, error))
        return {};
    return path;
}

void setSystemOpener(std::function<void(const std::string& target)> opener)
{
    systemOpener() = std::move(opener);
}

void openWithSystem(const std::string& target)
{
    if (const auto& opener = systemOpener()) {
        opener(target);
        return;
    }
    // Started twice removed, so that the opener never waits on this process
    // and no child is left behind unreaped.
    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        if (fork() == 0) {
            // The game ignores SIGPIPE for its display connection; the
            // opener's own pipes work as usual.
            ::signal(SIGPIPE, SIG_DFL);
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()),
                                  nullptr};
            execvp("xdg-open", argv);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

int32_t onAppExit(int32_t)
{
    gcGameData& data = applicationData();
    for (const char* entry : {"url_file", "exe_file"}) {
        const std::string target = exitEntryTarget(data.editionSettings.getString(entry));
        if (!target.empty())
            openWithSystem(target);
    }

    // Whatever way out, at whatever moment of the loading: the loading job
    // is told to stop and waited for, then the half-built game is torn down
    // here, in order, never by the destructors of globals at process end.
    if (loaderScreen) {
        loaderScreen->endJob();
        forEachLoaderAnimation(&KEV::G_SPRITE::releaseTexture);
        deleteLoaderScreen();
    }

    tearDown();
    return 1;
}

void tearDown()
{
    if (loaderScreen) {
        loaderScreen->endJob();
        deleteLoaderScreen();
    }
    applicationData().shutdown();
    if (g_resourceManager) {
        g_resourceManager->releaseUnused();
        for (const char* repository : {"data/share/main/other", "data/share/image/gui", "data", ""})
            g_resourceManager->unmount(repository);
    }

    for (KCAppCallback** slot : {&g_appHooks.hookUpdate, &g_appHooks.hookFrame, &g_appHooks.hookInit,
                                 &g_appHooks.hookKeyDown, &g_appHooks.hookKeyUp,
                                 &g_appHooks.hookMouseMove, &g_appHooks.hookExit,
                                 &g_appHooks.hookQuit})
        clearHook(*slot);

    engineShutdown();
}
