/*
 * Tests the heart counter in a player's health: each lost heart puts a wall-clock time in the
 * refill queue, update() turns every queued time that is at least one period old back into a heart
 * and sets the countdown to the next one, and addLife() gives a heart at once by dropping the
 * oldest queued time. The maximum is read from the owning player's "life" item, so health needs
 * its owner to answer anything. The fixture starts the fake clock at T, with three hearts out of
 * three and a refill period P of 600 seconds.
 */
#include "game/core/gcHealth.h"

#include "FakeWallClock.h"
#include "game/core/gcPlayer.h"

#include <chrono>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Expected queue entries are written as T plus multiples of P, so a loss at the start reads as T.
constexpr int64_t T = 1'700'000'000;  // a wall-clock time in seconds
constexpr int64_t P = 600;            // refill period

class gcHealthTest : public ::testing::Test {
protected:
    gcHealthTest() : clock(T)
    {
        // The "life" item is the maximum; a count equal to it means full, with nothing queued.
        player.items["life"] = 3;
        hearts().count = 3;
        hearts().period = P;
    }
    gcHealth& hearts() { return player.health; }
    std::vector<int64_t> queue() { return hearts().refillQueue; }

    FakeWallClock clock;
    gcPlayer player;
};

TEST_F(gcHealthTest, RealClockIsSecondsSince1970)
{
    // An empty clock falls back to the system clock; the two-second tolerance covers a second
    // boundary between the two reads.
    gcHealth::setClock({});
    const auto real = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    EXPECT_NEAR(static_cast<double>(gcHealth::now()), static_cast<double>(real), 2.0);
}

TEST_F(gcHealthTest, LostHeartsComeBackOnePeriodApart)
{
    ASSERT_TRUE(hearts().loseLife());
    clock.advance(10);
    ASSERT_TRUE(hearts().loseLife());
    EXPECT_EQ(hearts().count, 1);
    // The second loss at T+10 queues T+P, not T+10: each refill starts when the one before it
    // ends, so queued times stay a period apart.
    EXPECT_EQ(queue(), (std::vector<int64_t>{T, T + P}));
    EXPECT_TRUE(hearts().increment);
    // The first refill ends at T+P, and the clock is at T+10, so 600 - 10 = 590 seconds remain.
    EXPECT_DOUBLE_EQ(hearts().countdown, P - 10);

    // At T+P-1 one second is left; at T+P a heart returns and a full period runs to T+2P; at T+2P
    // the count is full, so the flag drops and the countdown is 0.
    struct Step {
        int64_t at;
        int count;
        bool refilling;
        double countdown;
    } steps[] = {
        {T + P - 1, 1, true, 1},
        {T + P, 2, true, P},
        {T + 2 * P - 1, 2, true, 1},
        {T + 2 * P, 3, false, 0},
        {T + 5 * P, 3, false, 0},
    };
    for (const Step& s : steps) {
        clock.set(s.at);
        EXPECT_EQ(hearts().update(), s.refilling) << s.at - T;
        EXPECT_EQ(hearts().count, s.count) << s.at - T;
        EXPECT_EQ(hearts().increment, s.refilling) << s.at - T;
        EXPECT_DOUBLE_EQ(hearts().countdown, s.countdown) << s.at - T;
    }
    EXPECT_TRUE(queue().empty());
}

TEST_F(gcHealthTest, NoHeartLeftToLose)
{
    hearts().count = 0;
    EXPECT_FALSE(hearts().loseLife());
    EXPECT_TRUE(queue().empty());
    hearts().count = -2;  // only a damaged file gives this
    // At zero or below, loseLife refuses and leaves the count and the queue as they were.
    EXPECT_FALSE(hearts().loseLife());
    EXPECT_EQ(hearts().count, -2);
}

TEST_F(gcHealthTest, LongAbsenceAddsEveryOwedHeartAtOnce)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(hearts().loseLife());
    EXPECT_EQ(queue(), (std::vector<int64_t>{T, T + P, T + 2 * P}));
    // Now T+3P: the entries T, T+P and T+2P fall due at T+P, T+2P and T+3P, so all three come back
    // in this one update.
    clock.advance(3 * P);
    EXPECT_FALSE(hearts().update());
    EXPECT_EQ(hearts().count, 3);
    EXPECT_TRUE(queue().empty());

    // Years away with a long queue from a file: all at once, no recursion.
    player.items["life"] = 100000;
    hearts().count = 0;
    hearts().refillQueue.clear();
    for (int i = 0; i < 100000; ++i)
        hearts().refillQueue.push_back(T + int64_t(i) * P);
    // The last entry, T+99999P, is exactly one period old here, so every entry is due.
    clock.set(T + 100000 * P);
    EXPECT_FALSE(hearts().update());
    EXPECT_EQ(hearts().count, 100000);
}

TEST_F(gcHealthTest, AddLifeStopsAtTheMaximum)
{
    hearts().loseLife();
    hearts().loseLife();
    EXPECT_TRUE(hearts().addLife());  // a purchase: the oldest time goes
    // Dropping T, the entry that was refilling, leaves T+P.
    EXPECT_EQ(queue(), (std::vector<int64_t>{T + P}));
    EXPECT_TRUE(hearts().addLife());
    EXPECT_FALSE(hearts().addLife());
    EXPECT_EQ(hearts().count, 3);
    EXPECT_FALSE(hearts().increment);
}

TEST_F(gcHealthTest, WithoutTheLifeItemNothingRefills)
{
    player.items.erase("life");
    // Without the item the maximum is 0: a heart can still be lost from the count of 3, but
    // nothing brings it back, so the count stays at 2.
    EXPECT_EQ(hearts().maximum(), 0);
    EXPECT_TRUE(hearts().loseLife());
    EXPECT_FALSE(hearts().addLife());
    clock.advance(10 * P);
    EXPECT_FALSE(hearts().update());
    EXPECT_EQ(hearts().count, 2);
}

TEST_F(gcHealthTest, BelowTheMaximumWithEmptyQueueNothingChanges)
{
    player.items["life"] = 5;  // the maximum was raised
    // Raising the maximum alone starts no refill, because there is no queued time to count from.
    EXPECT_FALSE(hearts().update());
    EXPECT_EQ(hearts().count, 3);
    hearts().increment = true;
    EXPECT_TRUE(hearts().update());
}

TEST_F(gcHealthTest, ClockGoingBackKeepsTheTimeLeft)
{
    hearts().loseLife();
    hearts().loseLife();
    clock.advance(100);
    hearts().update();
    EXPECT_DOUBLE_EQ(hearts().countdown, P - 100);

    // Set back by a day: no heart is given, none is held back a day either.
    clock.advance(-86400);
    // At T-86300 the time left stays at 500 seconds rather than being worked out again from the
    // earlier clock.
    EXPECT_TRUE(hearts().update());
    EXPECT_EQ(hearts().count, 1);
    EXPECT_DOUBLE_EQ(hearts().countdown, P - 100);
    // 500 seconds later the heart arrives, timed from the kept time left and not from the queued
    // time.
    clock.advance(P - 100);
    hearts().update();
    EXPECT_EQ(hearts().count, 2);
    clock.advance(P);
    hearts().update();
    EXPECT_EQ(hearts().count, 3);

    // A loss right after the clock went back queues from the new time.
    clock.advance(-5000);
    hearts().loseLife();
    EXPECT_EQ(queue(), (std::vector<int64_t>{clock.now()}));
    EXPECT_DOUBLE_EQ(hearts().countdown, P);
}

TEST_F(gcHealthTest, ClockGoingForwardAndExtremeTimesStayDefined)
{
    // With period INT64_MAX, a queued time plus the period would overflow; update keeps refilling
    // with a positive countdown and gives no heart.
    hearts().count = 0;
    hearts().refillQueue = {INT64_MAX - 1, INT64_MAX};
    hearts().period = INT64_MAX;
    EXPECT_TRUE(hearts().update());
    EXPECT_EQ(hearts().count, 0);
    EXPECT_GT(hearts().countdown, 0.0);

    // Times at INT64_MIN are long past, so both come back as hearts at once.
    hearts().refillQueue = {INT64_MIN, INT64_MIN + 1};
    hearts().period = P;
    hearts().update();
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(hearts().count, 2);
}

TEST_F(gcHealthTest, CopyOwnsItsHearts)
{
    hearts().loseLife();
    gcPlayer copy(player);
    // The copy's owner is the copy itself, so its maximum follows its own items (10) while the
    // original keeps 3.
    EXPECT_EQ(copy.health.owner, &copy);
    EXPECT_EQ(copy.health.refillQueue, queue());
    EXPECT_EQ(copy.health.count, 2);
    copy.items["life"] = 10;
    EXPECT_EQ(copy.health.maximum(), 10);
    EXPECT_EQ(hearts().maximum(), 3);

    gcPlayer assigned;
    assigned = copy;
    EXPECT_EQ(assigned.health.owner, &assigned);
    EXPECT_EQ(assigned.health.maximum(), 10);
}

} // namespace
