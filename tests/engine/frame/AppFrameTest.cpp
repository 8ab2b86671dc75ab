#include <gtest/gtest.h>

#include "engine/frame/AppFrame.h"
#include "engine/base/FrameTime.h"
#include "engine/base/KCAppHooks.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCBot.h"
#include "engine/core/KCBotList.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/core/KC_PARTICLE_SYSTEM.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/base/KCThreads.h"
#include "engine/base/KCClock.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCMessageBox.h"
#include "engine/frame/KCMessageWindow.h"
#include "engine/platform/KCMainWindow.h"
#include "engine/base/KCRedraw.h"
#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"
#include "engine/platform/KCSoundDevice.h"

#include <SDL.h>

#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- the command line ----------------------------------------------------------------

std::string mapText(const KCPropertyMap& map)
{
    std::string text;
    for (const auto& [key, value] : map.entries())
        text += key + "=" + value.getString() + ";";
    return text;
}

TEST(CommandLine, WordsBecomeKeysAndValues)
{
    struct Case {
        std::vector<const char*> words;
        const char* map;
    } cases[] = {
        {{"/usr/bin/game", "-a", "1", "-b"}, "a=1;b=1;"},       // a key at the end stands for true
        {{"game", "-x", "-y", "2"}, "x=1;y=2;"},
        {{"game", "stray", "-k", "v", "loose"}, "k=v;"},        // words without a key are ignored
        {{"-first", "value"}, "first=value;"},                  // the program path is a word too
        {{"game"}, ""},
    };
    for (const Case& c : cases) {
        KCPropertyMap map;
        parseCommandLine(static_cast<int>(c.words.size()), c.words.data(), map);
        EXPECT_EQ(mapText(map), c.map) << c.words.size();
    }
    KCPropertyMap map;
    const char* flag[] = {"game", "-x"};
    parseCommandLine(2, flag, map);
    EXPECT_TRUE(map.getBool("x"));
}

std::string g_entrySaw;
int32_t entryReadingTheMap(int32_t)
{
    g_entrySaw = g_commandLine ? mapText(*g_commandLine) : "no map";
    return 100500;
}

TEST(CommandLine, KevMainRunsTheRegisteredEntry)
{
    char w0[] = "game", w1[] = "-lang", w2[] = "ru";
    char* argv[] = {w0, w1, w2};
    setMessageBoxDialog(nullptr);
    EXPECT_EQ(kevMain(3, argv), -108); // nothing registered
    EXPECT_EQ(messageBoxDialog(), &showEngineMessageBox); // boxes are dialogs from the start

    registerApplication(entryReadingTheMap);
    EXPECT_NE(g_appHooks.hookQuit, nullptr);
    EXPECT_EQ(kevMain(3, argv), 100500);
    EXPECT_EQ(g_entrySaw, "lang=ru;");

    g_appHooks.hookEntry->fn = nullptr;
    EXPECT_EQ(kevMain(3, argv), 0);

    clearHook(g_appHooks.hookEntry);
    clearHook(g_appHooks.hookQuit);
    engineShutdown(); // frees the map
    EXPECT_EQ(g_commandLine, nullptr);
}

int32_t entryLeavingTheSoundThread(int32_t)
{
    soundStreamStart();
    appSettings().soundThread = startThread([](void*) { return soundStreamThread(0); }, nullptr);
    return 100500; // returns without the tear-down, as after a close during the load
}

TEST(CommandLine, KevMainEndsThreadsTheApplicationLeftRunning)
{
    char w0[] = "game";
    char* argv[] = {w0};
    setHook(g_appHooks.hookEntry, entryLeavingTheSoundThread);
    EXPECT_EQ(kevMain(1, argv), 100500);
    EXPECT_EQ(appSettings().soundThread, nullptr);
    EXPECT_TRUE(threadList().empty());
    clearHook(g_appHooks.hookEntry);
    engineShutdown();
}

TEST(CommandLineDeathTest, DefaultQuitHookEndsTheProcess)
{
    registerApplication(entryReadingTheMap);
    // Exit statuses are 8 bits on Linux: -100500 arrives as 108.
    EXPECT_EXIT(callHook(g_appHooks.hookQuit), ::testing::ExitedWithCode(static_cast<uint8_t>(-100500)), "");
    clearHook(g_appHooks.hookEntry);
    clearHook(g_appHooks.hookQuit);
}

// ---- the main loop, frame by frame on a fake clock -------------------------------------

struct LoopProbe {
    std::vector<std::string> log;
    std::function<void()> onUpdate, onFrame;
    std::vector<float> frameSteps;
};
LoopProbe* g_probe = nullptr;

int32_t probeStart(int32_t) { g_probe->log.push_back("start"); return 1; }
int32_t probeExit(int32_t) { g_probe->log.push_back("exit"); return 1; }
int32_t probeUpdate(int32_t)
{
    g_probe->log.push_back("update");
    if (g_probe->onUpdate)
        g_probe->onUpdate();
    return 1;
}
int32_t probeFrame(int32_t)
{
    g_probe->log.push_back("frame");
    g_probe->frameSteps.push_back(g_frameDt.load());
    if (g_probe->onFrame)
        g_probe->onFrame();
    return 1;
}
int32_t probeKeyDown(int32_t key)
{
    g_probe->log.push_back("down" + std::to_string(key) + ":" + std::to_string(g_input->counter(key)));
    return 1;
}
int32_t probeKeyUp(int32_t key)
{
    g_probe->log.push_back("up" + std::to_string(key) + ":" + std::to_string(g_input->counter(key)));
    return 1;
}

// The engine's singletons without GL: a recording renderer, the input state,
// the game timer; the clock is a manual one.
class LoopFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        probe = LoopProbe{};
        g_probe = &probe;
        timerInit();
        g_input = new KCInput;
        auto recording = std::make_unique<KCRecordingBackend>();
        backend = recording.get();
        g_renderer = new KCRenderer(std::move(recording));
        ASSERT_EQ(g_renderer->init(nullptr), 1);
        g_frameTimer = new KCFrameTimer;
        g_frameTimer->reset();
        g_frameTimer->output = &g_frameDt;
        setHook(g_appHooks.hookStart, probeStart);
        setHook(g_appHooks.hookExit, probeExit);
        setHook(g_appHooks.hookUpdate, probeUpdate);
        setHook(g_appHooks.hookFrame, probeFrame);
        setHook(g_appHooks.hookKeyDown, probeKeyDown);
        setHook(g_appHooks.hookKeyUp, probeKeyUp);
    }
    void TearDown() override
    {
        for (KCAppCallback** slot : {&g_appHooks.hookStart, &g_appHooks.hookExit, &g_appHooks.hookUpdate,
                                     &g_appHooks.hookFrame, &g_appHooks.hookKeyDown, &g_appHooks.hookKeyUp})
            clearHook(*slot);
        engineShutdown();
        g_probe = nullptr;
    }

    KCAppSettings& settings = appSettings();
    KCManualClock clock{5000};
    LoopProbe probe;
    KCRecordingBackend* backend = nullptr;
};

TEST_F(LoopFixture, HookOrderOfTheUpdateAndDrawSteps)
{
    // A window object (no window opened) so that the pump runs over SDL's queue.
    KCMainWindow window;
    g_mainWindow = &window;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_a;
        e.key.keysym.scancode = SDL_SCANCODE_A;
        SDL_PushEvent(&e);
    }
    settings.drawCap = 0;
    int frames = 0;
    probe.onFrame = [&] {
        clock.advance(10);
        requestRedraw(); // the probe's picture changes every frame
        if (++frames == 2)
            settings.running = 0;
    };
    runMainLoop();
    g_mainWindow = nullptr;
    // The press and the release of one update read 1 and then 255 (-1); the
    // next update ages the key before anything else sees it.
    EXPECT_EQ(probe.log, (std::vector<std::string>{"start", "update", "down65:1", "up65:-1", "frame", "update",
                                                   "frame", "exit"}));
    EXPECT_EQ(g_input->counter('A'), 0);
    EXPECT_EQ(backend->presents, 2);
}

TEST_F(LoopFixture, UpdateLimiterSleepsTheRestOfTheSlotAndDoesNothingElse)
{
    settings.updateCap = 60;
    clock.advance(10); // update accumulator 0.010 after this pass
    engineUpdateStep();
    // 1/60 - 0.010 = 6.67 ms: the millisecond clock shows the slot due when
    // it reads 7 ms on, and the one sleep lasts exactly until then.
    EXPECT_EQ(clock.sleptUs(), 7000u);
    EXPECT_EQ(clock.sleepCalls(), 1);
    EXPECT_EQ(settings.updateCounter, 0);
    EXPECT_TRUE(probe.log.empty());
    clock.advance(1);
    engineUpdateStep();
    EXPECT_EQ(settings.updateCounter, 1);
    EXPECT_EQ(probe.log, std::vector<std::string>{"update"});
}

TEST_F(LoopFixture, EngineStepReportsAClearedRunningFlag)
{
    settings.drawCap = 0;
    EXPECT_EQ(engineStep(), -109); // not running
    settings.running = 1;
    EXPECT_EQ(engineStep(), 1);
    probe.onUpdate = [&] { settings.running = 0; }; // a close request in this update
    EXPECT_EQ(engineStep(), -109);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"update", "frame", "update"}));
}

TEST_F(LoopFixture, NoInputStateOrRendererMeansNoLoop)
{
    delete g_renderer;
    g_renderer = nullptr;
    runMainLoop();
    EXPECT_TRUE(probe.log.empty());
    EXPECT_EQ(settings.running, 0);
}

// With both caps at 60 the game's frame steps add up to the real time that
// passed: every drawn frame reports the time since the previous one, and no
// frame reports a step twice.
TEST_F(LoopFixture, GameTimeFollowsRealTimeAtCapsOf60)
{
    struct Case {
        uint32_t frameWorkMs;   // time the game takes inside a frame
        uint32_t sleepOverhead; // a sleep lasts this much longer than asked (at least
                                // 1 ms: a sleep of 0 still lets the clock move)
    } cases[] = {{0, 1}, {3, 1}, {12, 2}, {5, 3}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        settings.updateCap = 60;
        settings.drawCap = 60;
        clock.setSleepOverheadMs(c.sleepOverhead);
        const uint32_t start = clock.now();
        float updateAccumulatorAtReset = -1.0f;
        probe.onUpdate = [&] {
            if (settings.updatesPerSecond != 0 && updateAccumulatorAtReset < 0.0f)
                updateAccumulatorAtReset = settings.updateAccumulator;
        };
        probe.onFrame = [&] {
            clock.advance(c.frameWorkMs);
            requestRedraw(); // a picture that moves: every frame is drawn
            if (clock.now() - start >= 1000)
                settings.running = 0;
        };
        runMainLoop();

        float sum = 0.0f;
        for (float step : probe.frameSteps)
            sum += step;
        const float elapsed = static_cast<float>(clock.now() - start - c.frameWorkMs) / 1000.0f;
        EXPECT_NEAR(sum, elapsed, 0.0005f) << c.frameWorkMs;
        EXPECT_NEAR(sum, 1.0f, 1.0f / 60.0f) << c.frameWorkMs;
        EXPECT_GE(probe.frameSteps.size(), 58u) << c.frameWorkMs;
        EXPECT_LE(probe.frameSteps.size(), 61u) << c.frameWorkMs;
        // The per-second counters were taken and the accumulator restarted at 0, not at the excess.
        EXPECT_GE(settings.updatesPerSecond, 58) << c.frameWorkMs;
        EXPECT_LE(settings.updatesPerSecond, 61) << c.frameWorkMs;
        EXPECT_GE(settings.framesPerSecond, 58) << c.frameWorkMs;
        EXPECT_EQ(updateAccumulatorAtReset, 0.0f) << c.frameWorkMs;
    }
}

TEST_F(LoopFixture, AStallGivesOneClampedStepAndALostDeviceDrawsNothing)
{
    g_frameTimer->maxStep = 1.0f / 30.0f;
    settings.drawCap = 0;
    settings.running = 1;
    clock.advance(16);
    engineStep();
    clock.advance(2000); // the main thread stalls
    engineStep();
    backend->device = KCRenderBackend::DeviceLost;
    clock.advance(16);
    engineStep();
    ASSERT_EQ(probe.frameSteps.size(), 2u);
    EXPECT_FLOAT_EQ(probe.frameSteps[0], 0.016f);
    EXPECT_FLOAT_EQ(probe.frameSteps[1], 1.0f / 30.0f);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"update", "frame", "update", "frame", "update"}));
}

TEST_F(LoopFixture, DisplayModeSwitchesOnlyOnChange)
{
    g_renderer->setDesktopSize(1920, 1080);
    const int resets = backend->resets;
    setDisplayMode(false); // native flag still 0: a switch
    EXPECT_EQ(settings.nativeResolution, 1);
    const int afterFirst = backend->resets;
    setDisplayMode(false);
    EXPECT_EQ(backend->resets, afterFirst);
    setDisplayMode(true);
    EXPECT_EQ(settings.fullscreen, 1);
    EXPECT_GT(backend->resets, resets);
    EXPECT_EQ(backend->lastResetWidth, 1920);
    EXPECT_EQ(backend->lastResetHeight, 1080);
}


// ---- a frame is drawn only when the picture changed ---------------------------------

// One frame slot after another (no caps): the frame hook runs in every slot,
// so the game steps, but a picture is presented only in a slot that
// something asked for, and only once per request.
TEST_F(LoopFixture, AFrameIsDrawnOnlyWhenSomethingChangedThePicture)
{
    KCMainWindow window; // no window opened: only its message handling
    KCBotList bots;
    KEV::KS_TRANSFORM3_AUTO moved;
    const float from[3] = {0.0f, 0.0f, 0.0f}, to[3] = {10.0f, 0.0f, 0.0f};
    KEV::G_ANIMATION playing, stopped;
    playing.frameCount = 4;
    playing.gridColumns = 4;
    playing.cellWidth = 0.25f;
    playing.speed = 100.0f; // a frame every 10 ms
    playing.playing = true;
    KEV::KC_PARTICLE_SYSTEM particles;
    particles.active = true;
    KEV::KC_PARTICLE_SYSTEM spent;
    spent.active = false;
    // A query asked once per slot (it answers once for each time it is set).
    bool sourceRuns = false;
    const int source = addRedrawSource([&] { return std::exchange(sourceRuns, false); });
    struct Case {
        const char* what;
        std::function<void()> change;
        bool drawn;
    } cases[] = {
        {"nothing happened", [] {}, false},
        {"a key went down", [] { g_input->onKeyDown('A'); }, true},
        {"a key went up", [] { g_input->onKeyUp('A'); }, true},
        // A move by itself changes no picture: what depends on the pointer asks.
        {"the mouse moved", [] { g_input->onMouseMove(3, 4); }, false},
        {"the pointer's overlay moved", [] { requestOverlayRedraw(); }, true},
        {"the window was exposed", [&] { window.handleMessage({KCWindowMessage::Exposed}); }, true},
        {"the window gained the focus", [&] { window.handleMessage({KCWindowMessage::FocusGained}); }, true},
        {"the window lost the focus", [&] { window.handleMessage({KCWindowMessage::FocusLost}); }, true},
        {"an animator runs", [&] { bots.add(new KCBot_Move(&moved, from, to, 10.0f, 0.0f)); bots.update(); }, true},
        {"an empty animator list ticks", [&] { bots.clear(); bots.update(); }, false},
        {"a timer waits", [&] { bots.add(new KCBot_Tick(10.0f, 0.0f)); bots.update(); bots.clear(); }, false},
        {"an animation plays", [&] { playing.update(0.016f); playing.update(0.016f); }, true},
        {"an animation plays between two frames", [&] { playing.update(0.001f); }, false},
        {"a stopped animation ticks", [&] { stopped.update(0.016f); }, false},
        {"a particle system emits", [&] { particles.update(0.016f); }, true},
        {"a spent particle system ticks", [&] { spent.update(0.016f); }, false},
        {"a source says something runs", [&] { sourceRuns = true; }, true},
    };
    settings.drawCap = 0;
    settings.running = 1;
    engineStep(); // the first picture
    for (const Case& c : cases) {
        engineStep(); // whatever the previous case left is drawn
        const int presents = backend->presents;
        const size_t frames = probe.frameSteps.size();
        c.change();
        clock.advance(16);
        engineStep();
        EXPECT_EQ(backend->presents - presents, c.drawn ? 1 : 0) << c.what;
        EXPECT_EQ(probe.frameSteps.size(), frames + 1) << c.what << ": the game steps in every slot";
        // A request is drawn once, not again.
        clock.advance(16);
        engineStep();
        EXPECT_EQ(backend->presents - presents, c.drawn ? 1 : 0) << c.what;
    }
    removeRedrawSource(source);
}

// The frame hook knows whether its picture is drawn; an animator ticked in
// one slot's step is drawn in the next, every slot while it runs and once
// more in the state it ends in.
TEST_F(LoopFixture, AnAnimatorIsDrawnWhileItRunsAndOnceWhenItEnds)
{
    KCBotList bots;
    std::vector<bool> drawn, ran;
    probe.onFrame = [&] {
        drawn.push_back(frameIsDrawn());
        ran.push_back(!bots.empty());
        bots.update();
    };
    settings.drawCap = 0;
    settings.running = 1;
    engineStep();
    engineStep(); // idle
    KEV::KS_TRANSFORM3_AUTO moved;
    const float from[3] = {0.0f, 0.0f, 0.0f}, to[3] = {10.0f, 0.0f, 0.0f};
    bots.add(new KCBot_Move(&moved, from, to, 0.040f, 0.0f)); // a few slots of 16 ms
    for (int i = 0; i < 8; ++i) {
        clock.advance(16);
        engineStep();
    }
    ASSERT_EQ(drawn.size(), ran.size());
    int ticks = 0, presents = 0;
    for (size_t k = 0; k < drawn.size(); ++k) {
        // A slot is drawn exactly when the one before ran the animator (or it is the first).
        EXPECT_EQ(drawn[k], k == 0 || ran[k - 1]) << k;
        ticks += ran[k] ? 1 : 0;
        presents += drawn[k] ? 1 : 0;
    }
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(ran.back());
    EXPECT_FALSE(drawn.back());
    EXPECT_EQ(backend->presents, presents);
    EXPECT_TRUE(bots.empty());
    EXPECT_TRUE(frameIsDrawn()) << "outside the frame hook everything draws";
}

TEST_F(LoopFixture, APictureOwedWhileTheDeviceIsLostIsDrawnWhenItComesBack)
{
    settings.drawCap = 0;
    settings.running = 1;
    engineStep();
    backend->device = KCRenderBackend::DeviceLost;
    g_input->onKeyDown('A');
    engineStep();
    engineStep();
    EXPECT_EQ(backend->presents, 1);
    backend->device = KCRenderBackend::DeviceOk;
    engineStep();
    EXPECT_EQ(backend->presents, 2);
}

// Nothing changes for a second: one picture, yet the game's steps still
// add up to the real time that passed.
TEST_F(LoopFixture, GameTimeFollowsRealTimeWhileNothingIsDrawn)
{
    settings.updateCap = 60;
    settings.drawCap = 60;
    clock.setSleepOverheadMs(1);
    const uint32_t start = clock.now();
    probe.onFrame = [&] {
        if (clock.now() - start >= 1000)
            settings.running = 0;
    };
    runMainLoop();
    float sum = 0.0f;
    for (float step : probe.frameSteps)
        sum += step;
    EXPECT_NEAR(sum, static_cast<float>(clock.now() - start) / 1000.0f, 0.0005f);
    EXPECT_GE(probe.frameSteps.size(), 58u);
    EXPECT_EQ(backend->presents, 1);
    EXPECT_LE(settings.framesPerSecond, 1);
}

// The limiter sleeps for what is left of the slot on the microsecond clock:
// never a sleep of nothing (a spin), about one sleep per slot, however the
// real clock falls between the millisecond ticks.
TEST_F(LoopFixture, TheLimiterSleepsTheRealRestAndNeverSpins)
{
    struct Case {
        uint64_t frameWorkUs; // time the game takes inside a frame
        uint32_t overheadMs;  // a sleep lasts this much longer than asked
    } cases[] = {{0, 0}, {400, 0}, {3000, 0}, {16900, 0}, {250, 1}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        settings.updateCap = 60;
        settings.drawCap = 60;
        clock.setSleepOverheadMs(c.overheadMs);
        const uint32_t start = clock.now();
        const int sleepsBefore = clock.sleepCalls(), zeroBefore = clock.zeroSleeps();
        probe.onFrame = [&] {
            clock.advanceUs(c.frameWorkUs);
            if (clock.now() - start >= 2000)
                settings.running = 0;
        };
        runMainLoop();
        const size_t slots = probe.frameSteps.size();
        EXPECT_GE(slots, c.frameWorkUs > 16667 ? 100u : 116u) << c.frameWorkUs;
        EXPECT_EQ(clock.zeroSleeps() - zeroBefore, 0) << c.frameWorkUs;
        EXPECT_LE(static_cast<size_t>(clock.sleepCalls() - sleepsBefore), slots + 4) << c.frameWorkUs;
    }
}

} // namespace

namespace {

// The window's wait for input, on the manual clock: input arrives at a set
// time (or never); a wait ends there, or when its time ran out.
struct InputWait {
    KCManualClock* clock = nullptr;
    uint64_t inputAtUs = UINT64_MAX;
    int calls = 0;
};
InputWait g_inputWait;

bool waitOnManualClock(uint64_t microseconds)
{
    ++g_inputWait.calls;
    KCManualClock& clock = *g_inputWait.clock;
    if (g_inputWait.inputAtUs <= clock.nowUs() + microseconds) {
        clock.advanceUs(g_inputWait.inputAtUs > clock.nowUs() ? g_inputWait.inputAtUs - clock.nowUs() : 0);
        return true;
    }
    clock.advanceUs(microseconds);
    return false;
}

} // namespace

// Nothing to draw: the loop waits for input through one more slot, so it
// passes half as often; the game's steps stay within its clamp of 1/30 s and
// still add up to the real time, but for the milliseconds the clamp trims
// off. A moving picture is drawn in every slot; input that comes while the
// loop waits is stepped and drawn within a slot.
TEST_F(LoopFixture, AnIdleLoopWaitsForInputThroughASlotYetKeepsGameTimeAndAnswersInput)
{
    g_inputWait = InputWait{&clock};
    settings.updateCap = 60;
    settings.drawCap = 60;
    settings.waitForInput = waitOnManualClock;
    g_frameTimer->maxStep = 1.0f / 30.0f;
    bool moving = false;
    bool inputSeen = false;
    uint64_t inputServedUs = 0;
    int updates = 0;
    probe.onUpdate = [&] {
        ++updates;
        // The pump would hand the queued input to the game now.
        if (!inputSeen && clock.nowUs() >= g_inputWait.inputAtUs) {
            inputSeen = true;
            requestRedraw();
        }
    };
    std::vector<std::pair<uint64_t, bool>> frames; // when, drawn
    const uint64_t start = clock.nowUs();
    uint64_t stopAtUs = 0;
    probe.onFrame = [&] {
        frames.emplace_back(clock.nowUs(), frameIsDrawn());
        if (inputSeen && !inputServedUs && frameIsDrawn())
            inputServedUs = clock.nowUs();
        if (moving)
            requestRedraw(); // an animation: every slot changes the picture
        if (clock.nowUs() - start >= stopAtUs)
            settings.running = 0;
    };
    auto runUntil = [&](uint64_t us) {
        stopAtUs = us;
        runMainLoop();
    };

    // A second of nothing: about 30 passes, steps of two slots each.
    runUntil(1000000);
    const size_t idleFrames = frames.size();
    EXPECT_GE(idleFrames, 28u);
    EXPECT_LE(idleFrames, 33u);
    EXPECT_GT(g_inputWait.calls, 25);
    float sum = 0.0f;
    for (float step : probe.frameSteps) {
        sum += step;
        EXPECT_LE(step, 1.0f / 30.0f + 1e-6f) << "no step beyond the clamp";
    }
    const float real = float(clock.nowUs() - start) / 1e6f;
    EXPECT_LE(sum, real + 0.002f);
    EXPECT_GE(sum, real * 0.98f);

    // Half a second of animation (begun, as the game's own changes are, in a
    // step of the game): once it runs, every slot is stepped and drawn.
    moving = true;
    const size_t before = frames.size();
    runUntil(1500000);
    moving = false;
    std::vector<uint64_t> drawnAt;
    for (size_t i = before; i < frames.size(); ++i)
        if (frames[i].second)
            drawnAt.push_back(frames[i].first);
    ASSERT_GE(drawnAt.size(), 20u);
    for (size_t i = 1; i < drawnAt.size(); ++i)
        EXPECT_LE(drawnAt[i] - drawnAt[i - 1], 17000u) << i;

    // Input 5 ms into an idle wait: drawn within a slot of its coming.
    runUntil(2000000); // idle again
    g_inputWait.inputAtUs = clock.nowUs() + 5000;
    runUntil(2200000);
    ASSERT_TRUE(inputSeen);
    ASSERT_NE(inputServedUs, 0u);
    EXPECT_LE(inputServedUs - g_inputWait.inputAtUs, 17000u);
    settings.waitForInput = nullptr;
}
