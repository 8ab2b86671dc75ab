#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "GameRig.h"
#include "engine/base/KCRedraw.h"
#include "engine/frame/AppFrame.h"
#include "engine/base/KCAppHooks.h"
#include "engine/core/KCAppSettings.h"
#include "engine/base/KCClock.h"
#include "engine/base/KCMessageBox.h"
#include "engine/core/KCRenderer.h"
#include "game/core/gcLoaderScreen.h"
#include "support/FrameCapture.h"

using namespace gametest;
namespace fs = std::filesystem;

namespace {

struct RunRecord {
    int frames = 0;
    int gameFrames = 0;
    std::optional<kevtest::Frame> loading;
    std::optional<kevtest::Frame> game;
};
RunRecord* g_run = nullptr;

// The game's own frame, and a picture of it while loading and once the game runs.
int32_t capturingFrame(int32_t)
{
    // Every frame is drawn, so that any of them can be read.
    requestRedraw();
    onAppFrame(0);
    // What the frame queued reaches the picture before it is read.
    g_renderer->flush();
    RunRecord& run = *g_run;
    ++run.frames;
    // The loader screen draws only when the job is not done in time for the
    // first picture to be the game's.
    if (gamePhase == 0 && !run.loading && loaderScreen && loaderScreen->pictureShown())
        run.loading = kevtest::readFrame();
    if (gamePhase == 1 && ++run.gameFrames == 5) {
        run.game = kevtest::readFrame();
        onAppQuit(0);
    }
    if (run.frames > 5000)
        onAppQuit(0);
    return 1;
}

// The main loop's start: the picture taker goes in front of the game's frame.
int32_t wrapFrame(int32_t)
{
    setHook(g_appHooks.hookFrame, &capturingFrame);
    return 1;
}

} // namespace

// The real entry, headless: engine start-up, the loading job on its thread
// behind the loader screen, the switch into the game, the exit with its save
// and tear-down.
TEST(AppRun, TheEntryRunsFromTheGeneratedInstallIntoTheGameAndOut)
{
    static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    ASSERT_TRUE(kept) << SDL_GetError();
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    std::vector<std::string> boxes;
    setMessageBoxSink([&](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + ": " + text);
    });

    gdtest::Install install;
    fs::copy(fs::path(KEV_GAME_DIR) / "Resources", install.sandbox.resources(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The screens' windows are not part of this test: an empty window list.
    install.write("data/share/main/windows/windows.xml", "<windows/>");

    gcGameData data;
    data.state->windowManager.setFallbackCreator(&noFallback);
    // The game without its screens.
    data.setGameFactory(&gcGame::create);
    setApplicationData(&data);
    RunRecord run;
    g_run = &run;
    KCManualClock clock;
    clock.setSleepOverheadMs(1);

    timerInit();
    setHook(g_appHooks.hookStart, &wrapFrame);
    EXPECT_EQ(appEntry(0), 100500);

    clearHook(g_appHooks.hookStart);
    clearHook(g_appHooks.hookFocusLost);
    clearHook(g_appHooks.hookFocusGained);
    setApplicationData(nullptr);
    setMessageBoxSink(nullptr);
    g_run = nullptr;
    const int32_t phase = gamePhase;
    gamePhase = 0;

    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(phase, 1);
    ASSERT_TRUE(run.game.has_value());
    kevtest::saveFrame(*run.game, "app_run_game");
    // The loader's background covers the window. When the loading job ends
    // in time for the first picture to be the game's, the loader never draws,
    // and then there is no loading frame to look at.
    if (run.loading) {
        kevtest::saveFrame(*run.loading, "app_run_loading");
        EXPECT_NE(run.loading->argb(300, 700), 0xFF444444u);
    }
    EXPECT_EQ(run.game->argb(512, 384), 0xFF444444u);
    // The game's own cursor at the mouse (the corner).
    int cursorPixels = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            cursorPixels += run.game->argb(x, y) != 0xFF444444u;
    EXPECT_GT(cursorPixels, 20);
    // The exit saved the profiles and the settings.
    EXPECT_TRUE(fs::exists(install.userData.path() / "KevGames/Nonogram/players.xml"));
    EXPECT_TRUE(fs::exists(install.userData.path() / "KevGames/Nonogram/game.xml"));
    EXPECT_EQ(data.state, nullptr);
}
