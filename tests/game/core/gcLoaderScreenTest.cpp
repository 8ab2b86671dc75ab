#include <gtest/gtest.h>

#include "GameDataRig.h"

#include "engine/base/FrameTime.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCThreads.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Simple.h"
#include "game/core/gcLoaderScreen.h"
#include "support/RecordingRenderer.h"

#include <future>
#include <thread>

using namespace gdtest;

namespace {

KCWindow* makeFadeWindow()
{
    return new KCWindow_Simple();
}

const char* const kFadeFile = "<window _type=\"GD_FADE\" _name=\"Fade_Transition\" _typeOpen=\"SH_FADE\" "
                              "_typeClose=\"SH_FADE\" _timeShow=\"0.5\" _timeHide=\"0.5\"/>";

// Two splashes: the first centred on the window, the second at (10, 20);
// one second each, half a second of fade, a back colour.
const char* const kTwoSplashes =
    "<screen><splashes time_per_splash=\"1\" time_fade=\"0.5\" back_color=\"255 10 20 30\">"
    "<splash><FILE>splash1.png</FILE><POS>512 384</POS><HOT_SPOT/></splash>"
    "<splash><FILE>splash2.png</FILE><POS>10 20</POS></splash>"
    "</splashes></screen>";

class LoaderTest : public kevtest::RecordingRenderer {
protected:
    void SetUp() override
    {
        RecordingRenderer::SetUp();
        install = std::make_unique<Install>();
        registerWindowType("GD_FADE", &makeFadeWindow);
        g_frameDt = 0.0f;
    }
    void TearDown() override
    {
        screen.reset();
        data.reset();
        install.reset();
        g_frameDt = 0.0f;
        RecordingRenderer::TearDown();
    }

    // A new install folder for the next case of a table.
    void fresh()
    {
        screen.reset();
        data.reset();
        install.reset();
        install = std::make_unique<Install>();
        game = nullptr;
    }

    // Writes the description (none when empty) and the pictures, mounts
    // them and makes the data block with a recording game object, which
    // loads the fade window in its init as the game does.
    void prepare(const std::string& description, bool withFadeWindow = true)
    {
        if (!description.empty())
            install->write("data/share/main/other/screen_loading.xml", description);
        install->write("splash1.png", picture(64, 32));
        install->write("splash2.png", picture(16, 16));
        if (withFadeWindow)
            install->write("fade.xml", kFadeFile);
        g_resourceManager->mount("");
        data = std::make_unique<gcGameData>();
        data->mountShareFolders();
        auto recording = std::make_unique<RecordingGame>();
        game = recording.get();
        if (withFadeWindow)
            game->onInit = [this] { data->state->windowManager.loadWindow("fade.xml"); };
        data->state->game = std::move(recording);
        screen = std::make_unique<gcLoaderScreen>(*data);
    }

    // One frame as the application hooks run it: update, draw, then the
    // question whether the screen has finished.
    bool frame(float dt = 0.25f)
    {
        g_frameDt = dt;
        rec->forgetDraws();
        screen->update();
        screen->draw();
        renderer->flush();
        return screen->isFinished();
    }

    // Frames until the screen reports that it has finished; the job runs
    // on, on its own thread, for as long as it takes. Answers the frames
    // run after the job was done.
    int runUntilFinished()
    {
        int afterJob = 0;
        while (!frame()) {
            if (screen->progress.load() >= 100 && ++afterJob > 20) {
                ADD_FAILURE() << "the screen did not finish after the job";
                break;
            }
            std::this_thread::yield();
        }
        return afterJob;
    }

    KCWindow* shownFade() const { return data->state->windowManager.findShown("Fade_Transition"); }

    std::unique_ptr<Install> install;
    std::unique_ptr<gcGameData> data;
    RecordingGame* game = nullptr;
    std::unique_ptr<gcLoaderScreen> screen;
};

} // namespace

TEST_F(LoaderTest, TheJobRunsOnItsThreadAndReportsItsProgress)
{
    prepare("", false);
    std::promise<void> inInit, leaveInit, inPreload, leavePreload;
    std::shared_future<void> leaveInitSignal = leaveInit.get_future().share();
    std::shared_future<void> leavePreloadSignal = leavePreload.get_future().share();
    std::thread::id jobThread;
    game->onInit = [&] {
        jobThread = std::this_thread::get_id();
        inInit.set_value();
        leaveInitSignal.wait();
    };
    game->onPreload = [&] {
        inPreload.set_value();
        leavePreloadSignal.wait();
    };

    EXPECT_EQ(screen->progress.load(), 0);
    screen->start();
    inInit.get_future().wait();
    EXPECT_EQ(screen->progress.load(), 10);
    EXPECT_FALSE(frame()) << "no splashes, but the job still runs";
    EXPECT_EQ(shownFade(), nullptr);
    leaveInit.set_value();
    inPreload.get_future().wait();
    EXPECT_EQ(screen->progress.load(), 40);
    EXPECT_FALSE(frame());
    leavePreload.set_value();

    EXPECT_EQ(screen->threadExitCode(), 1);
    EXPECT_EQ(screen->progress.load(), 100);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(game->inits, 1);
    EXPECT_EQ(game->preloads, 1);
    // Without a fade window the screen is done at once.
    EXPECT_TRUE(frame());
}

TEST_F(LoaderTest, AFailedJobFinishesTheScreenAndIsNeverReadAsSuccess)
{
    struct Case {
        const char* name;
        bool withGame;
        bool init;
        bool preload;
        int preloads;
        int32_t exitCode;
    };
    const std::vector<Case> cases = {
        {"a game that loads", true, true, true, 1, 1},
        {"init fails", true, false, true, 0, -112},
        {"preloading the windows fails", true, true, false, 1, -112},
        {"no game object", false, true, true, 0, -112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        prepare(kTwoSplashes);
        game->initResult = c.init;
        game->preloadResult = c.preload;
        if (!c.withGame) {
            data->state->game.reset();
            game = nullptr;
        }
        screen->start();
        runUntilFinished();
        // As the hooks do at the switch: a negative code ends the main loop.
        EXPECT_EQ(screen->threadExitCode(), c.exitCode);
        EXPECT_EQ(screen->progress.load(), 100);
        EXPECT_TRUE(screen->allSplashesShown());
        if (game) {
            EXPECT_EQ(game->preloads, c.preloads);
        }
    }
}

TEST_F(LoaderTest, SplashesShowFadeAndLeadIntoTheFadeWindowFrameByFrame)
{
    prepare(kTwoSplashes);
    ASSERT_EQ(screen->splashes.size(), 2u);
    ASSERT_NE(screen->backRectangle, nullptr);
    EXPECT_FLOAT_EQ(screen->timePerSplash, 1.0f);
    EXPECT_FLOAT_EQ(screen->fadeTime, 0.5f);
    screen->start();
    ASSERT_EQ(screen->threadExitCode(), 1);

    // What each frame draws of the back colour (B) and the splashes (1, 2),
    // in order, with the alpha: F full, M between, 0 gone.
    auto drawn = [&] {
        const KCTexture* back = screen->backRectangle->texture;
        const KCTexture* first = screen->splashes[0]->texture;
        const KCTexture* second = screen->splashes[1]->texture;
        std::string out;
        for (const auto& draw : rec->draws) {
            char which = draw.texture == back->id ? 'B' : draw.texture == first->id ? '1'
                                                  : draw.texture == second->id  ? '2'
                                                                                : 0;
            if (!which)
                continue;
            const uint32_t alpha = draw.vertices.front().color >> 24;
            out += which;
            out += alpha == 0xFF ? 'F' : alpha == 0 ? '0' : 'M';
            out += ' ';
        }
        return out;
    };

    struct Step {
        std::string drawn;
        size_t index;
        bool finished;
    };
    // One second per splash at a quarter of a second per frame. A fade is
    // begun in one frame; the colour animator shows its start in the next,
    // then takes the two frames of its half second.
    const std::vector<Step> steps = {
        {"BF 2F BF 1F ", 0, false}, {"BF 2F BF 1F ", 0, false}, {"BF 2F BF 1F ", 0, false},
        {"BF 2F BF 1F ", 1, false}, // the first splash's fade begins
        {"BF 2F BF 1F ", 1, false}, {"BF 2F BM 1M ", 1, false}, {"BF 2F B0 10 ", 1, false},
        {"BF 2F B0 10 ", 2, false}, // the last fade begins; the fade window opens
        {"BF 2F B0 10 ", 2, false},
        {"BM 2M B0 10 ", 2, true}, // the fade window has shown
        {"B0 20 B0 10 ", 2, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const bool finished = frame();
        EXPECT_EQ(drawn(), steps[i].drawn);
        EXPECT_EQ(screen->splashIndex, steps[i].index);
        EXPECT_EQ(finished, steps[i].finished);
    }
    // The fade window has shown and is on its way out, its callback cleared.
    KCWindow* fade = data->state->windowManager.find("Fade_Transition");
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->shownCallback);

    // Where the pictures are: the back colour over the whole window, the
    // first splash centred on (512, 384), the second from (10, 20).
    auto extent = [&](const KCTexture* texture) {
        for (const auto& draw : rec->draws)
            if (draw.texture == texture->id) {
                float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
                for (const KCVertex& v : draw.vertices) {
                    left = std::min(left, v.x);
                    top = std::min(top, v.y);
                    right = std::max(right, v.x);
                    bottom = std::max(bottom, v.y);
                }
                return std::vector<float>{left, top, right, bottom};
            }
        return std::vector<float>{};
    };
    EXPECT_EQ(extent(screen->backRectangle->texture), (std::vector<float>{0, 0, 1024, 768}));
    EXPECT_EQ(extent(screen->splashes[0]->texture), (std::vector<float>{480, 368, 544, 400}));
    EXPECT_EQ(extent(screen->splashes[1]->texture), (std::vector<float>{10, 20, 26, 36}));
    // The back texture holds the back colour.
    const auto& pixels = rec->textures.at(screen->backRectangle->texture->id).rgba;
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)), (std::vector<uint8_t>{10, 20, 30, 255}));
}

TEST_F(LoaderTest, EachKeyPressSkipsOneSplashAndLaterOnesOnlyCount)
{
    prepare("<screen><splashes>"
            "<s><FILE>splash1.png</FILE></s><s><FILE>splash2.png</FILE></s><s><FILE>splash1.png</FILE></s>"
            "</splashes></screen>");
    ASSERT_EQ(screen->splashes.size(), 3u);
    EXPECT_FLOAT_EQ(screen->timePerSplash, 2.0f);
    EXPECT_FLOAT_EQ(screen->fadeTime, 0.2f);
    EXPECT_EQ(screen->backRectangle, nullptr);
    const std::vector<bool> fades = {true, true, true, false, false};
    for (size_t press = 0; press < fades.size(); ++press) {
        SCOPED_TRACE("press " + std::to_string(press + 1));
        screen->splashTime = 0.7f;
        EXPECT_EQ(screen->skip(), fades[press]);
        screen->nextSplash();
        EXPECT_EQ(screen->splashTime, 0.0f);
        EXPECT_EQ(screen->splashIndex, press + 1);
    }
    EXPECT_TRUE(screen->allSplashesShown());
}

TEST_F(LoaderTest, ATimePerSplashWithoutValueFadesOneSplashEveryFrame)
{
    prepare("<screen><splashes time_per_splash=\"\"><s><FILE>splash1.png</FILE></s>"
            "<s><FILE>splash2.png</FILE></s></splashes></screen>");
    EXPECT_EQ(screen->timePerSplash, 0.0f);
    screen->start();
    ASSERT_EQ(screen->threadExitCode(), 1);
    frame();
    EXPECT_EQ(screen->splashIndex, 1u);
    frame();
    EXPECT_EQ(screen->splashIndex, 2u);
    EXPECT_NE(shownFade(), nullptr);
}

TEST_F(LoaderTest, WithoutADescriptionTheFadeWindowOpensInTheFirstFrameAfterTheJob)
{
    prepare("");
    EXPECT_TRUE(screen->splashes.empty());
    EXPECT_EQ(screen->backRectangle, nullptr);
    screen->start();
    ASSERT_EQ(screen->threadExitCode(), 1);
    EXPECT_FALSE(frame());
    EXPECT_NE(shownFade(), nullptr);
    EXPECT_LE(runUntilFinished(), 4);
}

TEST_F(LoaderTest, OnlySplashPicturesInsideTheResourcesFolderAreShown)
{
    install->userData.write("outside.png", picture(8, 8));
    install->write("../outside.png", picture(8, 8));
    install->write("folder/inside.png", picture(8, 8));
    const std::string absolute = (install->userData.path() / "outside.png").string();
    prepare("<screen><splashes>"
            "<s><FILE>missing.png</FILE></s>"
            "<s><FILE>../outside.png</FILE></s>"
            "<s><FILE>" + absolute + "</FILE></s>"
            "<s><FILE>folder</FILE></s>"
            "<s><FILE>folder/inside.png</FILE></s>"
            "<s/>"
            "</splashes></screen>");
    ASSERT_EQ(screen->splashes.size(), 1u);
    EXPECT_EQ(screen->splashes[0]->texture->width, 8u);
}

TEST_F(LoaderTest, TheScreenGivesItsPicturesBack)
{
    prepare(kTwoSplashes);
    std::vector<KCTexture*> textures = {screen->backRectangle->texture, screen->splashes[0]->texture,
                                        screen->splashes[1]->texture};
    for (KCTexture* texture : textures)
        EXPECT_TRUE(renderer->isTexture(texture));
    screen->start();
    screen.reset();
    for (KCTexture* texture : textures)
        EXPECT_FALSE(renderer->isTexture(texture));
    EXPECT_TRUE(renderer->isTexture(renderer->defaultTexture()));
}

TEST_F(LoaderTest, AScreenDeletedWhileLoadingWaitsForItsJobToEnd)
{
    prepare("", false);
    std::promise<void> inInit;
    bool stopSeen = false;
    // A job that gives up when asked, as a long load may.
    game->onInit = [&] {
        inInit.set_value();
        while (!threadStopRequested())
            std::this_thread::yield();
        stopSeen = true;
    };
    screen->start();
    inInit.get_future().wait();
    screen.reset();
    EXPECT_TRUE(stopSeen) << "the job ran to its end before the screen went";
    EXPECT_EQ(game->inits, 1);
    EXPECT_EQ(game->preloads, 0) << "asked to stop, it loads no windows";
}

// Before its first picture the screen may hold it back for the job: a job
// done in time makes the game's first screen the first picture, the screen
// finishing a frame later without the fade window; a slow job, or splashes
// to show, leave the screen as it always was.
TEST_F(LoaderTest, AJobDoneBeforeTheFirstPictureSkipsTheLoadingPictureAndTheFade)
{
    struct Case {
        const char* name;
        const char* description;
        bool jobWaits; // the job is still running when the wait is over
        bool holds;    // the picture is held back, and no fade window opens
    };
    const std::vector<Case> cases = {
        {"a quick job, nothing to show", "", false, true},
        {"a job slower than the wait", "", true, false},
        {"splashes to show", kTwoSplashes, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        prepare(c.description);
        std::promise<void> leave;
        std::shared_future<void> leaveSignal = leave.get_future().share();
        if (c.jobWaits)
            game->onPreload = [leaveSignal] { leaveSignal.wait(); };
        screen->start();
        if (!c.jobWaits)
            while (screen->progress.load() < 100)
                std::this_thread::yield();

        EXPECT_EQ(screen->holdsFirstPicture(c.jobWaits ? 0.05f : 5.0f), c.holds);
        if (c.holds) {
            EXPECT_FALSE(screen->isFinished()) << "the job's end is seen for one whole frame";
            EXPECT_TRUE(screen->holdsFirstPicture(5.0f));
            EXPECT_TRUE(screen->isFinished());
            EXPECT_FALSE(screen->pictureShown());
            EXPECT_FALSE(data->state->windowManager.find("Fade_Transition")->shown);
        } else {
            frame();
            EXPECT_TRUE(screen->pictureShown());
            if (c.jobWaits)
                leave.set_value();
            runUntilFinished();
            // Finished through the fade window, which is on its way out.
            EXPECT_NE(shownFade(), nullptr);
            EXPECT_FALSE(screen->holdsFirstPicture(5.0f)) << "a picture once shown is never held back";
        }
        EXPECT_EQ(screen->threadExitCode(), 1);
    }
}
