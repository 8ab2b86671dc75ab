#include "engine/frame/AppFrame.h"

#include "engine/base/FrameTime.h"
#include "engine/base/KCAppHooks.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KC_PARTICLE_SYSTEM.h"
#include "engine/core/KCFrameTimer.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCThreads.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCClock.h"
#include "engine/platform/KCMainWindow.h"
#include "engine/base/KCRedraw.h"
#include "engine/core/KCRenderer.h"
#include "engine/base/KCMessageBox.h"
#include "engine/platform/KCDisplayWatch.h"
#include "engine/platform/KCGLBackend.h"
#include "engine/frame/KCMessageWindow.h"
#include "engine/platform/KCSoundDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

KCPropertyMap* g_commandLine = nullptr;

namespace {

int32_t stepHook(int32_t)
{
    return engineStep();
}

int32_t soundThreadMain(void*)
{
    return soundStreamThread(0);
}

void stopSoundThread()
{
    KCAppSettings& settings = appSettings();
    if (!settings.soundThread)
        return;
    soundStreamStop();
    stopThread(settings.soundThread);
    forgetThread(settings.soundThread);
    settings.soundThread = nullptr;
}

// Every engine thread ends before the process does: threads are stopped
// through their flags and joined, never left running or killed.
void endAllThreads()
{
    stopSoundThread();
    stopAllThreads();
}

// The bench reads how many frames were drawn from the file named by
// KEV_FRAME_COUNTER, rewritten when it changed, at most four times a second:
// the frames drawn whole (or where they changed), then those that drew only
// the overlay over the kept scene, then the pixels all of them redrew, then
// the draw calls, buffer uploads and uploaded bytes they cost.
void reportDrawnFrames(uint64_t total, uint64_t overlays)
{
    static const char* path = std::getenv("KEV_FRAME_COUNTER");
    static uint32_t lastWrite = 0;
    static uint64_t written = ~uint64_t{0};
    static uint64_t writtenOverlays = ~uint64_t{0};
    if (!path || !*path || (total == written && overlays == writtenOverlays))
        return;
    const uint32_t now = timeGetTime();
    if (lastWrite != 0 && now - lastWrite < 250)
        return;
    lastWrite = now;
    written = total;
    writtenOverlays = overlays;
    // Written aside and renamed, so that a reader never sees a half file.
    const std::string aside = std::string(path) + ".new";
    if (std::FILE* file = std::fopen(aside.c_str(), "w")) {
        const GLWork work = glWork();
        std::fprintf(file, "%llu %llu %llu %llu %llu %llu\n", static_cast<unsigned long long>(total),
                     static_cast<unsigned long long>(overlays), static_cast<unsigned long long>(redrawnPixels()),
                     static_cast<unsigned long long>(work.drawCalls), static_cast<unsigned long long>(work.uploads),
                     static_cast<unsigned long long>(work.uploadBytes));
        std::fclose(file);
        std::rename(aside.c_str(), path);
    }
}

void (*&abruptEndSave())()
{
    static void (*save)() = nullptr;
    return save;
}

template <class T>
void deleteSingleton(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

} // namespace

void timerInit()
{
    KCAppSettings& settings = appSettings();
    settings = KCAppSettings{};
    settings.loopTimer.reset();
    resetRedraw();
    g_input = nullptr;
    g_mainWindow = nullptr;
    g_renderer = nullptr;
    g_frameTimer = nullptr;
    g_soundDevice = nullptr;
    g_soundBank = nullptr;
    g_resourceManager = nullptr;
}

int32_t defaultQuitHook(int32_t)
{
    endAllThreads();
    std::exit(-100500);
}

void registerApplication(int32_t (*entry)(int32_t))
{
    setHook(g_appHooks.hookEntry, entry);
    setHook(g_appHooks.hookQuit, defaultQuitHook);
}

void parseCommandLine(int argc, const char* const* argv, KCPropertyMap& map)
{
    std::string pending;
    bool hasPending = false;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        if (!word.empty() && word[0] == '-') {
            if (hasPending)
                map.setBool(pending, true);
            pending = word.substr(1);
            hasPending = true;
        } else if (hasPending) {
            map.setString(pending, word);
            hasPending = false;
        }
    }
    // A switch at the very end stands for itself, like one followed by another key.
    if (hasPending)
        map.setBool(pending, true);
}

int32_t kevMain(int argc, char** argv)
{
    // Boxes are real dialogs from the very start where a display exists.
    setMessageBoxDialog(showEngineMessageBox);
    delete g_commandLine;
    g_commandLine = new KCPropertyMap;
    parseCommandLine(argc, argv, *g_commandLine);
    const int32_t result = callHook(g_appHooks.hookEntry);
    // The application may return without its tear-down (the window was
    // closed during the load).
    endAllThreads();
    return result;
}

int32_t engineInit(const std::string& title)
{
    KCAppSettings& settings = appSettings();
    settings.title = title;
    setMessageBoxDialog(showEngineMessageBox);

    g_input = new KCInput;

    g_mainWindow = new KCMainWindow;
    // Opened while the window and the graphics driver start; taken below.
    // Only once a display answered: without one the game ends with its one
    // line, and the audio system would add its own about a device nobody
    // hears.
    if (g_mainWindow->hasDisplay())
        openSoundDeviceAhead();
    g_mainWindow->width = settings.width;
    g_mainWindow->height = settings.height;
    const int32_t windowResult = g_mainWindow->create(title);
    settings.desktopWidth = g_desktopWidth;
    settings.desktopHeight = g_desktopHeight;
    if (windowResult != 1)
        return -1; // already said on standard error
    // An idle loop sleeps on the window's events rather than the clock.
    settings.waitForInput = &KCMainWindow::waitForEvent;
    settings.sleepReadingInput = &KCMainWindow::sleepReadingInput;

    g_renderer = new KCRenderer(createGLRenderBackend());
    g_renderer->onDeviceReset = [] { callHook(g_appHooks.hookDeviceReset); };
    if (g_renderer->init(g_mainWindow->handle()) != 1)
        return -1; // already said on standard error
    g_renderer->setDesktopSize(g_desktopWidth, g_desktopHeight);
    g_renderer->setMode(settings.width, settings.height, settings.fullscreen != 0, settings.nativeResolution != 0);

    g_frameTimer = new KCFrameTimer;
    g_frameTimer->reset();
    g_frameTimer->output = &g_frameDt;

    // The box that no device opened waits for the game's start-up: that
    // puts the window into the mode the player chose (full screen), and the
    // box is to be shown in it, not in a window that changes under it.
    const bool soundStarted = startSoundDevice(false) == 1;

    g_resourceManager = new KCResourceManager;

    setHook(g_appHooks.hookReleaseResource, KCResourceManager::onReleaseHook);
    setHook(g_appHooks.hookStep, stepHook);

    const int32_t result = callHook(g_appHooks.hookInit);
    // A start-up that failed has said so and ends: no sound is missed.
    if (!soundStarted && result >= 0)
        warnNoSoundDevice();
    return result;
}

void runMainLoop()
{
    if (!g_input || !g_renderer)
        return;
    KCAppSettings& settings = appSettings();
    KEV::particleSeedOnce();
    if (g_soundDevice && !settings.soundThread) {
        soundStreamStart();
        settings.soundThread = startThread(soundThreadMain, nullptr);
    }
    settings.running = 1;
    KCDisplayWatch::setMainLoopRunning(true, abruptEndSave());
    callHook(g_appHooks.hookStart);
    while (settings.running) {
        engineUpdateStep();
        if (!settings.running)
            break;
        engineDrawStep();
    }
    // A box the last pass asked for in the middle of its frame waits for a
    // pump that no pass brings any more: it is shown while the window is
    // still there (the box that says why the game ends, a failed load).
    showPendingMessageBoxes();
    KCDisplayWatch::setMainLoopRunning(false, nullptr);
    callHook(g_appHooks.hookExit);
}

void engineUpdateStep()
{
    KCAppSettings& settings = appSettings();
    if (settings.limitFrameRate())
        return;

    ++settings.updateCounter;
    if (settings.updateAccumulator >= 1.0f) {
        settings.updatesPerSecond = settings.updateCounter;
        settings.updateAccumulator = 0.0f;
        settings.updateCounter = 0;
    }

    callHook(g_appHooks.hookUpdate);
    if (g_input)
        g_input->update();
    if (g_mainWindow)
        g_mainWindow->pumpMessages();
}

void engineDrawStep()
{
    KCAppSettings& settings = appSettings();
    // The draw cap runs on real time (the loop timer's step of this pass), and
    // the game timer ticks once per frame slot: each slot's step is the real
    // time since the previous one, so game time follows real time whichever
    // of the two caps holds the loop back, and whether or not the slot's
    // picture is drawn.
    settings.drawAccumulator += settings.loopTimer.step;
    if (settings.drawCap != 0) {
        const double due = (settings.drawCounter + 1) * (1.0 / settings.drawCap);
        if (due > settings.drawAccumulator)
            return;
    }
    if (!g_renderer)
        return;
    // A slot whose picture nothing changed still steps the game (its update
    // runs in the frame hook) but draws and presents nothing: the previous
    // picture stays on screen.
    // A slot asked only for the overlay (the pointer's sprite moved) keeps the
    // scene the frame before drew and draws just the overlay over it.
    const KCRedrawKind kind = takeRedrawKind();
    const bool drawn = kind != KCRedrawKind::None;
    if (drawn) {
        if (g_renderer->beginFrame(kind == KCRedrawKind::Overlay) != 1) {
            requestRedraw(); // still owed once the device is back
            return;
        }
    } else if (!g_renderer->deviceReady()) {
        return;
    }
    const bool overlayOnly = drawn && g_renderer->keptScene();
    // Whatever asked for this frame changed the picture it knows of; the
    // window system's losses of the picture are shown whole on their own.
    if (drawn)
        g_renderer->showChangesOnly();

    ++settings.drawCounter;
    if (drawn)
        ++settings.drawnCounter;
    if (settings.drawAccumulator >= 1.0f) {
        settings.framesPerSecond = settings.drawnCounter;
        settings.drawAccumulator = 0.0f;
        settings.drawCounter = 0;
        settings.drawnCounter = 0;
    }

    if (g_frameTimer)
        timerUpdate(*g_frameTimer);
    setFrameIsDrawn(drawn);
    setFrameIsOverlayOnly(overlayOnly);
    // The text boxes this frame updates claim the typed text anew.
    if (g_input)
        g_input->newFrame();
    callHook(g_appHooks.hookFrame);
    setFrameIsDrawn(true);
    setFrameIsOverlayOnly(false);
    if (drawn) {
        g_renderer->endFrame();
        if (overlayOnly)
            ++settings.overlayFramesDrawn;
        else
            ++settings.framesDrawn;
    }
    reportDrawnFrames(settings.framesDrawn, settings.overlayFramesDrawn);
    // A slot that drew nothing, with nothing asked for since: the loop may
    // wait for input through the next slot.
    settings.idle = !drawn && !redrawPending() && !overlayRedrawPending();
}

int32_t engineStep()
{
    KCAppSettings& settings = appSettings();
    if (!settings.running)
        return -109;
    engineUpdateStep();
    if (!settings.running)
        return -109;
    engineDrawStep();
    return 1;
}

void setAbruptEndSave(void (*save)())
{
    abruptEndSave() = save;
}

bool displayLost()
{
    return KCDisplayWatch::lost();
}

void setDisplayMode(bool fullscreen)
{
    KCAppSettings& settings = appSettings();
    if (settings.width == 1024 && settings.height == 768 && (settings.fullscreen != 0) == fullscreen &&
        settings.nativeResolution == 1)
        return;
    settings.width = 1024;
    settings.height = 768;
    settings.fullscreen = fullscreen ? 1 : 0;
    settings.nativeResolution = 1;
    if (g_mainWindow) {
        g_mainWindow->setMode(settings.width, settings.height, fullscreen, true);
        // What the display really gave: a refused full screen stays a window.
        settings.fullscreen = g_mainWindow->fullscreen ? 1 : 0;
        // The picture is letterboxed into the area the window really covers.
        if (settings.fullscreen && g_mainWindow->handle())
            if (g_renderer)
                g_renderer->setDesktopSize(g_mainWindow->areaWidth, g_mainWindow->areaHeight);
    }
    if (g_renderer)
        g_renderer->setMode(settings.width, settings.height, settings.fullscreen != 0, true);
}

int32_t engineShutdown()
{
    stopSoundThread();

    deleteSingleton(g_input);
    deleteSingleton(g_renderer);
    deleteSingleton(g_mainWindow);
    deleteSingleton(g_frameTimer);
    stopSoundDevice();
    deleteSingleton(g_resourceManager);

    deleteSingleton(g_commandLine);
    clearHook(g_appHooks.hookReleaseResource);
    clearHook(g_appHooks.hookStep);
    return 1;
}
