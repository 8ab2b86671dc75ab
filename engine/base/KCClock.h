#pragma once
#include <cstdint>
#include <functional>

// The engine's millisecond clock: a monotonic counter that wraps as an
// unsigned 32-bit value (about every 49.7 days). Every timing loop of the
// engine reads it through timeGetTime and waits through sleepMs, so a test can
// put a clock of its own in place of both and run loops frame by frame
// without sleeping for real.
uint32_t timeGetTime();
void sleepMs(uint32_t milliseconds);

// Replaces the clock: `now` answers timeGetTime, `sleep` answers sleepMs
// (typically by advancing the test's time). Passing empty functions restores
// the real clock. Swap clocks only while no engine thread is running.
void setTestClock(std::function<uint32_t()> now, std::function<void(uint32_t)> sleep);

// A ready-made test clock: time stands still until the test or a sleep moves
// it on. Installs itself on construction and restores the real clock when it
// goes away.
class KCManualClock {
public:
    explicit KCManualClock(uint32_t start = 0);
    ~KCManualClock();
    KCManualClock(const KCManualClock&) = delete;
    KCManualClock& operator=(const KCManualClock&) = delete;

    uint32_t now() const { return m_now; }
    void advance(uint32_t milliseconds) { m_now += milliseconds; }
    void set(uint32_t milliseconds) { m_now = milliseconds; }
    // Total milliseconds asked of sleepMs, and how many calls asked.
    uint64_t sleptMs() const { return m_slept; }
    int sleepCalls() const { return m_sleepCalls; }
    // Added to the time on every sleep besides the sleep itself (a sleep of 0
    // then still lets time pass, as a real one does).
    void setSleepOverheadMs(uint32_t milliseconds) { m_overhead = milliseconds; }

private:
    uint32_t m_now;
    uint64_t m_slept = 0;
    int m_sleepCalls = 0;
    uint32_t m_overhead = 0;
};
