#include <gtest/gtest.h>

#include "engine/base/KCClock.h"

TEST(KCClock, ManualClockReplacesTimeAndSleep)
{
    {
        KCManualClock clock(0xFFFFFFF0u);
        EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
        sleepMs(0x20);
        EXPECT_EQ(timeGetTime(), 0x10u); // wraps as a 32-bit counter
        clock.setSleepOverheadMs(1);
        sleepMs(0);
        EXPECT_EQ(timeGetTime(), 0x11u);
        EXPECT_EQ(clock.sleptMs(), 0x20u);
        EXPECT_EQ(clock.sleepCalls(), 2);
    }
    // The real clock is back and moves forward.
    const uint32_t a = timeGetTime();
    const uint32_t b = timeGetTime();
    EXPECT_LE(b - a, 1000u);
}

TEST(KCClock, TheMicrosecondClockAndSleepRunOnTheSameTime)
{
    KCManualClock clock(7);
    EXPECT_EQ(clockMicroseconds(), 7000u);
    sleepMicroseconds(1500);
    EXPECT_EQ(clockMicroseconds(), 8500u);
    EXPECT_EQ(timeGetTime(), 8u); // the millisecond clock is the same time, truncated
    sleepMicroseconds(0);
    EXPECT_EQ(clock.sleptUs(), 1500u);
    EXPECT_EQ(clock.sleepCalls(), 2);
    EXPECT_EQ(clock.zeroSleeps(), 1);
}

TEST(KCClock, TheRealMicrosecondSleepWaitsAboutAsLongAsAsked)
{
    const uint64_t a = clockMicroseconds();
    sleepMicroseconds(2500);
    const uint64_t slept = clockMicroseconds() - a;
    EXPECT_GE(slept, 2500u);
    EXPECT_LT(slept, 2000000u); // no timing promise beyond "it came back"
}
