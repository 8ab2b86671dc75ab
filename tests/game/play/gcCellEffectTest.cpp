// The board's cell effects started by "effect_start" and the block commands,
// frame by frame at 1/8 s a frame: which cells set the effect off in which
// frame, and in which frame the effect ends.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "PlayFixtures.h"
#include "engine/base/FrameTime.h"
#include "engine/core/TextSplit.h"
#include "game/play/KCBot_LerpT.h"
#include "game/play/gcBoardAnimators.h"
#include "game/play/gcBot_ElementsEffect.h"

using playtest::Board;
using playtest::LevelSpec;

namespace {

constexpr float kFrame = 0.125f;

// A 3 x 3 board on a uniform grid of 30-pixel cells, with the effect
// template "glow": 4 frames at 8 per second, so it plays for 0.5 s.
class CellEffects : public testing::Test {
protected:
    void SetUp() override
    {
        board.process.setAnimators(gcBoardAnimators());
        gcBot_ElementsEffect_Random::setRandomSeed(7);
        LevelSpec spec;
        spec.cols = 3;
        spec.rows = 3;
        spec.picture = "#.#" ".#." "#.#";
        spec.block = "0 0";
        spec.shiftBlock = "0 0";
        ASSERT_TRUE(board.start(spec));
        KEV::G_ANIMATION glow;
        glow.frameCount = 4;
        glow.speed = 8.0f;
        board.layout.animations["glow"] = glow;
    }

    void run(const std::string& text) { board.process.onCommand(splitByString(text, "::")); }

    // One frame of the board's animators alone (the cells' own animations
    // stay as the effects leave them). Answers the cells that set the
    // effect off in this frame, in board order: the effect shows its first
    // frame on each cell it starts on, which no other frame writes.
    std::string frame()
    {
        const gcElementList& all = board.process.list(gcProcess::LIST_ALL);
        for (gcElement* cell : all)
            cell->selection.currentFrame = -1;
        g_frameDt = kFrame;
        board.process.bots.update();
        std::string played;
        for (gcElement* cell : all)
            if (cell->selection.currentFrame == 0)
                played += (played.empty() ? "" : " ") + playtest::cellText(cell);
        return played;
    }

    // Runs up to `frames` frames: "k: cells" for every frame that started
    // the effect somewhere, then "end k" when the board's animators ran out.
    std::vector<std::string> trace(int frames)
    {
        std::vector<std::string> out;
        for (int k = 1; k <= frames; ++k) {
            const std::string played = frame();
            if (!played.empty())
                out.push_back(std::to_string(k) + ": " + played);
            if (board.process.bots.empty()) {
                out.push_back("end " + std::to_string(k));
                break;
            }
        }
        return out;
    }

    std::vector<std::string> playing()
    {
        std::vector<std::string> out;
        for (gcElement* cell : board.process.list(gcProcess::LIST_ALL))
            if (cell->selection.playing)
                out.push_back(playtest::cellText(cell));
        return out;
    }

    Board board;
};

struct TraceCase {
    const char* command;
    int frames;
    std::vector<std::string> expected;
};

TEST_F(CellEffects, CourseFrameByFrame)
{
    // The line's ends move 15 pixels along x + y a frame from the first
    // cell's corner, beginning the frame after it starts; a cell plays when
    // the line lies strictly inside its diagonal.
    const TraceCase cases[] = {
        {"line::all::1::0", 20,
         {"2: 0,0", "4: 1,0 0,1", "6: 2,0 1,1 0,2", "8: 2,1 1,2", "end 9"}},
        // The sweep waits its delay before it moves.
        {"line::all::1::0.5", 20,
         {"5: 0,0", "7: 1,0 0,1", "9: 2,0 1,1 0,2", "11: 2,1 1,2", "end 12"}},
        // From the last cell back to the first the sweep runs up and left,
        // away from the first cell's own diagonal.
        {"line::cell::2 2|1 1|0 0::1::0", 20, {"2: 1,1", "6: 0,0", "end 9"}},
        // One cell: both ends stay put, nothing is crossed; a time of 0
        // sweeps for 5 s.
        {"line::cell::1 1::0::0", 60, {"end 41"}},
        // No cells at all.
        {"line::cell::7 7::1::0", 20, {"end 9"}},
        // No delay: all cells together every 0.5 + 0.25 s, never ending.
        {"cell::cell::0 0|2 2::1::0.25::0", 16, {"1: 0,0 2,2", "7: 0,0 2,2", "13: 0,0 2,2"}},
        // A delay: once, and ends when the animation has played.
        {"cell::cell::0 0|2 2::1::0.25::0.5", 16, {"4: 0,0 2,2", "end 8"}},
        // The random effect ends at the end of the first round after its
        // total time; a board part without cells ends all the same.
        {"random::cell::7 7::1::0.25::0", 20, {"end 11"}},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.command);
        board.process.bots.clear();
        run(std::string("effect_start::") + c.command + "::glow");
        EXPECT_EQ(trace(c.frames), c.expected);
    }
}

TEST_F(CellEffects, FinishedCellEffectStopsItsCells)
{
    run("effect_start::cell::cell::0 0|2 2::1::0::0.25::glow");
    for (int k = 0; k < 3; ++k)
        frame();
    EXPECT_EQ(playing(), (std::vector<std::string>{"0,0", "2,2"}));
    EXPECT_EQ(trace(10), (std::vector<std::string>{"end 3"}));
    EXPECT_TRUE(playing().empty());
}

TEST_F(CellEffects, FinishedFromOutsideEndsWithoutReplaying)
{
    const char* commands[] = {"cell::all::1::0::0", "random::all::0::0.125::0", "line::all::1::0"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        run(std::string("effect_start::") + command + "::glow");
        frame();
        board.process.bots.sendMessage(KEV::MSG_FINISH);
        EXPECT_TRUE(playing().empty());
        EXPECT_EQ(trace(4), (std::vector<std::string>{"end 1"}));
    }
}

TEST_F(CellEffects, BlockedCellsPulseUntilTheEffectsEnd)
{
    run("is_block::true::glow");
    run("block::1 1::false::glow");
    const std::vector<std::string> expected = {
        "1: 0,0 1,0 2,0 0,1 1,1 2,1 0,2 1,2 2,2", "5: 0,0 1,0 2,0 0,1 1,1 2,1 0,2 1,2 2,2",
        "9: 0,0 1,0 2,0 0,1 1,1 2,1 0,2 1,2 2,2"};
    EXPECT_EQ(trace(11), expected);
    EXPECT_EQ(board.process.bots.size(), 2u);
    run("effect_end");
    EXPECT_TRUE(board.process.bots.empty());
    EXPECT_TRUE(playing().empty());
}

TEST_F(CellEffects, RandomRoundsShowEveryCellOnce)
{
    struct Case {
        const char* command;
        int rounds;     // rounds expected before it ends, 0 for never
        int lastFrame;  // frame of the end
    };
    // One cell every second frame (interval 0.25 s), five cells a round.
    const Case cases[] = {
        {"random::cell::0 0|1 0|2 0|1 1|2 2::1::0.25::0", 1, 11},
        {"random::cell::0 0|1 0|2 0|1 1|2 2::1.25::0.25::0", 2, 21},
        {"random::cell::0 0|1 0|2 0|1 1|2 2::0::0.25::0", 0, 0},
    };
    const std::multiset<std::string> round = {"0,0", "1,0", "2,0", "1,1", "2,2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        board.process.bots.clear();
        run(std::string("effect_start::") + c.command + "::glow");
        std::vector<std::multiset<std::string>> rounds(1);
        int end = 0;
        for (int k = 1; k <= 40 && !end; ++k) {
            const std::string played = frame();
            if (!played.empty()) {
                EXPECT_EQ(k % 2, 1) << "frame " << k;
                if (rounds.back().size() == round.size())
                    rounds.emplace_back();
                rounds.back().insert(played);
            }
            if (board.process.bots.empty())
                end = k;
        }
        EXPECT_EQ(end, c.lastFrame);
        const size_t expectedRounds = c.rounds ? size_t(c.rounds) : rounds.size();
        ASSERT_EQ(rounds.size(), expectedRounds);
        if (!c.rounds) {
            EXPECT_EQ(rounds.size(), 4u);  // 19 plays in 40 frames
        }
        for (const auto& r : rounds) {
            if (r.size() == round.size() || c.rounds) {
                EXPECT_EQ(r, round);
            }
        }
        if (end) {
            EXPECT_TRUE(playing().empty());
        }
    }
}

TEST_F(CellEffects, ClearedBoardDropsItsEffectsFirst)
{
    run("effect_start::random::all::0::0.125::0::glow");
    run("effect_start::line::all::1::0::glow");
    run("effect_start::cell::all::1::0::0::glow");
    frame();
    frame();
    // The effects point at the cells: they must go with the board.
    board.process.clear();
    EXPECT_TRUE(board.process.bots.empty());
    LevelSpec spec;
    spec.picture = "#";
    ASSERT_TRUE(board.start(spec));
    frame();
}

TEST_F(CellEffects, DrawnOverTheirCellsWhilePlaying)
{
    playtest::RecordingScreen screen;
    KEV::G_ANIMATION glow = board.layout.animations["glow"];
    glow.setSize(24.0f, 24.0f);
    board.layout.animations["glow"] = glow;
    auto drawn = [&] {
        screen.backend().forgetDraws();
        board.process.draw();
        screen.renderer().flush();
        std::vector<std::string> centres;
        for (const playtest::Quad& q : playtest::recordedQuads(screen.backend()))
            centres.push_back(std::to_string(int(q.centreX())) + "," +
                              std::to_string(int(q.centreY())) + " " +
                              std::to_string(int(q.width())));
        return centres;
    };
    run("effect_start::cell::cell::0 0|2 1::1::0::0::glow");
    frame();
    // Cells of 30 pixels from the board's centre at 512, 400.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"527,415 24", "587,445 24"}));
    run("effect_end");
    EXPECT_TRUE(drawn().empty());
}

TEST(LerpT, MovesItsTargetAndArrivesExactly)
{
    struct Case {
        float time;
        std::vector<float> xs;  // x after each tick until the end
    };
    const Case cases[] = {
        {0.5f, {2.5f, 5.0f, 7.5f, 10.0f}},
        {0.0f, {10.0f}},
        {-1.0f, {10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        KEV::KS_VECTOR2 target{-1.0f, -1.0f};
        int ended = 0;
        KCBot_LerpT<KEV::KS_VECTOR2> bot({0.0f, 4.0f}, {10.0f, -4.0f}, c.time, &target);
        bot.endCallback = {&ended, [](void* n) { ++*static_cast<int*>(n); }};
        g_frameDt = kFrame;
        EXPECT_EQ(bot.onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr), 0);  // starts
        for (size_t i = 0; i < c.xs.size(); ++i) {
            const int32_t result = bot.onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr);
            EXPECT_FLOAT_EQ(target.x, c.xs[i]);
            EXPECT_EQ(result, i + 1 == c.xs.size() ? KEV::RESULT_FINISHED : 0);
        }
        EXPECT_FLOAT_EQ(target.y, -4.0f);
        EXPECT_EQ(ended, 1);
    }
}

} // namespace
