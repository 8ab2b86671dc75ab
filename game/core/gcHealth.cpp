#include "game/core/gcHealth.h"

#include "engine/kit/KCPlayer.h"

#include <chrono>
#include <limits>
#include <utility>

namespace {

std::function<int64_t()>& clockOverride()
{
    static std::function<int64_t()> clock;
    return clock;
}

// Refill times come from the profile file; sums on them must not overflow.
int64_t saturate(__int128 value)
{
    if (value > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (value < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace

int64_t gcHealth::now()
{
    if (const auto& clock = clockOverride())
        return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void gcHealth::setClock(std::function<int64_t()> clock)
{
    clockOverride() = std::move(clock);
}

int32_t gcHealth::maximum() const
{
    return owner ? owner->getItemCount("life") : 0;
}

void gcHealth::resumeClock()
{
    lastSeen.reset();
    if (!increment || refillQueue.empty() || !(countdown >= 0.0 && countdown < 1e18))
        return;
    lastSeen = saturate(__int128(refillQueue.front()) + period - static_cast<int64_t>(countdown));
}

bool gcHealth::loseLife()
{
    // A count below 0 can only come from a damaged file: no heart to take.
    if (count <= 0)
        return false;
    const int64_t time = followClock();
    count -= 1;
    refillQueue.push_back(refillQueue.empty()
                              ? time
                              : saturate(__int128(refillQueue.back()) + period));
    update();
    return true;
}

bool gcHealth::addLife()
{
    if (count >= maximum())
        return false;
    count += 1;
    if (!refillQueue.empty())
        refillQueue.pop_front();
    update();
    return true;
}

void gcHealth::refill()
{
    refillQueue.clear();
    while (addLife()) {
    }
    update();
}

int64_t gcHealth::followClock()
{
    const int64_t time = now();
    if (lastSeen && time < *lastSeen) {
        const int64_t jump = saturate(__int128(time) - *lastSeen);
        for (int64_t& queued : refillQueue)
            queued = saturate(__int128(queued) + jump);
    }
    lastSeen = time;
    return time;
}

bool gcHealth::update()
{
    const int64_t time = followClock();

    // Hearts owed for a long absence are added one after another here
    // rather than by recursion through addLife: the queue comes from a file
    // and may be long.
    const int32_t max = maximum();
    for (;;) {
        if (count >= max) {
            increment = false;
            countdown = 0.0;
            return false;
        }
        if (refillQueue.empty())
            return increment;
        const __int128 wait = __int128(refillQueue.front()) + period - time;
        if (wait <= 0) {
            count += 1;
            refillQueue.pop_front();
            continue;
        }
        increment = true;
        countdown = static_cast<double>(wait);
        return true;
    }
}
