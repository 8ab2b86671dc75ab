// A minute of a restless player: the real entry, headless, from a copy of the
// generated install folder, on the real clock, fed seeded random pointer and
// key input as window-system events through the real message pump. The game
// must keep drawing frames, say nothing in a message box, keep its heap flat
// once it has warmed up, and end the way quitting ends it. Now and then the
// player stops wherever the input has led; once nothing has been drawn or
// asked for a while (nothing moves), the picture read back must be the one
// the game draws when its window is exposed. Any sanitizer report ends the
// process; the seed is printed first so that a failing run can be repeated
// with KEV_SOAK_SEED. KEV_SOAK_SECONDS sets the length.
#include "PlaythroughRig.h"
#include "engine/base/KCRedraw.h"
#include "support/FrameCapture.h"

#include "engine/core/KCAppSettings.h"
#include "game/core/gcApplication.h"

#include <SDL.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <malloc.h>
#include <random>

// The sanitizer runtimes' own interface (GCC ships no header for it).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KEV_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KEV_SOAK_SANITIZED 1
#endif
#endif
#ifdef KEV_SOAK_SANITIZED
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_set_death_callback(void (*callback)());
#endif

using namespace playtest;

namespace {

using SoakClock = std::chrono::steady_clock;

uint64_t envNumber(const char* name, uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// Bytes the program holds on the heap now (what a leak makes grow).
size_t heapInUse()
{
#ifdef KEV_SOAK_SANITIZED
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

uint64_t g_seed = 0;

void sayTheSeed()
{
    std::fprintf(stderr, "soak seed %" PRIu64 " (repeat with KEV_SOAK_SEED=%" PRIu64 ")\n", g_seed, g_seed);
}

// The keys a player might hit: letters, digits and the keys the screens
// answer to, with a few the game ignores.
const std::vector<SDL_Keycode>& soakKeys()
{
    static const std::vector<SDL_Keycode> keys = [] {
        std::vector<SDL_Keycode> all;
        for (SDL_Keycode k = SDLK_a; k <= SDLK_z; ++k)
            all.push_back(k);
        for (SDL_Keycode k = SDLK_0; k <= SDLK_9; ++k)
            all.push_back(k);
        for (SDL_Keycode k : {SDLK_RETURN, SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_SPACE, SDLK_TAB, SDLK_DELETE,
                              SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_HOME, SDLK_END, SDLK_F1, SDLK_F5,
                              SDLK_F12, SDLK_MINUS, SDLK_PERIOD, SDLK_KP_ENTER, SDLK_LSHIFT, SDLK_CAPSLOCK})
            all.push_back(k);
        return all;
    }();
    return keys;
}

// What the soak saw of one run of the game.
struct RunRecord {
    int32_t exitCode = 0;
    bool quitBySoak = false;   // the soak's time was up
    int64_t frames = 0;
    int64_t emptyFrames = 0;   // frames in the game phase with no draw call
    double longestGapSeconds = 0.0;
    std::string longestGapAt; // the windows shown after the longest wait
    double seconds = 0.0;
    std::vector<size_t> heap;  // once a second from the game phase on
    std::set<std::string> windowsSeen;
    double loadSeconds = -1.0; // until the first frame of the game phase
    int64_t playFrames = 0;
    int restsCompared = 0;     // stops where the picture was compared
    std::vector<std::string> restsDiffering;
};

// The player stops: once the screen has rested a while, its picture is read
// back, the window is exposed through the message pump, and once the game
// has drawn it again the picture must be the same. A stop where nothing ever
// rests (something keeps moving), or where the game's own step changes the
// picture in the slot of the exposed frame, compares nothing.
class RestCheck {
public:
    // Slots without a frame drawn or owed before the picture counts as at
    // rest (the widgets' own re-checks of the pointer are a tenth of a
    // second of game time; an idle slot lets that much go by).
    static constexpr int kQuiet = 6;
    static constexpr int kGiveUp = 400;

    bool stopped() const { return m_stage != Stage::Off; }
    void stop()
    {
        m_stage = Stage::Settling;
        m_slots = m_quiet = 0;
    }

    // After each slot's step of the game phase.
    void slot(RunRecord& record, Player& helper)
    {
        const bool drawn = frameIsDrawn();
        const bool owed = redrawPending() || overlayRedrawPending();
        ++m_slots;
        switch (m_stage) {
        case Stage::Off:
            return;
        case Stage::Settling:
            m_quiet = drawn || owed ? 0 : m_quiet + 1;
            if (m_quiet >= kQuiet) {
                m_before = kevtest::readShownFrame();
                if (m_before.empty()) {
                    // Nothing to read back the picture from.
                    m_stage = Stage::Off;
                    return;
                }
                SDL_Event exposed{};
                exposed.type = SDL_WINDOWEVENT;
                exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
                SDL_PushEvent(&exposed);
                m_stage = Stage::Exposed;
                m_slots = 0;
            } else if (m_slots > kGiveUp) {
                m_stage = Stage::Off;
            }
            return;
        case Stage::Exposed:
            // The slot of the exposed frame; what its own step changed is
            // owed to the next one, and the two pictures may differ by it.
            if (drawn) {
                m_stage = owed ? Stage::Off : Stage::Drawn;
            } else if (m_slots > 4) {
                record.restsDiffering.push_back("the exposed window was not drawn again");
                m_stage = Stage::Off;
            }
            return;
        case Stage::Drawn: {
            m_stage = Stage::Off;
            if (drawn || owed)
                return;
            const kevtest::Frame after = kevtest::readShownFrame();
            ++record.restsCompared;
            const std::string told = differing(m_before, after);
            if (!told.empty())
                record.restsDiffering.push_back(told + " at rest, showing " + helper.shownList());
            return;
        }
        }
    }

private:
    // The box of the pixels that differ ("" when none).
    static std::string differing(const kevtest::Frame& a, const kevtest::Frame& b)
    {
        if (a.width != b.width || a.height != b.height || a.empty())
            return "pictures of other sizes";
        const Difference d = differingPixels(a.width, a.height, {0, 0, a.width, a.height}, {0, 0, 0, 0},
                                             [&](int x, int y) { return a.argb(x, y) == b.argb(x, y); });
        return d.pixels == 0 ? "" : d.told();
    }

    enum class Stage { Off, Settling, Exposed, Drawn } m_stage = Stage::Off;
    int m_slots = 0, m_quiet = 0;
    kevtest::Frame m_before;
};

// Makes the events of the window system: each frame takes the next batch
// of events into SDL's queue, where the message pump finds them.
class RandomPlayer {
public:
    RandomPlayer(uint64_t seed, Player& helper) : m_random(seed), m_helper(helper) {}

    void frame()
    {
        if (m_batches.empty())
            plan();
        for (const SDL_Event& event : m_batches.front())
            pushEvent(event);
        m_batches.pop_front();
    }

    void releaseAll()
    {
        m_batches.clear();
        if (m_held)
            m_batches.push_back({button(SDL_MOUSEBUTTONUP, m_held)});
        m_held = 0;
    }

private:
    void pushEvent(SDL_Event event)
    {
        if (event.type == SDL_MOUSEMOTION) {
            m_x = event.motion.x;
            m_y = event.motion.y;
            event.motion.state = m_held ? SDL_BUTTON(m_held) : 0;
        } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
            event.button.x = m_x;
            event.button.y = m_y;
            m_held = event.type == SDL_MOUSEBUTTONDOWN ? event.button.button : 0;
        }
        SDL_PushEvent(&event);
    }

    int32_t roll(int32_t from, int32_t to) { return std::uniform_int_distribution<int32_t>(from, to)(m_random); }

    SDL_Event motion(int32_t x, int32_t y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    SDL_Event button(uint32_t type, uint8_t which)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        return event;
    }
    static SDL_Event keyEvent(uint32_t type, SDL_Keycode key, uint16_t mod)
    {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = mod;
        return event;
    }
    // Mostly inside the game area, now and then just outside it.
    Point somewhere()
    {
        if (roll(0, 19) == 0)
            return {float(roll(-40, 1064)), float(roll(-40, 808))};
        return {float(roll(0, 1023)), float(roll(0, 767))};
    }
    void moveAlong(Point to, int steps)
    {
        const float fromX = float(m_plannedX), fromY = float(m_plannedY);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            m_plannedX = int32_t(fromX + (to.x - fromX) * t);
            m_plannedY = int32_t(fromY + (to.y - fromY) * t);
            m_batches.push_back({motion(m_plannedX, m_plannedY)});
        }
    }
    void idle(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_batches.emplace_back();
    }

    // The exit question is always answered "no" (its cancel button), so
    // that one run of the game lasts the whole soak.
    bool answerExitQuestion()
    {
        if (!m_helper.windows().findShown("Confirm_Exit"))
            return false;
        if (KCWindow* question = m_helper.settled("Confirm_Exit"))
            if (question->gui && question->gui->root)
                if (KEV::KC_GUI_OBJECT* cancel = question->gui->root->findChild(4)) {
                    const Point at = Player::centreOf(*cancel);
                    moveAlong(at, 2);
                    m_batches.push_back({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
                    m_batches.push_back({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)});
                    idle(2);
                    return true;
                }
        idle(1);
        return true;
    }

    // Half of the clicks go to what the shown windows offer, or the player
    // would seldom leave the title.
    std::vector<Point> targets() { return offeredTargets(m_helper); }

    void plan()
    {
        if (answerExitQuestion())
            return;
        const int32_t what = roll(0, 99);
        if (what < 35) {
            const std::vector<Point> offered = targets();
            if (offered.empty()) {
                idle(1);
                return;
            }
            moveAlong(offered[size_t(roll(0, int32_t(offered.size()) - 1))], roll(1, 4));
            m_batches.push_back({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
            idle(roll(0, 2));
            m_batches.push_back({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)});
        } else if (what < 50) {
            moveAlong(somewhere(), roll(1, 8));
        } else if (what < 70) {
            const uint8_t which = roll(0, 9) == 0 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            moveAlong(somewhere(), roll(1, 4));
            m_batches.push_back({button(SDL_MOUSEBUTTONDOWN, which)});
            idle(roll(0, 3));
            m_batches.push_back({button(SDL_MOUSEBUTTONUP, which)});
        } else if (what < 82) {
            moveAlong(somewhere(), 2);
            m_batches.push_back({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
            moveAlong(somewhere(), roll(2, 12));
            m_batches.push_back({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)});
        } else if (what < 97) {
            const auto& keys = soakKeys();
            const SDL_Keycode key = keys[size_t(roll(0, int32_t(keys.size()) - 1))];
            const uint16_t mod = roll(0, 7) == 0 ? KMOD_LSHIFT : KMOD_NONE;
            m_batches.push_back({keyEvent(SDL_KEYDOWN, key, mod)});
            idle(roll(0, 2));
            m_batches.push_back({keyEvent(SDL_KEYUP, key, mod)});
        } else if (what < 99) {
            // A burst: several events in one frame.
            std::vector<SDL_Event> burst;
            for (int i = roll(2, 6); i > 0; --i) {
                const Point at = somewhere();
                burst.push_back(motion(int32_t(at.x), int32_t(at.y)));
            }
            m_plannedX = burst.back().motion.x;
            m_plannedY = burst.back().motion.y;
            m_batches.push_back(std::move(burst));
        } else {
            idle(roll(5, 60));
        }
    }

    std::mt19937_64 m_random;
    Player& m_helper;
    std::deque<std::vector<SDL_Event>> m_batches;
    uint8_t m_held = 0;
    int32_t m_x = 0, m_y = 0;
    int32_t m_plannedX = 512, m_plannedY = 384;
};

struct Soak {
    Player helper;
    RestCheck rest;
    std::mt19937_64 stops{0};
    RandomPlayer* input = nullptr;
    RunRecord* record = nullptr;
    SoakClock::time_point deadline;
    SoakClock::time_point started;
    SoakClock::time_point lastFrame;
    SoakClock::time_point nextSample;
};
Soak* g_soak = nullptr;

int32_t soakFrame(int32_t)
{
    Soak& soak = *g_soak;
    RunRecord& record = *soak.record;
    const uint32_t callsBefore = g_renderer ? g_renderer->drawCalls() : 0;
    onAppFrame(0);
    if (g_renderer)
        g_renderer->flush();
    const bool playing = gamePhase == 1;
    // Slots in which nothing changed are stepped but not drawn; a drawn
    // frame must draw something.
    const bool drawn = frameIsDrawn();
    if (playing && drawn && g_renderer && g_renderer->drawCalls() == callsBefore)
        ++record.emptyFrames;

    const SoakClock::time_point now = SoakClock::now();
    const double gap = std::chrono::duration<double>(now - soak.lastFrame).count();
    if (record.frames > 0 && gap > record.longestGapSeconds) {
        record.longestGapSeconds = gap;
        record.longestGapAt = playing ? soak.helper.shownList() : "loading";
    }
    soak.lastFrame = now;
    ++record.frames;

    if (playing) {
        ++record.playFrames;
        if (record.loadSeconds < 0.0)
            record.loadSeconds = std::chrono::duration<double>(now - soak.started).count();
        for (KCWindow* window : soak.helper.windows().shownWindows())
            record.windowsSeen.insert(window->getName());
    }
    if (playing && now >= soak.nextSample) {
        record.heap.push_back(heapInUse());
        soak.nextSample = now + std::chrono::seconds(1);
    }
    if (now >= soak.deadline) {
        soak.record->quitBySoak = true;
        onAppQuit(0);
        return 1;
    }
    if (!playing)
        return 1;
    soak.rest.slot(record, soak.helper);
    // About once in 120 slots, once the first screens have had five seconds.
    const bool warm = std::chrono::duration<double>(now - soak.started).count() > record.loadSeconds + 5.0;
    if (!soak.rest.stopped() && warm && soak.stops() % 120 == 0)
        soak.rest.stop();
    if (!soak.rest.stopped())
        soak.input->frame();
    return 1;
}

int32_t wrapSoakFrame(int32_t)
{
    setHook(g_appHooks.hookFrame, &soakFrame);
    return 1;
}

class Soaking : public Playthrough {
protected:
    // One run of the real entry on the real clock until the deadline or the
    // game's own end.
    RunRecord runUntil(Soak& soak, RandomPlayer& input, SoakClock::time_point deadline)
    {
        RunRecord record;
        gcGameData data;
        setApplicationData(&data);
        gcInstallGame(data);
        soak.helper.data = &data;
        soak.input = &input;
        soak.record = &record;
        soak.deadline = deadline;
        soak.started = SoakClock::now();
        soak.nextSample = soak.started;
        g_soak = &soak;
        timerInit();
        setHook(g_appHooks.hookStart, &wrapSoakFrame);
        record.exitCode = appEntry(0);
        record.seconds = std::chrono::duration<double>(SoakClock::now() - soak.started).count();
        clearHook(g_appHooks.hookStart);
        clearHook(g_appHooks.hookFocusLost);
        clearHook(g_appHooks.hookFocusGained);
        setApplicationData(nullptr);
        g_soak = nullptr;
        gamePhase = 0;
        // Events left over for a window that no longer exists.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        return record;
    }
};

// Heap growth between the first and the last part of a run after warm-up:
// the low point of each part. Windows with large pictures come and go, so a
// busy stretch lifts the heap for seconds at a time; what leaks lifts the
// floor it comes back to.
struct Growth {
    size_t early = 0, late = 0;
};
Growth heapGrowth(const std::vector<size_t>& samples, size_t warmUp)
{
    std::vector<size_t> settled(samples.begin() + std::ptrdiff_t(std::min(warmUp, samples.size())), samples.end());
    const size_t part = settled.size() / 3;
    if (part == 0)
        return {};
    return {*std::min_element(settled.begin(), settled.begin() + std::ptrdiff_t(part)),
            *std::min_element(settled.end() - std::ptrdiff_t(part), settled.end())};
}

TEST_F(Soaking, AMinuteOfRandomPointerAndKeyInput)
{
    g_seed = envNumber("KEV_SOAK_SEED", uint64_t(std::random_device{}()) << 32 | std::random_device{}());
    const uint64_t seconds = envNumber("KEV_SOAK_SECONDS", 60);
    sayTheSeed();
#ifdef KEV_SOAK_SANITIZED
    __sanitizer_set_death_callback(&sayTheSeed);
#endif
    SCOPED_TRACE("soak seed " + std::to_string(g_seed));
    std::vector<std::string> opened;
    setSystemOpener([&opened](const std::string& target) { opened.push_back(target); });

    Soak soak;
    soak.stops.seed(g_seed ^ 0x5eed5eedu);
    RandomPlayer input(g_seed, soak.helper);
    const SoakClock::time_point deadline = SoakClock::now() + std::chrono::seconds(seconds);
    std::vector<RunRecord> runs;
    // A run the game ends itself is followed by the next start from the same
    // user folder; at most a few, since the exit question is always declined.
    while (SoakClock::now() < deadline && runs.size() < 5) {
        runs.push_back(runUntil(soak, input, deadline));
        if (runs.back().exitCode != 100500 || !boxes.empty())
            break;
        input.releaseAll();
    }
    setSystemOpener(nullptr);
#ifdef KEV_SOAK_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif

    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    size_t longest = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const RunRecord& run = runs[i];
        SCOPED_TRACE("run " + std::to_string(i + 1) + " of " + std::to_string(runs.size()));
        EXPECT_EQ(run.exitCode, 100500);
        // Loose bounds: the test runs beside the others on a busy machine,
        // and under ThreadSanitizer too; a stall or a hang is far beyond them.
        EXPECT_GE(run.frames, int64_t(run.seconds)) << "frames in " << run.seconds << " s";
        EXPECT_LT(run.longestGapSeconds, 30.0) << "the longest wait for a frame, then showing " << run.longestGapAt;
        EXPECT_EQ(run.emptyFrames, 0) << "frames without a draw call";
        if (run.heap.size() > runs[longest].heap.size())
            longest = i;
    }
    EXPECT_TRUE(runs.back().quitBySoak) << "the game ended " << runs.size() << " times by itself";
    int restsCompared = 0;
    for (const RunRecord& run : runs) {
        restsCompared += run.restsCompared;
        for (const std::string& differing : run.restsDiffering)
            ADD_FAILURE() << "soak seed " << g_seed << ": " << differing << " once the window is drawn whole again";
    }
    std::fprintf(stderr, "soak: the picture at rest compared with the window drawn whole at %d stops\n", restsCompared);
    std::set<std::string> seen;
    for (const RunRecord& run : runs)
        seen.insert(run.windowsSeen.begin(), run.windowsSeen.end());
    std::string seenList;
    for (const std::string& name : seen)
        seenList += name + " ";
    std::fprintf(stderr, "soak: %zu run(s); the first loaded in %.1f s, then drew %" PRId64 " frames in %.1f s "
                 "(longest wait %.2f s, then showing %s); windows seen: %s\n",
                 runs.size(), runs[0].loadSeconds, runs[0].playFrames, runs[0].seconds - runs[0].loadSeconds,
                 runs[0].longestGapSeconds, runs[0].longestGapAt.c_str(), seenList.c_str());

    // Ten seconds to warm up (every screen's pictures met once, the sound
    // stream's buffers filled), then the heap must stay where it settled.
    const std::vector<size_t>& heap = runs[longest].heap;
    // The full minute gives enough samples even on a busy machine; a
    // shorter soak (the ThreadSanitizer run, which looks for races) may not.
    if (seconds >= 60) {
        ASSERT_GE(heap.size(), size_t(20)) << "too few heap samples";
    }
    if (heap.size() >= 20) {
        const Growth growth = heapGrowth(heap, 10);
        const size_t allowed = growth.early / 10 + (size_t(8) << 20);
        std::string trail;
        for (size_t bytes : heap)
            trail += std::to_string(bytes >> 10) + " ";
        EXPECT_LE(growth.late, growth.early + allowed) << "heap in KiB, once a second: " << trail;
        std::fprintf(stderr, "soak: heap %zu KiB after warm-up, %zu KiB at the end; once a second: %s\n",
                     growth.early >> 10, growth.late >> 10, trail.c_str());
    }
}

} // namespace
