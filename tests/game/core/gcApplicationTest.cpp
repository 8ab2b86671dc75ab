/*
 * Tests of the application's hook functions run against a GameRig sandbox: focus loss and gain,
 * the start screen per platform, exit-entry targets, the exit's tear-down, closing during the
 * load, keys during the load, and the close request. The hooks read shared globals (gamePhase,
 * g_appHooks, g_resourceManager, loaderScreen, the system opener). Each test sets the ones it
 * needs before calling a hook and puts back the ones the rig does not reset, so later tests start
 * from the same state.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "GameRig.h"
#include "engine/base/KCAppHooks.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCThreads.h"
#include "game/core/gcLoaderScreen.h"

using namespace gametest;
namespace fs = std::filesystem;

TEST(AppFocus, LossPausesARunningLevelSavesAndSilences)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    // With phase 1 the focus hooks act on the game. The second test shows that with phase 0 they
    // return 1 and touch nothing.
    gamePhase = 1;
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.07_cup"));
    ASSERT_FALSE(rig.game->gameplay.isPaused());
    // Losing focus in a running level returns 0, pauses it, shows the pause menu, saves the
    // profiles and mutes both sound groups.
    EXPECT_EQ(onAppFocusLost(0), 0);
    EXPECT_TRUE(rig.game->gameplay.isPaused());
    EXPECT_TRUE(rig.shown("GP_Menu"));
    EXPECT_TRUE(fs::exists(rig.userFile("players.xml")));
    EXPECT_FLOAT_EQ(rig.groupVolume("music"), 0.0f);
    EXPECT_FLOAT_EQ(rig.groupVolume("sounds"), 0.0f);

    // Gained: the player's volumes come back.
    EXPECT_EQ(onAppFocusGained(0), 0);
    // Gaining focus restores each group to the current player's own stored volume, not to a fixed
    // level.
    EXPECT_FLOAT_EQ(rig.groupVolume("music"), rig.game->player()->musicVolume);
    EXPECT_FLOAT_EQ(rig.groupVolume("sounds"), rig.game->player()->soundVolume);
}

TEST(AppFocus, LossOfAPausedLevelOnlySavesAndLossWhileLoadingDoesNothing)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gamePhase = 1;
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.07_cup"));
    // The level is already paused by command, so focus loss must not open the pause menu again; it
    // only saves.
    rig.game->onCommand("gameplay::pause");
    EXPECT_EQ(onAppFocusLost(0), 0);
    EXPECT_FALSE(rig.shown("GP_Menu"));
    EXPECT_TRUE(fs::exists(rig.userFile("players.xml")));

    // The file is removed so that any save during phase 0 would show up as the file coming back.
    fs::remove(rig.userFile("players.xml"));
    gamePhase = 0;
    const float music = rig.groupVolume("music");
    // In phase 0 both hooks return 1, write no profile and leave the music volume as it was.
    EXPECT_EQ(onAppFocusLost(0), 1);
    EXPECT_EQ(onAppFocusGained(0), 1);
    EXPECT_FALSE(fs::exists(rig.userFile("players.xml")));
    EXPECT_FLOAT_EQ(rig.groupVolume("music"), music);
}

TEST(AppStart, TheTitleOrThePackListOpensByPlatformAndTheMusicStarts)
{
    struct Case {
        const char* platform;
        std::vector<std::string> shown;
    };
    // Each platform string maps to the windows it should open: pc, O and the empty string show
    // Title, while iPad and android show Packs over Pack_Title.
    const std::vector<Case> cases = {
        {"pc", {"Title"}},
        {"O", {"Title"}},
        {"", {"Title"}},
        {"iPad", {"Packs", "Pack_Title"}},
        {"android", {"Packs", "Pack_Title"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        GameRig rig(RigOptions{c.platform, true});
        ASSERT_TRUE(rig.initialised);
        EXPECT_EQ(startGame(), 1);
        for (const std::string& name : c.shown)
            EXPECT_TRUE(rig.shown(name)) << name;
        // Title must be shown exactly when it is the case's first window, so the tablet cases also
        // prove that it is absent.
        EXPECT_EQ(rig.shown("Title"), c.shown.front() == "Title");
        // Every loaded window was refreshed once.
        auto* options = dynamic_cast<LogWindow*>(rig.windows().find("Options"));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->refreshes, 1);
        KCSoundManager& sounds = rig.state().soundManager;
        EXPECT_TRUE(sounds.enabled());
        // Start enables sound with a 2.5 interval and activates the music group.
        EXPECT_FLOAT_EQ(sounds.interval(), 2.5f);
        EXPECT_EQ(sounds.findGroup("music")->active, 1);
    }
}

TEST(AppExit, EntriesOpenOnlyPlainWebAddressesAndFilesOfTheInstall)
{
    GameRig rig(RigOptions{"pc", false});
    rig.install.write("readme.txt", "hello");
    const std::string resources = filePaths().resourcesFolder;
    struct Case {
        const char* value;
        std::string target;
    };
    // Only http and https addresses without spaces or line breaks pass unchanged. A plain name
    // resolves to resourcesFolder plus the name if such a file exists. Other schemes, parent or
    // absolute paths, missing files and folders give an empty target.
    const std::vector<Case> cases = {
        {"", ""},
        {"https://example.org/buy?x=1", "https://example.org/buy?x=1"},
        {"http://example.org", "http://example.org"},
        {"https://example.org/a b", ""},
        {"https://example.org/\n--help", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"readme.txt", resources + "readme.txt"},
        {"missing.txt", ""},
        {"../readme.txt", ""},
        {"/etc/passwd", ""},
        {"data", ""},  // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(exitEntryTarget(c.value), c.target);
    }
}

namespace {

// What the exit hook leaves behind: the hooks of the frame are gone, the
// focus hooks stay.
void installHooks()
{
    // Every listed slot gets a non-null hook, so the asserts after exit can tell which slots the
    // exit cleared.
    for (KCAppCallback** slot : {&g_appHooks.hookUpdate, &g_appHooks.hookFrame, &g_appHooks.hookInit,
                                 &g_appHooks.hookKeyDown, &g_appHooks.hookKeyUp,
                                 &g_appHooks.hookMouseMove, &g_appHooks.hookExit,
                                 &g_appHooks.hookQuit, &g_appHooks.hookFocusLost,
                                 &g_appHooks.hookFocusGained})
        setHook(*slot, &emptyUpdateHook);
}

} // namespace

TEST(AppExit, TheExitOpensTheEntriesSavesAndTearsDown)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gamePhase = 1;
    rig.install.write("readme.txt", "hello");
    // With both entries set, the exit opens the address first and then the install file, and the
    // recording opener captures that order.
    rig.data->editionSettings.setString("url_file", "https://example.org/thanks");
    rig.data->editionSettings.setString("exe_file", "readme.txt");
    std::vector<std::string> opened;
    setSystemOpener([&opened](const std::string& target) { opened.push_back(target); });
    installHooks();
    // The engine's tear-down deletes the resource manager it finds: it gets
    // one of its own, the sandbox keeps its.
    KCResourceManager* sandboxManager = g_resourceManager;
    g_resourceManager = new KCResourceManager;

    EXPECT_EQ(onAppExit(0), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/thanks",
                                                filePaths().resourcesFolder + "readme.txt"}));
    EXPECT_TRUE(fs::exists(rig.userFile("players.xml")));
    EXPECT_TRUE(fs::exists(rig.userFile("game.xml")));
    EXPECT_EQ(rig.data->state, nullptr);
    EXPECT_EQ(g_appHooks.hookFrame, nullptr);
    EXPECT_EQ(g_appHooks.hookExit, nullptr);
    EXPECT_EQ(g_appHooks.hookQuit, nullptr);
    EXPECT_NE(g_appHooks.hookFocusLost, nullptr);
    // The exit deleted and nulled the manager; the sandbox's own is put back for the rig's
    // tear-down.
    EXPECT_EQ(g_resourceManager, nullptr);
    g_resourceManager = sandboxManager;
    clearHook(g_appHooks.hookFocusLost);
    clearHook(g_appHooks.hookFocusGained);
    setSystemOpener(nullptr);
}

TEST(AppExit, ClosingTheWindowDuringTheLoadStopsTheJobSavesNothingAndTearsDown)
{
    GameRig rig(RigOptions{"pc", false});
    setSystemOpener([](const std::string&) {});
    installHooks();
    // The engine's tear-down deletes the resource manager it finds: the job
    // loads from one of the engine's own, mounted as start-up mounts.
    KCResourceManager* sandboxManager = g_resourceManager;
    g_resourceManager = new KCResourceManager;
    // The empty path, data and the share folders are mounted as at start-up, so the loading job
    // can find its files.
    g_resourceManager->mount("");
    g_resourceManager->mount("data");
    rig.data->mountShareFolders();
    // The thread count is taken before the job starts, so the later check shows that its thread
    // was joined and removed.
    const size_t threadsBefore = threadList().size();

    // The window is closed right after the loading job has begun.
    loaderScreen = new gcLoaderScreen(*rig.data);
    loaderScreen->start();
    EXPECT_EQ(onAppExit(0), 1);

    // The job was stopped and waited for, then everything went in order.
    EXPECT_EQ(loaderScreen, nullptr);
    EXPECT_EQ(threadList().size(), threadsBefore);
    EXPECT_EQ(rig.data->state, nullptr);
    EXPECT_EQ(g_resourceManager, nullptr);
    EXPECT_EQ(g_appHooks.hookFrame, nullptr);
    // Nothing of a game that never finished loading is saved.
    EXPECT_FALSE(fs::exists(rig.userFile("players.xml")));
    EXPECT_FALSE(fs::exists(rig.userFile("game.xml")));

    g_resourceManager = sandboxManager;
    clearHook(g_appHooks.hookFocusLost);
    clearHook(g_appHooks.hookFocusGained);
    setSystemOpener(nullptr);
}

TEST(AppInput, KeysDuringTheLoadMoveTheSplashesOnAndNothingElseReachesTheGame)
{
    GameRig rig(RigOptions{"pc", false});
    loaderScreen = new gcLoaderScreen(*rig.data);
    // Each key down advances the splash by one, so two presses give the starting index plus 2.
    const size_t index = loaderScreen->splashIndex;
    EXPECT_EQ(onAppKeyDown(1), 1);
    EXPECT_EQ(onAppKeyDown(1), 1);
    EXPECT_EQ(loaderScreen->splashIndex, index + 2);
    // Key up and mouse move also return 1 while loaderScreen is set.
    EXPECT_EQ(onAppKeyUp(1), 1);
    EXPECT_EQ(onAppMouseMove(0), 1);
    delete loaderScreen;
    loaderScreen = nullptr;
}

TEST(AppQuit, TheCloseRequestEndsTheLoopWithoutAsking)
{
    // running is set to 1 first, so its drop to 0 can only come from the quit hook.
    appSettings().running = 1;
    EXPECT_EQ(onAppQuit(0), 1);
    EXPECT_EQ(appSettings().running, 0);
}
