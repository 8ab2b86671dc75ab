/*
 * Drives each animator (bot) by hand through its message interface. The fixture fixes every tick
 * at a quarter second of frame time and installs a completion callback that records its argument
 * in g_fired. It then sends tick and finish messages and collects each tick's reply, so a whole
 * run can be compared with a list of 0s ending in F. The cases pin how delays, durations and
 * speeds set the timing, which values are written at each step, how finish-now jumps to the end
 * and when callbacks fire, and that a bot list removes finished bots on its next update.
 */
#include <gtest/gtest.h>

#include "engine/base/FrameTime.h"
#include "engine/core/KCBotList.h"
#include "engine/core/KC_BOT_COLOR.h"
#include "engine/core/KC_BOT_COLOR_JS.h"
#include "engine/core/KC_BOT_MOVE.h"
#include "engine/core/KC_BOT_MOVE_CUBEBEZIER.h"
#include "engine/core/KC_BOT_MOVE_ON.h"
#include "engine/core/KC_BOT_MOVE_QUADBEZIER.h"
#include "engine/core/KC_BOT_SLEEP.h"
#include "engine/core/KC_BOT_TRANSFORM.h"
#include "engine/base/KCVertex.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Results = std::vector<int32_t>;
// The reply of a tick once the animator is done; every earlier tick in these runs replies 0.
constexpr int32_t F = KEV::RESULT_FINISHED;

// Records the argument of each fired callback in order, so a test can check both how many times
// and with which record an animator called back.
std::vector<int32_t> g_fired;
int32_t recordFired(int32_t arg)
{
    g_fired.push_back(arg);
    return 0;
}

struct AnimatorTest : ::testing::Test {
    void SetUp() override
    {
        g_fired.clear();
        // Each tick advances elapsed time by 0.25 s, so a one-second run spans four steps after
        // its start tick; tests that need another step set g_frameDt themselves, and TearDown puts
        // it back to zero.
        g_frameDt = 0.25f;
    }
    void TearDown() override { g_frameDt = 0.0f; }

    // Hands the animator a completion callback carrying `arg`.
    static void setCallback(KEV::KC_BASE& bot, int32_t arg)
    {
        KCAppCallback record{arg, "done", &recordFired};
        // Overwriting arg after the message means any later fired value other than -1 comes from
        // what the animator took at this call, not from the local record.
        bot.onMessage(KEV::MSG_SET_CALLBACK, 0, 0, 0, &record);
        record.arg = -1;  // the animator holds its own copy
    }
    static Results tick(KEV::KC_BASE& bot, int n)
    {
        // Sends n ticks and returns their replies in order, e.g. {0, 0, F} for a bot that ends on
        // its third tick.
        Results out;
        for (int i = 0; i < n; ++i)
            out.push_back(bot.onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr));
        return out;
    }
    static int32_t finishNow(KEV::KC_BASE& bot)
    {
        // Returns the bot's reply to MSG_FINISH, which these tests expect to be 0 even from a bot
        // that ignores it.
        return bot.onMessage(KEV::MSG_FINISH, 0, 0, 0, nullptr);
    }
};

// ---- colours ------------------------------------------------------------

TEST_F(AnimatorTest, ColorWordFadesPerChannelFromTheStart)
{
    uint32_t color = 0x10FF0000;
    // With delay 0 and duration 1, the first tick captures the start at elapsed 0 and leaves the
    // word as it is; ticks two to five reach 0.25, 0.5, 0.75 and 1.0 of the way, each channel
    // truncated.
    KEV::KC_BOT_COLOR_JS bot(&color, 0xFF00FF40, 0.0f, 1.0f);
    setCallback(bot, 7);
    std::vector<uint32_t> seen;
    Results results;
    for (int i = 0; i < 5; ++i) {
        results.push_back(tick(bot, 1)[0]);
        seen.push_back(color);
    }
    EXPECT_EQ(results, (Results{0, 0, 0, 0, F}));
    // a: 0x10 + 0xEF x 0.25 = 75.75 -> 75; r: 255 - 255 x 0.25 = 191.25 -> 191
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x10FF0000, 0x4BBF3F10, 0x877F7F20, 0xC33FBF30,
                                           0xFF00FF40}));
    // The callback fires once, on the finishing tick, with the arg given through MSG_SET_CALLBACK.
    EXPECT_EQ(g_fired, (std::vector<int32_t>{7}));
}

TEST_F(AnimatorTest, ColorWithZeroDurationEndsOnTheFirstTickAfterTheDelay)
{
    struct Case {
        float delay;
        Results results;
    };
    // With zero duration nothing is interpolated: the bot waits out its delay at 0.25 s per tick
    // (two ticks for 0.5 s), then jumps to the target on the next tick and replies F.
    for (const Case& c : {Case{0.0f, {F}}, Case{0.5f, {0, 0, F}}}) {
        SCOPED_TRACE(c.delay);
        uint32_t color = 0x11223344;
        KEV::KC_BOT_COLOR_JS bot(&color, 0xFFFFFFFF, c.delay, 0.0f);
        EXPECT_EQ(tick(bot, int(c.results.size())), c.results);
        EXPECT_EQ(color, 0xFFFFFFFFu);
    }
}

TEST_F(AnimatorTest, ColorBotWritesEveryVertexFromTheFirstVertexColour)
{
    KCVertex quad[4];
    quad[0].color = 0xFF000000;
    quad[3].color = 0x12345678;  // only the first vertex is read
    // The first tick uses up the 0.25 s delay and reads only quad[0] as the start; the next, at
    // elapsed 0, writes that start to all four vertices, and the one after, at 0.25 of 0.5, writes
    // the midpoint.
    KEV::KC_BOT_COLOR bot(quad, 4, 0xFF0000FF, 0.25f, 0.5f);
    EXPECT_EQ(bot.name, "bot_color");
    EXPECT_EQ(tick(bot, 1), (Results{0}));  // the delay ends: start captured only
    EXPECT_EQ(quad[3].color, 0x12345678u);
    EXPECT_EQ(tick(bot, 2), (Results{0, 0}));
    for (const KCVertex& v : quad)
        EXPECT_EQ(v.color, 0xFF00007Fu);  // 255 x 0.5 = 127.5 -> 127
    // Elapsed reaches the 0.5 s duration here, so every vertex gets the exact target and the tick
    // replies F.
    EXPECT_EQ(tick(bot, 1), (Results{F}));
    for (const KCVertex& v : quad)
        EXPECT_EQ(v.color, 0xFF0000FFu);
}

// ---- finish now (message 45) ------------------------------------------------

TEST_F(AnimatorTest, FinishNowFiresAndTheNextTickEndsFiringAgain)
{
    uint32_t color = 0;
    KEV::KS_TRANSFORM3_AUTO block;
    struct Case {
        const char* what;
        std::function<KEV::KC_BASE*()> make;
    };
    // Each kind gets a five-second run so finish-now always lands mid-flight; the sleep has no
    // record of its own, so only the callback set by message is counted.
    const std::vector<Case> cases = {
        {"sleep", [] { return new KEV::KC_BOT_SLEEP(nullptr, 5.0f); }},
        {"colour", [&] { return new KEV::KC_BOT_COLOR_JS(&color, 1, 0.0f, 5.0f); }},
        {"move", [&] { return new KEV::KC_BOT_MOVE(&block, 1, 2, 3, 0.0f, 5.0f); }},
        {"quad", [&] {
             return new KEV::KC_BOT_MOVE_QUADBEZIER(&block, {0, 0, 0}, {1, 2, 3}, 5.0f, 0, 0);
         }},
        {"cube", [&] {
             return new KEV::KC_BOT_MOVE_CUBEBEZIER(&block, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, 5.0f,
                                                    0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_fired.clear();
        std::unique_ptr<KEV::KC_BASE> bot(c.make());
        setCallback(*bot, 3);
        // Finish-now replies 0 and fires at once, yet the bot stays alive: its next tick still
        // replies F and fires the same callback a second time.
        EXPECT_EQ(finishNow(*bot), 0);
        EXPECT_EQ(g_fired.size(), 1u);
        EXPECT_EQ(tick(*bot, 1), (Results{F}));
        EXPECT_EQ(g_fired.size(), 2u);
    }
}

TEST_F(AnimatorTest, FinishNowDuringTheDelayNeverReadsAReleasedTarget)
{
    auto block = std::make_unique<KEV::KS_TRANSFORM3_AUTO>();
    // Both have a one-second delay, so finish-now comes before either has captured a start; it
    // still writes the end into the block, 5 for the move and the default x of 0 for the
    // transform.
    KEV::KC_BOT_MOVE move(block.get(), 5, 6, 7, 1.0f, 1.0f);
    KEV::KC_BOT_TRANSFORM transform(block.get(), KEV::KS_TRANSFORM3_AUTO{}, 1.0f, 1.0f);
    setCallback(move, 1);
    setCallback(transform, 2);
    finishNow(move);
    EXPECT_EQ(block->position[0], 5.0f);
    finishNow(transform);
    EXPECT_EQ(block->position[0], 0.0f);
    block.reset();  // both have let go of it: ASan reports any later read
    // Each tick replies F without the block, which is already freed.
    EXPECT_EQ(tick(move, 1), (Results{F}));
    EXPECT_EQ(tick(transform, 1), (Results{F}));
    // The move fires again on its last tick; the transform only once.
    EXPECT_EQ(g_fired, (std::vector<int32_t>{1, 2, 1}));
}

// ---- straight moves -----------------------------------------------------

TEST_F(AnimatorTest, MoveTimingFromDurationAndSpeed)
{
    struct Case {
        const char* what;
        float startX, delay, duration, speed;
        float endX, endY;
        int ticksToEnd;  // ticks returning 0 before F, the delay tick included
    };
    // At 0.25 s per tick: no duration or speed lasts one second (five 0s); duration 0.5 gives
    // three; speed 50 over the 30-40-50 triangle gives one second; with a delay the distance is
    // taken from (30, 0), where the block stands when the delay ends, not from the origin; a zero
    // distance at a speed ends on the first tick.
    const std::vector<Case> cases = {
        {"neither: one second", 0, 0, 0, 0, 10, 0, 5},
        {"duration", 0, 0, 0.5f, 0, 10, 0, 3},
        {"speed, from the start", 0, 0, 0, 50, 30, 40, 5},
        {"speed measured from the captured start", 30, 0.25f, 0, 50, 30, 50, 1 + 5},
        {"speed over no distance: straight to the end", 3, 0, 0, 50, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KEV::KS_TRANSFORM3_AUTO block;
        block.position[0] = c.startX;
        KEV::KC_BOT_MOVE bot(&block, c.endX, c.endY, 0, c.delay, c.duration, c.speed);
        // Builds ticksToEnd zeros followed by one F, the exact sequence the move must reply.
        Results expected(size_t(c.ticksToEnd), 0);
        expected.push_back(F);
        EXPECT_EQ(tick(bot, c.ticksToEnd + 1), expected);
        EXPECT_EQ(block.position[0], c.endX);
        EXPECT_EQ(block.position[1], c.endY);
    }
}

TEST_F(AnimatorTest, MoveInterpolatesAndLetsGoAtTheEnd)
{
    KEV::KS_TRANSFORM3_AUTO block;
    // The first tick is at elapsed 0 and the end lands at elapsed 1.0 on the fifth tick, which
    // still replies 0; the sixth replies F.
    KEV::KC_BOT_MOVE bot(&block, 10, 20, 30, 0.0f, 1.0f);
    EXPECT_EQ(bot.name, "bot_move");
    EXPECT_EQ(bot.drawGroup, 0);
    EXPECT_FLOAT_EQ(bot.sortKey, 3.4e38f);
    tick(bot, 3);  // elapsed 0, 0.25, 0.5
    // Three ticks reach elapsed 0.5, half of each coordinate.
    EXPECT_FLOAT_EQ(block.position[0], 5.0f);
    EXPECT_FLOAT_EQ(block.position[2], 15.0f);
    tick(bot, 3);  // reaches the end, then finishes
    // Writing after the finish shows the bot no longer writes to the block once it has replied F.
    block.position[0] = -1;
    tick(bot, 1);  // no longer held
    EXPECT_EQ(block.position[0], -1.0f);
}

TEST_F(AnimatorTest, MoveOnAddsConstantVelocityAndIgnoresFinishNow)
{
    KEV::KS_TRANSFORM3_AUTO block;
    block.position[1] = 100;
    KEV::KC_BOT_MOVE_ON bot(&block, 10, -4, 1.0f, 0);
    EXPECT_EQ(bot.name, "nonamed");
    setCallback(bot, 9);
    // Finish-now is refused quietly: the reply is still 0, nothing fires and the motion goes on.
    EXPECT_EQ(finishNow(bot), 0);
    EXPECT_TRUE(g_fired.empty());
    // Four ticks of 0.25 s add 10 x 1 to x and -4 x 1 to y; the fifth replies F and fires the
    // callback.
    EXPECT_EQ(tick(bot, 5), (Results{0, 0, 0, 0, F}));
    EXPECT_FLOAT_EQ(block.position[0], 10.0f);
    EXPECT_FLOAT_EQ(block.position[1], 96.0f);
    EXPECT_EQ(g_fired, (std::vector<int32_t>{9}));
}

TEST_F(AnimatorTest, MoveOnWithoutLengthEndsAtOnceEvenInAStillFrame)
{
    g_frameDt = 0.0f;
    KEV::KS_TRANSFORM3_AUTO block;
    // Zero length in a still frame: the bot ends on its first tick without moving and without
    // making NaN.
    KEV::KC_BOT_MOVE_ON bot(&block, 0, 0, 0, 5.0f);
    EXPECT_EQ(tick(bot, 1), (Results{F}));
    EXPECT_EQ(block.position[0], 0.0f);
    EXPECT_FALSE(std::isnan(block.position[1]));
}

// ---- Bezier moves ----------------------------------------------------------

TEST_F(AnimatorTest, QuadBezierMovesByIncrementsAndSnapsToTheEnd)
{
    KEV::KS_TRANSFORM3_AUTO block;
    // The start is the block's position, the origin; unlike the straight move, the first tick
    // already advances to t = 0.25.
    KEV::KC_BOT_MOVE_QUADBEZIER bot(&block, {0, 10, 0}, {10, 10, 4}, 1.0f, 0, 0);
    EXPECT_EQ(bot.name, "bot_move_quadbezier");
    tick(bot, 1);
    block.position[0] += 100;  // someone else moves it during the flight
    // Each tick adds B(t) - B(previous t) to the current position instead of setting it, so the
    // extra 100 on x survives: 100 + 0.25 x 10 = 102.5.
    tick(bot, 1);
    // B(0.5) = 0.25 x start + 0.5 x control + 0.25 x end
    EXPECT_FLOAT_EQ(block.position[0], 102.5f);
    EXPECT_FLOAT_EQ(block.position[1], 7.5f);
    EXPECT_FLOAT_EQ(block.position[2], 1.0f);
    EXPECT_EQ(tick(bot, 3), (Results{0, F, F}));  // the remaining time runs out on the 4th tick
    // On finishing, the quadratic move sets the exact end point and drops the 100 offset.
    EXPECT_EQ(block.position[0], 10.0f);
}

TEST_F(AnimatorTest, CubicBezierKeepsOthersOffsetAndIsNotSnapped)
{
    KEV::KS_TRANSFORM3_AUTO block;
    // Start at the origin with these controls and end: at t = 0.5 the weights 1/8, 3/8, 3/8 and
    // 1/8 give x 0.5 and y 0.75.
    KEV::KC_BOT_MOVE_CUBEBEZIER bot(&block, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, 1.0f, 0, 0);
    EXPECT_EQ(bot.name, "bot_move_cubebezier");
    tick(bot, 2);
    EXPECT_FLOAT_EQ(block.position[0], 0.5f);
    EXPECT_FLOAT_EQ(block.position[1], 0.75f);
    block.position[1] += 5;
    // This move replies 0 on the tick that reaches t = 1 and F on the next, and it only ever adds
    // increments, so y ends at 0 + 5 with the offset kept.
    EXPECT_EQ(tick(bot, 3), (Results{0, 0, F}));
    EXPECT_FLOAT_EQ(block.position[0], 1.0f);
    EXPECT_FLOAT_EQ(block.position[1], 5.0f);
}

TEST_F(AnimatorTest, BezierOverNoDistanceAtASpeedEndsWithoutNaN)
{
    KEV::KS_TRANSFORM3_AUTO block;
    block.position[0] = 4;
    // Block and end both at (4, 0, 0) with speed 2: the run length is zero though the controls lie
    // far off, so each bot ends on its first tick.
    KEV::KC_BOT_MOVE_QUADBEZIER quad(&block, {9, 9, 9}, {4, 0, 0}, 0, 2.0f, 0);
    KEV::KC_BOT_MOVE_CUBEBEZIER cube(&block, {9, 9, 9}, {9, 9, 9}, {4, 0, 0}, 0, 2.0f, 0);
    EXPECT_EQ(tick(quad, 1), (Results{F}));
    EXPECT_EQ(tick(cube, 1), (Results{F}));
    for (float p : block.position)
        EXPECT_FALSE(std::isnan(p));
    EXPECT_EQ(block.position[0], 4.0f);
}

// ---- sleep ------------------------------------------------------------------

TEST_F(AnimatorTest, SleepWaitsThenFiresItsRecord)
{
    KCAppCallback record{42, "wake", &recordFired};
    // Half a second at 0.25 s per tick: the second tick ends the sleep and calls the record given
    // to the constructor.
    KEV::KC_BOT_SLEEP bot(&record, 0.5f);
    EXPECT_EQ(bot.name, "bot_sleep");
    EXPECT_EQ(tick(bot, 2), (Results{0, F}));
    EXPECT_EQ(g_fired, (std::vector<int32_t>{42}));
    // A null record with zero duration just ends on the first tick.
    KEV::KC_BOT_SLEEP silent(nullptr, 0.0f);
    EXPECT_EQ(tick(silent, 1), (Results{F}));
}

// ---- whole transform ----------------------------------------------------------

TEST_F(AnimatorTest, TransformCarriesWordsOneToTwelveToTheWorldEnd)
{
    // Half-second ticks make the one-second transform take two steps.
    g_frameDt = 0.5f;
    KEV::KS_TRANSFORM3_AUTO parent;
    parent.position[0] = 100;
    KEV::KS_TRANSFORM3_AUTO end;
    // The end is relative to its parent, so its world x is 100 + 10 = 110, and that world value is
    // what the target is driven to.
    end.parent = &parent;
    end.position[0] = 10;
    end.scale[0] = 3;
    end.rotation[2] = 1;
    KEV::KS_TRANSFORM3_AUTO ownParent;
    KEV::KS_TRANSFORM3_AUTO target;
    target.word0 = 77;
    target.parent = &ownParent;

    KCAppCallback startRecord{5, "start", &recordFired};
    // With delay 0 the constructor captures the start and calls the start record at once, before
    // any tick.
    KEV::KC_BOT_TRANSFORM bot(&target, end, 0.0f, 1.0f, &startRecord);
    EXPECT_EQ(g_fired, (std::vector<int32_t>{5}));  // delay 0: start captured at once
    setCallback(bot, 6);
    EXPECT_EQ(tick(bot, 1), (Results{0}));
    EXPECT_FLOAT_EQ(target.position[0], 55.0f);  // halfway to the world x of 110
    // Scale runs from 1 to 3, so half way is 2.
    EXPECT_FLOAT_EQ(target.scale[0], 2.0f);
    EXPECT_EQ(tick(bot, 1), (Results{0}));
    EXPECT_EQ(target.position[0], 110.0f);  // exactly the end word
    EXPECT_EQ(target.rotation[2], 1.0f);
    EXPECT_EQ(tick(bot, 1), (Results{F}));
    // The target's word0 and parent link stay as they were; only the carried words change.
    EXPECT_EQ(target.word0, 77u);
    EXPECT_EQ(target.parent, &ownParent);
    EXPECT_EQ(g_fired, (std::vector<int32_t>{5, 6}));
}

TEST_F(AnimatorTest, TransformFinishNowFiresOnceAndZeroDurationHasNoNaN)
{
    KEV::KS_TRANSFORM3_AUTO end;
    end.position[1] = 8;
    {
        KEV::KS_TRANSFORM3_AUTO target;
        KEV::KC_BOT_TRANSFORM bot(&target, end, 0.0f, 1.0f);
        setCallback(bot, 1);
        // Finish-now writes the end into the target and fires; the next tick replies F without
        // firing again, unlike the straight move.
        EXPECT_EQ(finishNow(bot), 0);
        EXPECT_EQ(target.position[1], 8.0f);
        EXPECT_EQ(tick(bot, 1), (Results{F}));
        EXPECT_EQ(g_fired, (std::vector<int32_t>{1}));
    }
    g_frameDt = 0.0f;  // a still frame must not make 0 / 0
    KEV::KS_TRANSFORM3_AUTO target;
    // Zero duration with dt 0 ends on the first tick at the exact end.
    KEV::KC_BOT_TRANSFORM bot(&target, end, 0.0f, 0.0f);
    EXPECT_EQ(tick(bot, 1), (Results{F}));
    EXPECT_EQ(target.position[1], 8.0f);
    EXPECT_FALSE(std::isnan(target.position[0]));
}

TEST_F(AnimatorTest, TransformStartCallbackFiresWhenTheDelayEnds)
{
    KEV::KS_TRANSFORM3_AUTO target;
    KCAppCallback startRecord{5, "start", &recordFired};
    // The start record fires only once the 0.5 s delay is used up, which at 0.25 s per tick is the
    // second tick.
    KEV::KC_BOT_TRANSFORM bot(&target, KEV::KS_TRANSFORM3_AUTO{}, 0.5f, 1.0f, &startRecord);
    EXPECT_TRUE(g_fired.empty());
    tick(bot, 1);
    EXPECT_TRUE(g_fired.empty());
    tick(bot, 1);
    EXPECT_EQ(g_fired, (std::vector<int32_t>{5}));
}

// ---- in a bot list ------------------------------------------------------------

TEST_F(AnimatorTest, FinishNowThroughAListDeletesOnTheNextPassAndNothingDraws)
{
    KEV::KS_TRANSFORM3_AUTO block;
    uint32_t color = 0;
    KCBotList list;
    // Bots are handed over as raw new pointers and are never deleted here; the list's update
    // removes them.
    list.add(new KEV::KC_BOT_SLEEP(nullptr, 10.0f));
    list.add(new KEV::KC_BOT_MOVE(&block, 1, 1, 1, 0.0f, 10.0f));
    list.add(new KEV::KC_BOT_COLOR_JS(&color, 0xFFFFFFFF, 0.0f, 10.0f));
    EXPECT_EQ(list.draw(), 0);  // draw group 0: never sent message 2
    // Finish-now through the list sets each bot's end value at once but removes none; removal
    // waits for the next update, whose ticks reply F.
    list.sendMessage(KEV::MSG_FINISH);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(block.position[0], 1.0f);
    EXPECT_EQ(color, 0xFFFFFFFFu);
    list.update();
    EXPECT_TRUE(list.empty());
}

} // namespace
