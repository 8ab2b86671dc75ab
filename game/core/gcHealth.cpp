#include "game/core/gcHealth.h"

#include "engine/kit/KCPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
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

void gcHealth::afterReading()
{
    count = std::clamp<int32_t>(count, 0, KCPlayer::kMostOfAnItem);
    period = std::clamp<int64_t>(period, 0, kLongestPeriod);
    const int32_t max = maximum();
    // One queued time per missing heart, the oldest first; none is before
    // 1970, and each is at most a period after the one before it (the loss
    // of a heart queues it exactly so).
    const auto missing = static_cast<size_t>(std::max(max - count, 0));
    if (refillQueue.size() > missing)
        refillQueue.resize(missing);
    for (size_t i = 0; i < refillQueue.size(); ++i) {
        const int64_t latest = i ? saturate(__int128(refillQueue[i - 1]) + period) : INT64_MAX;
        refillQueue[i] = std::clamp<int64_t>(refillQueue[i], 0, latest);
    }
    // A missing heart that nothing queued (a damaged file, or one written
    // before a bought heart filled the hearts) would never come back: it is
    // queued now, a period after the one before it, as a loss queues it.
    if (refillQueue.size() < missing) {
        const int64_t start = now();
        while (refillQueue.size() < missing)
            refillQueue.push_back(refillQueue.empty() ? start : saturate(__int128(refillQueue.back()) + period));
    }
    // A heart is refilling exactly while one is missing and queued. The
    // countdown to it is never longer than the wait for every missing heart;
    // one that is not above 0 would give the heart at once, so it waits a
    // period (the first update counts it from the queue anyway). The first
    // queued time, however far ahead, is then put right by the clock's own
    // check (resumeClock).
    increment = count < max && !refillQueue.empty();
    const double longest = static_cast<double>(period) * std::max(max, 1);
    if (!increment)
        countdown = 0.0;
    else if (!(countdown > 0.0))
        countdown = static_cast<double>(period);
    else
        countdown = std::min(countdown, longest);
    resumeClock();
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
        refillQueue.erase(refillQueue.begin());
    update();
    return true;
}

void gcHealth::refill()
{
    // What adding one heart after another up to the maximum gives, at once.
    refillQueue.clear();
    count = std::max(count, maximum());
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

    // Hearts owed for a long absence are all added here at once, never
    // more than the queue holds nor past the maximum.
    const int32_t max = maximum();
    size_t due = 0;
    while (due < refillQueue.size() && count + int64_t(due) < max &&
           __int128(refillQueue[due]) + period - time <= 0)
        ++due;
    count += static_cast<int32_t>(due);
    refillQueue.erase(refillQueue.begin(), refillQueue.begin() + static_cast<std::ptrdiff_t>(due));
    if (count >= max) {
        increment = false;
        countdown = 0.0;
        return false;
    }
    if (refillQueue.empty())
        return increment;
    increment = true;
    countdown = static_cast<double>(__int128(refillQueue.front()) + period - time);
    return true;
}
