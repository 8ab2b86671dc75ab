/*
 * Tests the timed bots, which are driven by tick messages and read the frame time from the global
 * g_frameDt. Each bot first waits out its delay. The tick that ends the delay only starts it, and
 * later ticks advance it. The tick that reaches its time returns RESULT_FINISHED and fires
 * endCallback, and MSG_FINISH makes the next tick end the bot. The factories build bots from a
 * property map of strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCBot.h"
#include "engine/core/KCPropertyMap.h"

namespace {

// Sets g_frameDt before sending MSG_TICK because the bots take elapsed time from that global, not
// from the message arguments; the order matters.
int32_t tick(KEV::KC_BASE& bot, float dt)
{
    g_frameDt = dt;
    return bot.onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr);
}

// Callback body for the {context, function} pairs given to startCallback and endCallback; the
// context must point at an int.
void count(void* counter)
{
    ++*static_cast<int*>(counter);
}

// Only the position is set; every other field of the transform keeps its default.
KEV::KS_TRANSFORM3_AUTO placedAt(float x, float y, float z)
{
    KEV::KS_TRANSFORM3_AUTO t;
    t.position[0] = x;
    t.position[1] = y;
    t.position[2] = z;
    return t;
}

const float kBegin[3] = {0.0f, 0.0f, 0.0f};
// Over x 0 to 100 and y 0 to 50, half the time gives (50, 25). The z value 9 is never written to
// the target, as the first test shows.
const float kEnd[3] = {100.0f, 50.0f, 9.0f};

} // namespace

TEST(KCBot_Move, StartsInTheFirstFrameAndMovesFromTheSecond)
{
    KEV::KS_TRANSFORM3_AUTO t = placedAt(7.0f, 7.0f, 3.0f);
    int ended = 0;
    // Time 1 s, delay 0; the constructor writes the begin point at once, so x goes from 7 to 0
    // before any tick.
    KCBot_Move move(&t, kBegin, kEnd, 1.0f, 0.0f);
    move.endCallback = {&ended, count};
    EXPECT_FLOAT_EQ(t.position[0], 0.0f);  // at the begin point at once

    EXPECT_EQ(tick(move, 0.5f), 0);  // starts, no step yet
    EXPECT_TRUE(move.running());
    EXPECT_FLOAT_EQ(t.position[0], 0.0f);
    // Elapsed 0.5 of 1.0 gives fraction 0.5: x = 0 + 0.5 * 100 = 50 and y = 25.
    EXPECT_EQ(tick(move, 0.5f), 0);
    EXPECT_FLOAT_EQ(t.position[0], 50.0f);
    EXPECT_FLOAT_EQ(t.position[1], 25.0f);
    // Elapsed reaches 1.0, so the end point is written exactly and the end callback fires once.
    EXPECT_EQ(tick(move, 0.5f), KEV::RESULT_FINISHED);
    EXPECT_FLOAT_EQ(t.position[0], 100.0f);
    EXPECT_FLOAT_EQ(t.position[1], 50.0f);
    EXPECT_FLOAT_EQ(t.position[2], 3.0f);  // z untouched
    EXPECT_EQ(ended, 1);
}

TEST(KCBot_Move, WaitsForItsDelayAndFinishesOnMessage45)
{
    KEV::KS_TRANSFORM3_AUTO t;
    KCBot_Move move(&t, kBegin, kEnd, 10.0f, 1.0f);
    // 0.6 s of a 1 s delay has passed, so the bot has not started; after the next 0.6 s (1.2 in
    // total) it has.
    EXPECT_EQ(tick(move, 0.6f), 0);
    EXPECT_FALSE(move.running());
    EXPECT_EQ(tick(move, 0.6f), 0);
    EXPECT_TRUE(move.running());
    // MSG_FINISH only marks the bot; the end is written on the following tick, even though just
    // 0.1 of 10 s has run.
    EXPECT_EQ(move.onMessage(KEV::MSG_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(tick(move, 0.1f), KEV::RESULT_FINISHED);
    EXPECT_FLOAT_EQ(t.position[0], 100.0f);  // the end is still written
    // A message the bot does not handle returns 0.
    EXPECT_EQ(move.onMessage(KEV::MSG_DRAW, 0, 0, 0, nullptr), 0);
}

TEST(KCBot_Move, TimeZeroGoesStraightToTheEnd)
{
    KEV::KS_TRANSFORM3_AUTO t;
    KCBot_Move move(&t, kBegin, kEnd, 0.0f, 0.0f);
    tick(move, 0.0f);
    // With time 0 the first step jumps to the end; the finite check shows no division by the zero
    // time reaches the position.
    EXPECT_EQ(tick(move, 0.0f), KEV::RESULT_FINISHED);
    EXPECT_FLOAT_EQ(t.position[0], 100.0f);
    EXPECT_TRUE(std::isfinite(t.position[1]));
}

TEST(KCBot_MoveLoop, FiresAfterEveryLegAndOnlyEndsAfterMessage45)
{
    KEV::KS_TRANSFORM3_AUTO t;
    int legs = 0;
    // Leg time 1 s, no start delay, and a 0.5 s wait between legs.
    KCBot_MoveLoop loop(&t, kBegin, kEnd, 1.0f, 0.0f, 0.5f);
    loop.endCallback = {&legs, count};
    tick(loop, 0.5f);  // starts: first leg added, its own delay 0 starts it now
    std::vector<float> xs;
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(tick(loop, 0.5f), 0);
        xs.push_back(t.position[0]);
    }
    // Out in two steps, a step delay of 0.5 s, back in two, and so on.
    EXPECT_FLOAT_EQ(xs[0], 50.0f);
    // Two half-second ticks reach the end point; the loop then waits its step delay and heads back
    // toward the begin point.
    EXPECT_FLOAT_EQ(xs[1], 100.0f);
    EXPECT_GE(legs, 2);
    // Some later tick lands exactly on x = 0, so a return leg reached the begin point.
    EXPECT_FLOAT_EQ(*std::min_element(xs.begin() + 2, xs.end()), 0.0f);
    EXPECT_EQ(loop.onMessage(KEV::MSG_FINISH, 0, 0, 0, nullptr), 0);
    // After MSG_FINISH the loop stops at the next tick instead of starting another leg.
    EXPECT_EQ(tick(loop, 0.5f), KEV::RESULT_FINISHED);
}

TEST(KCBot_LerpTick, ReportsEachValueAndTheEndValueLast)
{
    std::vector<float> seen;
    auto record = [](void* context, const float* value) {
        static_cast<std::vector<float>*>(context)->push_back(*value);
    };
    int ended = 0;
    // From 0 to 1 over 1 s with no delay; the callback gets a pointer to each new value, with
    // &seen as its context.
    KCBot_LerpTick<float> lerp(0.0f, 1.0f, 1.0f, 0.0f, &seen, record);
    lerp.endCallback = {&ended, count};
    tick(lerp, 0.25f);
    EXPECT_EQ(tick(lerp, 0.25f), 0);
    EXPECT_EQ(tick(lerp, 0.25f), 0);
    EXPECT_EQ(tick(lerp, 0.25f), 0);
    // Four 0.25 s steps give 0.25, 0.5, 0.75 and 1.0; the tick that reports 1.0 is the one that
    // finishes.
    EXPECT_EQ(tick(lerp, 0.25f), KEV::RESULT_FINISHED);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(ended, 1);

    seen.clear();
    KCBot_LerpTick<float> instant(1.0f, 0.0f, 0.0f, 0.0f, &seen, record);
    tick(instant, 0.0f);
    // With time 0 the only value reported is the end value.
    EXPECT_EQ(tick(instant, 0.0f), KEV::RESULT_FINISHED);
    EXPECT_EQ(seen, (std::vector<float>{0.0f}));
}

TEST(KCBot_Tick, EndsAfterItsTimeAndOnMessage45)
{
    int ended = 0;
    // Time 1 s, delay 0.5 s.
    KCBot_Tick wait(1.0f, 0.5f);
    wait.endCallback = {&ended, count};
    EXPECT_EQ(tick(wait, 0.5f), 0);  // delay passes, started
    EXPECT_EQ(tick(wait, 0.6f), 0);
    // Elapsed after the start is 0.6 and then 1.2, which passes the 1 s time.
    EXPECT_EQ(tick(wait, 0.6f), KEV::RESULT_FINISHED);
    EXPECT_EQ(ended, 1);

    KCBot_Tick cut(100.0f, 0.0f);
    tick(cut, 0.1f);
    cut.onMessage(KEV::MSG_FINISH, 0, 0, 0, nullptr);
    // A 100 s wait ends on the first tick after MSG_FINISH.
    EXPECT_EQ(tick(cut, 0.1f), KEV::RESULT_FINISHED);
}

TEST(KCBot_Blob, GrowsThenSwingsAroundTheEndScale)
{
    KEV::KS_TRANSFORM3_AUTO t;
    int starts = 0, ends = 0;
    // The constructor sets the x scale to 0.5 at once.
    KCBot_Blob blob(&t, 2.0f, 1.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.2f);
    blob.startCallback = {&starts, count};
    blob.endCallback = {&ends, count};
    EXPECT_EQ(blob.name, "KCBot_Blob");
    EXPECT_FLOAT_EQ(t.scale[0], 0.5f);
    EXPECT_FLOAT_EQ(t.scale[2], 1.0f);
    tick(blob, 0.1f);  // starts
    int32_t result = 0;
    int frames = 0;
    // The frame cap keeps a bot that never finishes from hanging the test; x and y scale must stay
    // equal on every frame.
    while ((result = tick(blob, 0.1f)) == 0 && frames < 100) {
        ++frames;
        EXPECT_TRUE(std::isfinite(t.scale[0]));
        EXPECT_FLOAT_EQ(t.scale[0], t.scale[1]);
    }
    EXPECT_EQ(result, KEV::RESULT_FINISHED);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(blob.reached);
}

TEST(KCBot_Blob, EqualScalesAreReachedAtOnceAndLoopsRestart)
{
    KEV::KS_TRANSFORM3_AUTO t;
    int starts = 0;
    // Begin and end scale are both 1, so the bot counts as reached as soon as it runs.
    KCBot_Blob blob(&t, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.3f);
    blob.loop = true;
    blob.startCallback = {&starts, count};
    tick(blob, 0.1f);
    tick(blob, 0.1f);
    EXPECT_TRUE(blob.reached);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(tick(blob, 0.1f), 0);
    // With loop set, each restart fires startCallback again, so 20 ticks of 0.1 s give at least
    // three starts.
    EXPECT_GE(starts, 3);
    blob.onMessage(KEV::MSG_FINISH, 0, 0, 0, nullptr);  // looping: finish does nothing
    EXPECT_EQ(tick(blob, 0.1f), 0);
}

TEST(KCBot_Blob, TimeZeroAndNegativeDecayStayFinite)
{
    struct Case {
        float decay, time;
    };
    // Each case pairs a decay with a time: zero time, negative decay, both, and a large decay;
    // each must stay finite and finish within 40 ticks.
    for (const Case c : {Case{1.0f, 0.0f}, Case{-3.0f, 1.0f}, Case{-3.0f, 0.0f}, Case{50.0f, 1.0f}}) {
        KEV::KS_TRANSFORM3_AUTO t;
        KCBot_Blob blob(&t, 3.0f, c.decay, 2.0f, 1.0f, 0.0f, c.time, 0.5f);
        tick(blob, 0.05f);
        int32_t result = 0;
        for (int i = 0; i < 40 && result == 0; ++i) {
            result = tick(blob, 0.05f);
            ASSERT_TRUE(std::isfinite(t.scale[0])) << c.decay << " " << c.time;
        }
        EXPECT_EQ(result, KEV::RESULT_FINISHED);
    }
}

TEST(KCBot_Blob, FinishSetsTheEndScale)
{
    KEV::KS_TRANSFORM3_AUTO t;
    KCBot_Blob blob(&t, 1.0f, 1.0f, 0.5f, 1.5f, 0.0f, 1.0f, 0.1f);
    // MSG_FINISH before any tick still writes the end scale to x.
    blob.onMessage(KEV::MSG_FINISH, 0, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(t.scale[0], 1.5f);
    EXPECT_FLOAT_EQ(t.scale[2], 0.0f);
}

TEST(KCBot_Animation, PlaysTheAnimationThroughOnce)
{
    KEV::G_ANIMATION a;
    a.frameCount = 3;
    a.speed = 1.5f;
    a.loop = false;
    a.playing = false;
    // No delay, so the first tick starts playback at frame 0.
    KCBot_Animation bot(&a, 0.0f);
    tick(bot, 1.0f);
    EXPECT_TRUE(a.playing);
    EXPECT_EQ(a.currentFrame, 0);
    int frames = 0;
    while (tick(bot, 1.0f) == 0 && frames < 10)
        ++frames;
    // Each tick is 1 s at speed 1.5; the loop counts the ticks that return 0 before the one that
    // finishes.
    EXPECT_EQ(frames, 2);  // frames 0 and 1; showing 2 stops it
    EXPECT_FALSE(a.playing);

    KCBot_Animation none(nullptr, 0.0f);
    tick(none, 1.0f);
    // A bot with no animation never finishes on its own.
    EXPECT_EQ(tick(none, 1.0f), 0);
}

TEST(KCBot, OwnListDeletesTheBotWhenItEnds)
{
    KCBotList list;
    KEV::KS_TRANSFORM3_AUTO t;
    // The list takes the heap-allocated bot; after one update to start it and one to reach its 0.5
    // s time, the list is empty.
    list.add(new KCBot_Move(&t, kBegin, kEnd, 0.5f, 0.0f));
    g_frameDt = 0.5f;
    list.update();
    list.update();
    EXPECT_TRUE(list.empty());
}

TEST(KCBotFactories, ReadTheEffectDescription)
{
    KCPropertyMap d;
    d.setString("delay", "0.5");
    d.setString("time", "2");
    d.setString("delay_step", "0.25");
    d.setString("position_begin", "1 2 3");
    d.setString("position_end", "10 20 30");
    KEV::KS_TRANSFORM3_AUTO t;

    // The factory returns a heap object, so the test owns it through unique_ptr; numbers and
    // space-separated points are parsed from strings.
    std::unique_ptr<KCBot_Move> move(KCBot_Move::create(d, &t));
    EXPECT_FLOAT_EQ(move->delay, 0.5f);
    EXPECT_FLOAT_EQ(move->time, 2.0f);
    EXPECT_FLOAT_EQ(move->begin[2], 3.0f);
    EXPECT_FLOAT_EQ(move->end[1], 20.0f);

    // The same map feeds several factories; the loop bot also reads delay_step.
    std::unique_ptr<KCBot_MoveLoop> loop(KCBot_MoveLoop::create(d, &t));
    EXPECT_FLOAT_EQ(loop->stepDelay, 0.25f);
    EXPECT_FLOAT_EQ(loop->end[0], 10.0f);

    KEV::G_ANIMATION a;
    std::unique_ptr<KCBot_Animation> anim(KCBot_Animation::create(d, &a));
    EXPECT_FLOAT_EQ(anim->delay, 0.5f);
    EXPECT_EQ(anim->animation, &a);
}

TEST(KCBotFactories, MissingKeysAndShortPointsLeaveTheValues)
{
    KCPropertyMap d;
    d.setString("position_end", "10 20");  // too few numbers
    KEV::KS_TRANSFORM3_AUTO t = placedAt(4.0f, 5.0f, 6.0f);
    // With no delay or time keys both default to 0. A point with fewer than three numbers is not
    // used, so begin and end fall back to the target's current position (4, 5, 6).
    std::unique_ptr<KCBot_Move> move(KCBot_Move::create(d, &t));
    EXPECT_FLOAT_EQ(move->delay, 0.0f);
    EXPECT_FLOAT_EQ(move->time, 0.0f);
    EXPECT_FLOAT_EQ(move->begin[0], 4.0f);
    EXPECT_FLOAT_EQ(move->end[0], 4.0f);
    EXPECT_FLOAT_EQ(move->end[1], 5.0f);

    std::unique_ptr<KCBot_MoveLoop> loop(KCBot_MoveLoop::create(KCPropertyMap(), &t));
    EXPECT_FLOAT_EQ(loop->stepDelay, 0.0f);
    EXPECT_FLOAT_EQ(loop->begin[1], 5.0f);

    // A bot built from nothing ends at once without moving its target.
    tick(*move, 0.1f);
    // Begin and end both equal the target's position and the time is 0, so the bot finishes on its
    // first step and x stays 4.
    EXPECT_EQ(tick(*move, 0.1f), KEV::RESULT_FINISHED);
    EXPECT_FLOAT_EQ(t.position[0], 4.0f);
}
