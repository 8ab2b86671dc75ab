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

// The same clock in microseconds, and a wait of that precision: what a frame
// limiter waits for is a fraction of a millisecond more often than not, and
// a wait rounded down to whole milliseconds turns into a busy loop.
uint64_t clockMicroseconds();
void sleepMicroseconds(uint64_t microseconds);

// Replaces the clock: `now` answers timeGetTime, `sleep` answers sleepMs
// (typically by advancing the test's time). Passing empty functions restores
// the real clock. Swap clocks only while no engine thread is running.
void setTestClock(std::function<uint32_t()> now, std::function<void(uint32_t)> sleep);
// The microsecond side of a test clock; without it the microsecond calls go
// through the millisecond ones.
void setFineTestClock(std::function<uint64_t()> now, std::function<void(uint64_t)> sleep);

// A ready-made test clock: time stands still until the test or a sleep moves
// it on. Installs itself on construction and restores the real clock when it
// goes away.
class KCManualClock {
public:
    explicit KCManualClock(uint32_t start = 0);
    ~KCManualClock();
    KCManualClock(const KCManualClock&) = delete;
    KCManualClock& operator=(const KCManualClock&) = delete;

    uint32_t now() const { return static_cast<uint32_t>(m_nowUs / 1000u); }
    uint64_t nowUs() const { return m_nowUs; }
    void advance(uint32_t milliseconds) { m_nowUs += uint64_t(milliseconds) * 1000u; }
    void advanceUs(uint64_t microseconds) { m_nowUs += microseconds; }
    void set(uint32_t milliseconds) { m_nowUs = uint64_t(milliseconds) * 1000u; }
    // Total time asked of sleepMs and sleepMicroseconds (in whole
    // milliseconds, and exactly), and how many calls asked.
    uint64_t sleptMs() const { return m_sleptUs / 1000u; }
    uint64_t sleptUs() const { return m_sleptUs; }
    int sleepCalls() const { return m_sleepCalls; }
    // Sleeps asked for no time at all (a loop that spins).
    int zeroSleeps() const { return m_zeroSleeps; }
    // Added to the time on every sleep besides the sleep itself (a sleep of 0
    // then still lets time pass, as a real one does).
    void setSleepOverheadMs(uint32_t milliseconds) { m_overhead = milliseconds; }

private:
    void sleep(uint64_t microseconds);

    uint64_t m_nowUs;
    uint64_t m_sleptUs = 0;
    int m_sleepCalls = 0;
    int m_zeroSleeps = 0;
    uint32_t m_overhead = 0;
};
