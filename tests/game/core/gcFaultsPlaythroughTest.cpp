// The running game under faults: the real entry, headless, from a copy of
// the generated install folder. Every way out at every moment of the loading
// ends in order; a window destroyed by another program (on a display of the
// test's own) is a quit that saves; profile files that cannot be read are
// never saved over; a failed load is never an end without a word.
#include "PlaythroughRig.h"
#include "PlayerFixtures.h"

#include "engine/base/KCThreads.h"
#include "engine/platform/KCDisplayWatch.h"
#include "engine/platform/KCMainWindow.h"
#include "game/core/gcGame.h"
#include "game/core/gcLoaderScreen.h"
#include "engine/core/LoadError.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "support/OnOwnDisplay.h"
#include "support/TempDir.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace playtest;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The step of the loading job the test holds: the job waits there until
// the exit asks it to stop, so the moment lasts until the way out taken in
// it is answered, however quick the machine.
enum class Hold { Never, Init, Preload };

// When, during the loading, the way out is taken.
struct Moment {
    const char* name;
    int loadingFrame;     // at this frame of the loading (0: not by frame)
    int32_t progress;     // or at the first frame the job's progress reaches this
    Hold hold;
    // Where the loading really was when the way out was taken.
    int32_t progressThen;
    bool jobRunningThen; // else: the job done, the loading not yet left
};

// How the player gets out.
enum class WayOut { CloseButton, Terminate, WindowDestroyed };

const char* nameOf(WayOut way)
{
    switch (way) {
    case WayOut::CloseButton:
        return "the close button";
    case WayOut::Terminate:
        return "SIGTERM";
    case WayOut::WindowDestroyed:
        return "the window destroyed by another program";
    }
    return "";
}

// The window destroyed needs a real X display: those tests run on one of
// their own, the test program run again there with this set.
constexpr const char* kOnDisplay = "KEV_FAULTS_ON_DISPLAY";

struct Watcher {
    Moment moment{};
    WayOut way = WayOut::CloseButton;
    int loadingFrames = 0;
    int frames = 0;
    bool taken = false;
    std::atomic<bool> held{false};        // the job reached the held step
    std::atomic<bool> heldTooLong{false}; // ... and nothing asked it to stop
    int32_t progressThen = -1;
    bool jobRunningThen = false;
    std::function<void()> inGame;   // once the game runs, every frame
    // The player quits in the game's third frame.
    void quitSoonAfterTheStart()
    {
        inGame = [gameFrames = 0]() mutable {
            if (++gameFrames == 3)
                onAppQuit(0);
        };
    }
};
Watcher* g_watch = nullptr;

// The real game, its loading job held at the watched moment's step.
class HeldGame : public gcGame {
public:
    using gcGame::gcGame;
    bool init() override
    {
        holdAt(Hold::Init);
        return gcGame::init();
    }
    bool preloadWindows() override
    {
        holdAt(Hold::Preload);
        return gcGame::preloadWindows();
    }

private:
    // On the loader thread: g_watch is set before the job starts and
    // cleared only after the job has been waited for.
    static void holdAt(Hold step)
    {
        Watcher* w = g_watch;
        if (!w || w->moment.hold != step)
            return;
        w->held = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!threadStopRequested() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        w->heldTooLong = !threadStopRequested();
    }
};

// Waits (a bounded time) until the job has reached the held step.
void waitUntilHeld(const Watcher& w)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!w.held && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Another client of the display destroys the game's window (as a program
// that cleans up windows would), and waits until the server has.
void destroyTheWindowFromOutside()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Display* other = XOpenDisplay(nullptr);
    if (!other || !SDL_GetWindowWMInfo(g_mainWindow->handle(), &info) || info.subsystem != SDL_SYSWM_X11) {
        ADD_FAILURE() << "the window cannot be destroyed from outside: no X window";
    } else {
        XDestroyWindow(other, info.info.x11.window);
        XSync(other, False);
    }
    if (other)
        XCloseDisplay(other);
}

void takeWayOut(WayOut way)
{
    SDL_Event event{};
    switch (way) {
    case WayOut::CloseButton:
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(g_mainWindow->handle());
        SDL_PushEvent(&event);
        break;
    case WayOut::Terminate:
        // What the video layer's signal handler makes of SIGTERM and SIGINT.
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        break;
    case WayOut::WindowDestroyed:
        destroyTheWindowFromOutside();
        break;
    }
}

int32_t watchedFrame(int32_t)
{
    onAppFrame(0);
    g_renderer->flush();
    Watcher& w = *g_watch;
    ++w.frames;
    if (gamePhase == 0 && !w.taken) {
        ++w.loadingFrames;
        const int32_t progress = loaderScreen ? loaderScreen->progress.load() : 0;
        const auto jobRunning = [] {
            return loaderScreen && loaderScreen->thread &&
                   threadExitCodeNow(loaderScreen->thread) == kThreadStillActive;
        };
        const bool byFrame = w.moment.loadingFrame > 0 && w.loadingFrames >= w.moment.loadingFrame;
        // The job says 100 just before its thread ends: a moment after the
        // job waits for that end, which comes within a frame.
        const bool byProgress = w.moment.progress > 0 && progress >= w.moment.progress &&
                                (w.moment.jobRunningThen || !jobRunning());
        if (byFrame || byProgress) {
            w.taken = true;
            if (w.moment.hold != Hold::Never)
                waitUntilHeld(w);
            if (loaderScreen) {
                w.progressThen = loaderScreen->progress.load();
                w.jobRunningThen = jobRunning();
            }
            takeWayOut(w.way);
        }
    }
    if (gamePhase == 1 && w.inGame)
        w.inGame();
    if (w.frames > 20000)
        onAppQuit(0);
    return 1;
}

int32_t wrapWatched(int32_t)
{
    setHook(g_appHooks.hookFrame, &watchedFrame);
    return 1;
}

class Faults : public Playthrough {
protected:
    // One run of the real entry, the frames watched.
    int32_t runWatched(Watcher& watcher)
    {
        gcGameData data;
        if (watcher.moment.hold != Hold::Never)
            data.setGameFactory([](gcGameData& block) -> std::unique_ptr<gcIGameObject> {
                return std::make_unique<HeldGame>(block, &gcScreensForGame());
            });
        setApplicationData(&data);
        g_watch = &watcher;
        KCManualClock clock;
        clock.setSleepOverheadMs(1);
        timerInit();
        KCDisplayWatch::reset();
        setHook(g_appHooks.hookStart, &wrapWatched);
        const int32_t result = gcRunGame(0, nullptr);
        clearHook(g_appHooks.hookStart);
        clearHook(g_appHooks.hookFocusLost);
        clearHook(g_appHooks.hookFocusGained);
        clearHook(g_appHooks.hookEntry);
        tornDown = data.state == nullptr;
        phase = gamePhase;
        setApplicationData(nullptr);
        g_watch = nullptr;
        gamePhase = 0;
        KCDisplayWatch::reset();
        return result;
    }
    fs::path userFile(const std::string& name) const
    {
        return install.userData.path() / "KevGames/Nonogram" / name;
    }
    void expectEveryMomentOfTheLoadingEndsInOrder(std::initializer_list<WayOut> ways);

    bool tornDown = false;
    int32_t phase = 0;
};

// The way out taken at every moment of the loading: the loading job is
// stopped and waited for, and the half-built game is torn down in order
// (under the sanitizers any use of something already freed ends the test).
// The job is held at the moment's step, else it would be done before the
// first frame on any quick machine and every moment would be the last one.
void Faults::expectEveryMomentOfTheLoadingEndsInOrder(std::initializer_list<WayOut> ways)
{
    const Moment moments[] = {
        {"the first frame", 1, 0, Hold::Init, 10, true},
        {"the third frame", 3, 0, Hold::Init, 10, true},
        {"the twelfth frame", 12, 0, Hold::Init, 10, true},
        {"while the windows are preloaded", 0, 40, Hold::Preload, 40, true},
        {"after the job, before the game takes over", 0, 100, Hold::Never, 100, false},
    };
    for (const Moment& moment : moments) {
        for (WayOut way : ways) {
            SCOPED_TRACE(std::string(moment.name) + ", " + nameOf(way));
            fs::remove_all(install.userData.path() / "KevGames");
            Watcher watcher;
            watcher.moment = moment;
            watcher.way = way;
            EXPECT_EQ(runWatched(watcher), 100500);
            EXPECT_TRUE(watcher.taken);
            // The moment was real: the loading was there when the way out came.
            EXPECT_EQ(watcher.progressThen, moment.progressThen);
            EXPECT_EQ(watcher.jobRunningThen, moment.jobRunningThen);
            EXPECT_FALSE(watcher.heldTooLong) << "the exit never asked the held job to stop";
            EXPECT_EQ(phase, 0) << "the game never started";
            EXPECT_TRUE(tornDown);
            EXPECT_EQ(loaderScreen, nullptr);
            EXPECT_TRUE(threadList().empty());
            EXPECT_EQ(g_mainWindow, nullptr);
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
    }
}

// Quitting while the game loads ends in order, whichever way and moment.
TEST_F(Faults, EveryWayOutAtEveryMomentOfTheLoadingEndsInOrder)
{
    expectEveryMomentOfTheLoadingEndsInOrder({WayOut::CloseButton, WayOut::Terminate});
}

// The window destroyed by another program (the game's connection to the
// display stays) asks the game to close: at every moment of the loading it
// ends in order, and while the game runs it is a quit like the close
// button, which saves the progress. Run on a display of the test's own.
TEST(WindowDestroyed, ByAnotherProgramTheGameClosesInOrderAndSaves)
{
    kevtest::runOnOwnDisplay(kOnDisplay, "FaultsOnDisplay.*", "1280x1024x24");
}

class FaultsOnDisplay : public Faults {
protected:
    void SetUp() override
    {
        if (!std::getenv(kOnDisplay))
            GTEST_SKIP() << "runs on the display the test above starts";
        // A game that never hears of its window's end waits for input for
        // ever: the run on the display ends by the alarm instead, and fails.
        ::alarm(60);
    }
    void TearDown() override { ::alarm(0); }
};

TEST_F(FaultsOnDisplay, AtEveryMomentOfTheLoadingTheGameEndsInOrder)
{
    expectEveryMomentOfTheLoadingEndsInOrder({WayOut::WindowDestroyed});
}

TEST_F(FaultsOnDisplay, WhileTheGameRunsItIsAQuitThatSaves)
{
    Watcher watcher;
    int gameFrames = 0;
    watcher.inGame = [&] {
        if (++gameFrames == 5)
            takeWayOut(WayOut::WindowDestroyed);
    };
    EXPECT_EQ(runWatched(watcher), 100500);
    EXPECT_EQ(phase, 1);
    EXPECT_LT(gameFrames, 10) << "the loss ends the loop at the next message pump";
    EXPECT_TRUE(tornDown);
    EXPECT_TRUE(threadList().empty());
    EXPECT_TRUE(fs::exists(userFile("players.xml")));
    EXPECT_TRUE(fs::exists(userFile("game.xml")));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A profile file that cannot be read (here: no permission) keeps the
// player's progress: the game says so, plays on with a new player, and never
// saves over it, not even at the exit.
TEST_F(Faults, AnUnreadableProfileFileIsToldAndNeverSavedOver)
{
    const std::string progress =
        R"(<?xml version="1.0"?><Players current="ann"><player name="ann" sound_volume="50" music_volume="50">)"
        R"(<playeritems><item name="life" count="5"/></playeritems></player></Players>)";
    const struct {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"no permission to read",
         [&] {
             fs::create_directories(userFile(""));
             std::ofstream(userFile("players.xml")) << progress;
             fs::permissions(userFile("players.xml"), fs::perms::none);
         },
         "could not be read (Permission denied)"},
        {"a folder in its place", [&] { fs::create_directories(userFile("players.xml") / "x"); }, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(install.userData.path() / "KevGames");
        boxes.clear();
        c.make();
        Watcher watcher;
        watcher.quitSoonAfterTheStart();
        {
            // The game's threads obey the file's permissions, as a user's would.
            kevtest::ObeyFilePermissions asAUser;
            EXPECT_EQ(runWatched(watcher), 100500);
        }
        EXPECT_EQ(phase, 1) << "the game ran";
        ASSERT_EQ(boxes.size(), 1u) << boxes.back();
        EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
        EXPECT_FALSE(fs::exists(userFile("players.xml.damaged")));
        EXPECT_TRUE(fs::exists(userFile("game.xml"))) << "the settings are still saved";
        if (fs::is_regular_file(userFile("players.xml"))) {
            fs::permissions(userFile("players.xml"), fs::perms::owner_read);
            EXPECT_EQ(readFile(userFile("players.xml")), progress);
        }
    }
}

// A profile file nested far deeper than any save (it crashed the game at
// every start, and was never set aside) is kept aside through the real
// start-up: the player is told once, the game runs with a new list of
// players and saves it beside the damaged one.
TEST_F(Faults, AProfileFileTooDeepIsKeptAsideAndTheGameStartsANewList)
{
    const std::string deep = playerfix::deepPlayersFile("levels", 400000);
    fs::create_directories(userFile(""));
    std::ofstream(userFile("players.xml"), std::ios::binary) << deep;

    Watcher watcher;
    watcher.quitSoonAfterTheStart();
    EXPECT_EQ(runWatched(watcher), 100500);
    EXPECT_EQ(phase, 1) << "the game ran";
    EXPECT_TRUE(tornDown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("players.xml is damaged (its elements nest more than"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("kept as players.xml.damaged and a new list of players begins"), std::string::npos)
        << boxes[0];
    EXPECT_EQ(readFile(userFile("players.xml.damaged")), deep);
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(userFile("players.xml").c_str())) << "the new list is saved";
    EXPECT_STREQ(saved.document_element().name(), "Players");
    EXPECT_FALSE(saved.document_element().find_child_by_attribute("player", "name", "ann"));
}

// Saves an edited or older game left: two profiles whose names are held
// alike (cut to twenty characters), one named in a script no font of the
// game draws, and settings in another kind of document. The real start-up
// keeps every profile under a name of its own with its progress, greets the
// one that was current and lists them all as the name box could have typed
// them, and keeps the settings aside, told once; the exit saves both anew.
TEST_F(Faults, ProfilesHeldAlikeAndSettingsOfAnotherKindThroughTheStartUp)
{
    const std::string players =
        "<?xml version=\"1.0\"?><Players current=\"AbcdefghijklmnopqrstOther\">"
        "<player name=\"AbcdefghijklmnopqrstXyz12\"><playeritems><item name=\"life\" "
        "count=\"1\"/></playeritems>"
        "</player><player name=\"AbcdefghijklmnopqrstOther\"><playeritems><item name=\"life\" count=\"2\"/>"
        "</playeritems></player><player name=\"\xD7\xA9\xD7\xA8\xD7\x94\"><playeritems><item name=\"life\" "
        "count=\"3\"/></playeritems></player></Players>";
    const std::string settings = R"(<?xml version="1.0"?><x><param key="fullscreen" value="true"/></x>)";
    fs::create_directories(userFile(""));
    std::ofstream(userFile("players.xml"), std::ios::binary) << players;
    std::ofstream(userFile("game.xml"), std::ios::binary) << settings;

    Player p;
    std::wstring greeted;
    std::vector<std::wstring> listed;
    p.then("title", [&] {
        auto* top = dynamic_cast<gcWindow_TitleTop*>(p.settled("Title_Top"));
        if (!top || !p.settled("Title"))
            return false;
        greeted = top->greeting + top->playerName;
        return true;
    });
    toTheProfiles(p);
    p.then("profiles", [&] {
        KCWindow* profiles = p.settled("Players");
        if (!profiles)
            return false;
        if (auto* list = dynamic_cast<KEV::KC_GUI_LISTBOX*>(profiles->gui->root->findChild(4)))
            listed = list->items;
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
    EXPECT_EQ(greeted, L"Hello, Abcdefghijklmnopqrs1");
    EXPECT_EQ(listed,
              (std::vector<std::wstring>{L"Abcdefghijklmnopqrst", L"Abcdefghijklmnopqrs1", L"Player"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Settings: game.xml holds no settings (its root is \"x\"). It was kept as game.xml.damaged "
              "and the game's own settings apply.");
    EXPECT_EQ(readFile(userFile("game.xml.damaged")), settings);
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(userFile("game.xml").c_str())) << "the settings are saved anew";
    EXPECT_STREQ(saved.document_element().name(), "game");

    const SavedPlayers kept = readPlayers(userFile("players.xml"));
    EXPECT_EQ(kept.current, "Abcdefghijklmnopqrs1");
    ASSERT_EQ(kept.players.size(), 3u);
    EXPECT_EQ(kept.players.at("Abcdefghijklmnopqrst").maxHearts, 1);
    EXPECT_EQ(kept.players.at("Abcdefghijklmnopqrs1").maxHearts, 2);
    EXPECT_EQ(kept.players.at("Player").maxHearts, 3);
    EXPECT_FALSE(fs::exists(userFile("players.xml.damaged")));
}

// A second copy of the game on the same saves (another process holds the
// folder's lock) tells the player that the game is already running and ends
// before it reads or writes anything of the saves: not even what an
// interrupted save left is cleared away.
TEST_F(Faults, ASaveFolderInUseIsToldAndNoSaveIsTouched)
{
    const std::string players = R"(<?xml version="1.0"?><Players current="ann"><player name="ann"/></Players>)";
    const std::string settings = R"(<?xml version="1.0"?><game><param key="fullscreen" value="false"/></game>)";
    fs::create_directories(userFile(""));
    std::ofstream(userFile("players.xml")) << players;
    std::ofstream(userFile("game.xml")) << settings;
    std::ofstream(userFile("players.xml.tmp-Ab12Cd")) << "<Players";
    const auto listing = [&] {
        std::vector<std::pair<std::string, fs::file_time_type>> entries;
        for (const auto& entry : fs::directory_iterator(userFile("")))
            entries.emplace_back(entry.path().filename().string(), entry.last_write_time());
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    // The other copy's lock.
    const int held = ::open(userFile("lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto before = listing();

    Watcher watcher;
    // A game that ran anyway would end soon, and the test with it.
    watcher.quitSoonAfterTheStart();
    EXPECT_EQ(runWatched(watcher), kAlreadyRunning);
    EXPECT_EQ(phase, 0) << "the game never started";
    EXPECT_TRUE(tornDown);
    EXPECT_TRUE(threadList().empty());
    EXPECT_EQ(g_mainWindow, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Nonogram: The game is already running. Only one copy at a time can keep the players' "
                        "progress, so this one closes now.");
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(readFile(userFile("players.xml")), players);
    EXPECT_EQ(readFile(userFile("game.xml")), settings);

    // Once the other copy has ended, the game starts on the same saves.
    ::close(held);
    boxes.clear();
    Watcher again;
    again.quitSoonAfterTheStart();
    EXPECT_EQ(runWatched(again), 100500);
    EXPECT_EQ(phase, 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_FALSE(fs::exists(userFile("players.xml.tmp-Ab12Cd")));
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(userFile("players.xml").c_str()));
    EXPECT_TRUE(saved.document_element().find_child_by_attribute("player", "name", "ann"));
}

// Every failed load ends with the load-error box naming the file and the
// result of a failed load, also where a loading step merely reported
// failure, in the game init or in the loading job (the process then exits
// as the box ends it elsewhere).
TEST_F(Faults, AFailedLoadIsNeverAnEndWithoutAWord)
{
    const fs::path resources = install.sandbox.resources();
    const std::string editions = readFile(resources / "data/share/main/other/editions.xml");
    const std::string trophies = readFile(resources / "data/share/main/other/trophies.xml");
    const std::string fonts = readFile(resources / "data/share/font/fonts.xml");
    const std::string configuration = readFile(resources / "game.xml");
    const std::string data = readFile(resources / "data/data.xml");
    const struct {
        const char* what;
        std::function<void()> make;
        int32_t phase; // the game's phase when it ends
        const char* caption;
    } cases[] = {
        {"no fonts.xml", [&] { fs::remove(resources / "data/share/font/fonts.xml"); }, 1,
         "data/share/font fonts.xml"},
        {"a trophies file without trophies",
         [&] { std::ofstream(resources / "data/share/main/other/trophies.xml") << "<achievements/>"; }, 1,
         "data/share/main/other trophies.xml"},
        {"an edition that does not exist",
         [&] {
             std::string text = configuration;
             text.replace(text.find("value=\"pc\""), 10, "value=\"nosuch\"");
             std::ofstream(resources / "game.xml") << text;
         },
         0, "data/share/main/other editions.xml"},
        {"no data.xml", [&] { fs::remove(resources / "data/data.xml"); }, 0, "data data.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        std::ofstream(resources / "data/share/main/other/editions.xml") << editions;
        std::ofstream(resources / "data/share/main/other/trophies.xml") << trophies;
        std::ofstream(resources / "data/share/font/fonts.xml") << fonts;
        std::ofstream(resources / "game.xml") << configuration;
        std::ofstream(resources / "data/data.xml") << data;
        c.make();
        Watcher watcher;
        EXPECT_EQ(runWatched(watcher), kLoadFailed);
        EXPECT_EQ(phase, c.phase);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], std::string(c.caption) + ": " + loadErrorText(c.caption));
        EXPECT_TRUE(threadList().empty());
    }
}

// A level file whose sizes do not agree (its grid asks for more cells than
// it holds) does not start: the player is back on the level list, not on
// an empty screen.
TEST_F(Faults, ALevelThatCannotStartLeadsBackToTheLevelList)
{
    const fs::path level = install.sandbox.resources() / "pack01/01_table.xml";
    std::string text = readFile(level);
    text.replace(text.find("grid=\"5 5\""), 10, "grid=\"5 7\"");
    std::ofstream(level) << text;

    Player p;
    fromTheTitleToThePacks(p);
    p.then("first pack", [&] {
        p.click(p.card("Packs", 0));
        return true;
    });
    p.then("levels", [&] {
        if (!p.settled("Levels"))
            return false;
        p.idle(10);
        p.input([&] { p.click(p.card("Levels", 0)); });
        return true;
    });
    p.then("back on the level list", [&] {
        // The level's fade comes and goes; the list stays or comes back.
        p.idle(90);
        return true;
    });
    p.then("still there", [&] {
        p.shoot("back");
        auto* list = dynamic_cast<gcWindow_Level*>(p.windows().find("Levels"));
        if (!list || list->chosenLevel != "pack01.01_table")
            p.fail("the level was not chosen");
        if (!p.settled("Levels"))
            p.fail("the level list went away again");
        if (p.game()->gameplay.isRunning())
            p.fail("a level runs");
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    for (auto& [name, shot] : p.shots)
        kevtest::saveFrame(shot, "faults_level_" + name);
}

} // namespace
