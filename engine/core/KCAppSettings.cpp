#include "engine/core/KCAppSettings.h"

#include "engine/base/KCClock.h"

#include <algorithm>
#include <cmath>

KCAppSettings& appSettings()
{
    static KCAppSettings settings;
    return settings;
}

void KCAppSettings::sleep(uint64_t microseconds) const
{
    if (sleepReadingInput)
        sleepReadingInput(microseconds);
    else
        sleepMicroseconds(microseconds);
}

bool KCAppSettings::limitFrameRate()
{
    updateAccumulator += timerUpdate(loopTimer);
    if (updateCap == 0)
        return false;
    const double due = (updateCounter + 1) * (1.0 / updateCap);
    if (due > updateAccumulator) {
        // The slot is due once the loop timer's millisecond clock has moved on
        // by the rest of it, rounded up: sleep until that very moment on the
        // microsecond clock. A wait rounded down instead ends a fraction of a
        // millisecond early and the loop would spin on the clock for the rest.
        const double restMs = std::ceil((due - updateAccumulator) * 1000.0 - 1e-6);
        const uint64_t waitUs = uint64_t(std::max(1.0, restMs)) * 1000u;
        const uint64_t now = clockMicroseconds();
        const uint64_t sinceTick =
            uint64_t(static_cast<uint32_t>(now / 1000u) - loopTimer.previousTime) * 1000u + now % 1000u;
        const uint64_t restUs = waitUs > sinceTick ? waitUs - sinceTick : 0;
        if (idle && waitForInput) {
            const double slot = 1.0 / updateCap;
            if (!waitForInput(restUs + uint64_t(slot * 1e6))) {
                // The slot went by with nothing to do: its time is taken out
                // of both accumulators, so that the next pass runs one update
                // and one frame, not two to catch up. The game's next step,
                // two slots, is still within its clamp.
                updateAccumulator -= static_cast<float>(slot);
                drawAccumulator -= static_cast<float>(slot);
                // One slot at most: the next pass steps the game.
                idle = false;
                return true;
            }
            // Input: served at its slot, or at once when that has come.
            const uint64_t waited = clockMicroseconds() - now;
            if (waited >= restUs)
                return true;
            sleep(restUs - waited);
            return true;
        }
        sleep(restUs);
        return true;
    }
    return false;
}
