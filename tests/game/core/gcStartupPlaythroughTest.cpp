// The start-up as the player meets it: the real entry, headless, from a copy
// of the generated install folder. The title comes up before the windows
// behind it are loaded; Play pressed the moment the title shows still leads
// to the pack list with its pictures, and every window behind the title is
// loaded soon after; a quit while they load ends in order.
#include "PlaythroughRig.h"

#include "engine/base/KCThreads.h"
#include "engine/platform/KCMainWindow.h"
#include "game/core/gcLoaderScreen.h"

#include <string>
#include <vector>

using namespace playtest;

namespace {

// The windows the title does not need, loaded after it shows.
const std::vector<std::string> kBehindTheTitle = {"Options", "Confirm_Exit", "Players", "Packs", "Sidebar",
                                                  "Trophy",  "Levels",       "Tokka",   "Stars", "Heart"};

// What the frames of the loading showed.
struct Loading {
    bool loaderDrew = false;
    bool fadeShown = false;
    int loadingFrames = 0;
};
Loading* g_loading = nullptr;

int32_t startupFrame(int32_t)
{
    if (gamePhase == 0) {
        ++g_loading->loadingFrames;
        if (const gcGameData* data = g_player->data; data && data->state)
            g_loading->fadeShown = g_loading->fadeShown || data->state->windowManager.findShown("Fade_Transition");
    }
    const int32_t result = drivenFrame(0);
    if (loaderScreen && loaderScreen->pictureShown())
        g_loading->loaderDrew = true;
    return result;
}

class Startup : public Playthrough {
protected:
    // One run of the real entry, the loading watched as well.
    int32_t runWatched(Player& player)
    {
        g_loading = &loading;
        const int32_t result = runWithFrame(player, &startupFrame, &tornDown);
        g_loading = nullptr;
        return result;
    }

    Loading loading;
    bool tornDown = false;
};

// The windows behind the title that have not taken their resources yet.
std::vector<std::string> notLoaded(Player& p)
{
    std::vector<std::string> names;
    for (const std::string& name : kBehindTheTitle)
        if (KCWindow* window = p.windows().find(name); !window || !window->loaded)
            names.push_back(name);
    return names;
}

} // namespace

TEST_F(Startup, PlayPressedAsTheTitleShowsLeadsToThePackListWithItsPictures)
{
    Player p;
    std::vector<std::string> waitingAtTheTitle;
    bool titleAtOnce = false;
    p.then("title", [&] {
        // When no loading picture was ever drawn, the title is the first
        // picture, whole at once: nothing fades in over it.
        titleAtOnce = p.settled("Title") && p.settled("Title_Top");
        if (!p.windows().findShown("Title"))
            return false;
        // After a loading picture the title fades in, and takes no press
        // before it has.
        if (waitingAtTheTitle.empty())
            waitingAtTheTitle = p.game()->windowsToPreload();
        if (loading.loaderDrew && !p.settled("Title"))
            return false;
        // Play, pressed and let go in the next frames, before the pack list
        // could have been loaded behind the title.
        const Point play = p.widget("Title", 1);
        p.input([play] { g_input->onMouseMove(int32_t(play.x), int32_t(play.y)); });
        p.press();
        p.release();
        return true;
    });
    p.then("packs", [&] {
        // The first start asks a name: the offered one is taken.
        if (p.settled("Players_EditBox")) {
            p.click(p.widget("Players_EditBox", KCWindow_Editbox::ID_ACCEPT));
            return false;
        }
        if (!p.settled("Packs"))
            return false;
        p.idle(5);
        return true;
    });
    p.then("the cover", [&] {
        // Once the scene's fade is over: the picture as it stays.
        for (KCWindow* window : p.windows().shownWindows())
            if (window->effectRunning || window->getName() == "Fade_Transition")
                return false;
        p.shoot("packs");
        return true;
    });
    p.then("quit", [&] {
        onAppQuit(0);
        return true;
    });

    EXPECT_EQ(runWatched(p), 100500);
    ASSERT_TRUE(p.failure.empty()) << p.failure;
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    // The title came up before the windows behind it were loaded.
    EXPECT_EQ(waitingAtTheTitle, kBehindTheTitle);
    if (!loading.loaderDrew) {
        EXPECT_TRUE(titleAtOnce);
        EXPECT_FALSE(loading.fadeShown) << "no loading picture to fade from";
    }
    EXPECT_GE(loading.loadingFrames, 2) << "a way out taken in the loading's first frame still meets the loading";

    // The pack list with its first cover, the house, in dark blue.
    ASSERT_TRUE(p.shots.count("packs"));
    EXPECT_GT(pixelsNear(p.shots["packs"], 209, 295, 335, 420, 0xFF34466Bu, 12), 2000);
}

TEST_F(Startup, EveryWindowBehindTheTitleIsLoadedSoonAfterItShows)
{
    Player p;
    std::vector<std::string> waitingAtTheTitle;
    p.then("title", [&] {
        if (!p.windows().findShown("Title"))
            return false;
        waitingAtTheTitle = notLoaded(p);
        p.idle(int(kBehindTheTitle.size()) + 2);
        return true;
    });
    std::vector<std::string> waitingLater;
    p.then("later", [&] {
        waitingLater = notLoaded(p);
        onAppQuit(0);
        return true;
    });

    EXPECT_EQ(runWatched(p), 100500);
    ASSERT_TRUE(p.failure.empty()) << p.failure;
    EXPECT_EQ(waitingAtTheTitle, kBehindTheTitle);
    EXPECT_TRUE(waitingLater.empty()) << waitingLater.front();
}

// Quitting while the windows behind the title still load: the game ends in
// order (under the sanitizers any use of something freed ends the test).
TEST_F(Startup, AQuitWhileTheWindowsBehindTheTitleLoadEndsInOrder)
{
    Player p;
    size_t waiting = 0;
    p.then("title", [&] {
        if (!p.windows().findShown("Title"))
            return false;
        waiting = p.game()->windowsToPreload().size();
        onAppQuit(0);
        return true;
    });

    EXPECT_EQ(runWatched(p), 100500);
    ASSERT_TRUE(p.failure.empty()) << p.failure;
    EXPECT_GT(waiting, 0u);
    EXPECT_TRUE(tornDown);
    EXPECT_EQ(loaderScreen, nullptr);
    EXPECT_TRUE(threadList().empty());
    EXPECT_EQ(g_mainWindow, nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}
