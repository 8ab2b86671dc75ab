/*
 * Serves the engine's millisecond and microsecond clock and its sleeps, either from the steady
 * clock or from test functions kept in one shared override. Each call checks its own override
 * first, and the microsecond calls fall back to the millisecond override before the real clock.
 * KCManualClock points both overrides at its own microsecond counter on construction and clears
 * them when destroyed.
 */
#include "engine/base/KCClock.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

// An empty function means that call uses the real clock; the millisecond and microsecond pairs are
// set independently.
struct ClockOverride {
    std::function<uint32_t()> now;
    std::function<void(uint32_t)> sleep;
    std::function<uint64_t()> nowUs;
    std::function<void(uint64_t)> sleepUs;
};

// A function-local static is built on first use, so no other static's initialisation order
// matters.
ClockOverride& clockOverride()
{
    static ClockOverride instance;
    return instance;
}

} // namespace

uint32_t timeGetTime()
{
    const auto& o = clockOverride();
    if (o.now)
        return o.now();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Truncating to 32 bits gives the wrap: a count of 4294967301 ms reads as 5.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void sleepMs(uint32_t milliseconds)
{
    const auto& o = clockOverride();
    if (o.sleep) {
        o.sleep(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t clockMicroseconds()
{
    const auto& o = clockOverride();
    if (o.nowUs)
        return o.nowUs();
    // A millisecond-only test clock answers in whole milliseconds: now() of 5 gives 5000.
    if (o.now)
        return uint64_t(o.now()) * 1000u;
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

void sleepMicroseconds(uint64_t microseconds)
{
    const auto& o = clockOverride();
    if (o.sleepUs) {
        o.sleepUs(microseconds);
        return;
    }
    if (o.sleep) {
        // Rounds up so a short wait is not lost: 1500 µs sleeps 2 ms, 1 µs sleeps 1 ms, and only 0
        // stays 0.
        o.sleep(static_cast<uint32_t>((microseconds + 999u) / 1000u));
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void setFineTestClock(std::function<uint64_t()> now, std::function<void(uint64_t)> sleep)
{
    auto& o = clockOverride();
    o.nowUs = std::move(now);
    o.sleepUs = std::move(sleep);
}

void setTestClock(std::function<uint32_t()> now, std::function<void(uint32_t)> sleep)
{
    auto& o = clockOverride();
    o.now = std::move(now);
    o.sleep = std::move(sleep);
}

KCManualClock::KCManualClock(uint32_t start) : m_nowUs(uint64_t(start) * 1000u)
{
    // The lambdas capture this, so the clock must outlive its installation, which the destructor
    // ends; a millisecond sleep is counted as 1000 times as many microseconds.
    setTestClock([this] { return now(); }, [this](uint32_t ms) { sleep(uint64_t(ms) * 1000u); });
    setFineTestClock([this] { return m_nowUs; }, [this](uint64_t us) { sleep(us); });
}

KCManualClock::~KCManualClock()
{
    setTestClock({}, {});
    setFineTestClock({}, {});
}

void KCManualClock::sleep(uint64_t microseconds)
{
    m_sleptUs += microseconds;
    ++m_sleepCalls;
    if (microseconds == 0)
        ++m_zeroSleeps;
    // The overhead is in milliseconds: a sleep of 0 with an overhead of 2 still moves time on by
    // 2000 µs.
    m_nowUs += microseconds + uint64_t(m_overhead) * 1000u;
}
