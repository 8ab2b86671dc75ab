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
