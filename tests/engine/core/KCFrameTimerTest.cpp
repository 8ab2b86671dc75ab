/*
 * Checks that one timer update turns the milliseconds a manual clock was advanced into a step in
 * seconds, passed to the output, the total and the current time; a maxStep of zero leaves the step
 * unclamped.
 */
#include <gtest/gtest.h>

#include "engine/core/KCFrameTimer.h"
#include "engine/base/KCClock.h"

TEST(KCFrameTimer, StepsClampAndWrap)
{
    struct Case {
        uint32_t start;
        uint32_t elapsed;
        float maxStep;
        float step;
    } cases[] = {
        {1000, 16, 0.0f, 0.016f},
        {1000, 2000, 0.0f, 2.0f},              // the loop timer is never clamped
        {1000, 2000, 1.0f / 30, 1.0f / 30},    // a 2 s stall gives the game 1/30 s
        {0xFFFFFFF6u, 20, 0.0f, 0.020f},       // the clock wrapped between ticks
    };
    for (const Case& c : cases) {
        KCManualClock clock(c.start);
        KCFrameTimer timer;
        std::atomic<float> out{-1.0f};
        timer.reset();
        timer.output = &out;
        timer.maxStep = c.maxStep;
        clock.advance(c.elapsed);
        EXPECT_FLOAT_EQ(timerUpdate(timer), c.step) << c.elapsed;
        EXPECT_FLOAT_EQ(out.load(), c.step);
        EXPECT_FLOAT_EQ(timer.total, c.step);
        // The sum is uint32_t arithmetic, so for the wrap case 0xFFFFFFF6 + 20 comes out as 10,
        // which is what the timer must hold.
        EXPECT_EQ(timer.currentTime, c.start + c.elapsed);
    }
}
