#pragma once
#include <cstdint>
#include <vector>
#include <functional>
#include <optional>

class KCPlayer;

// The player's hearts (lives): lost on failed levels, each coming back one
// refill period of wall-clock time after it was lost; several lost hearts
// come back one period apart. The heart maximum is the owner's item count
// "life" (0 without that item: no heart ever comes back).
class gcHealth {
public:
    // Takes a heart: false when none is left. Queues its refill time (now,
    // or one period after the last queued time).
    bool loseLife();
    // Gives a heart back up to the maximum, dropping the oldest refill time;
    // false at the maximum.
    bool addLife();
    // Every heart back at once (a bought refill): nothing is left to wait for.
    void refill();
    // Turns refill times whose period has passed into hearts (all of them
    // after a long absence) and computes the countdown to the next one.
    // Returns the increment flag: true while a heart is refilling.
    bool update();

    int32_t maximum() const;

    // After reading saved hearts (an edited or damaged file may hold any
    // numbers): every value is brought into its range, then the clock
    // resumes where the save left it (see lastSeen).
    void afterReading();

    // The longest refill period: what the file's 32-bit numbers hold.
    static constexpr int64_t kLongestPeriod = 0x7FFFFFFF;

    // The wall-clock time hearts refill on: seconds since 1970. Tests put a
    // clock of their own in place; an empty function restores the real one.
    static int64_t now();
    static void setClock(std::function<int64_t()> clock);

    bool increment = false;
    int32_t count = 0;
    int64_t period = 0;       // "time_refill_heart", seconds
    double countdown = 0.0;   // seconds to the next heart, as last computed
    KCPlayer* owner = nullptr;
    // Oldest first; at most one per missing heart, so a vector: a profile
    // keeps no room for more than it holds.
    std::vector<int64_t> refillQueue;

    // The last wall-clock time the hearts were looked at, when known. A
    // clock that went back since then (a corrected system time) moves the
    // queued refill times back with it, so the player waits what was left
    // to wait instead of the whole jump as well.
    std::optional<int64_t> lastSeen;

private:
    // The current time, after moving the queue back by any jump back.
    int64_t followClock();
    // The countdown was the time left when the hearts were saved, so the
    // queue tells when that was. A clock found earlier than that at the next
    // update has been set back in between.
    void resumeClock();
};
