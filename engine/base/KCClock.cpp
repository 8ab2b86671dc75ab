#include "engine/base/KCClock.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

struct ClockOverride {
    std::function<uint32_t()> now;
    std::function<void(uint32_t)> sleep;
};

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

void setTestClock(std::function<uint32_t()> now, std::function<void(uint32_t)> sleep)
{
    auto& o = clockOverride();
    o.now = std::move(now);
    o.sleep = std::move(sleep);
}

KCManualClock::KCManualClock(uint32_t start) : m_now(start)
{
    setTestClock([this] { return m_now; },
                 [this](uint32_t ms) {
                     m_slept += ms;
                     ++m_sleepCalls;
                     m_now += ms + m_overhead;
                 });
}

KCManualClock::~KCManualClock()
{
    setTestClock({}, {});
}
