#include "engine/core/KCAppSettings.h"

#include "engine/base/KCClock.h"

KCAppSettings& appSettings()
{
    static KCAppSettings settings;
    return settings;
}

bool KCAppSettings::limitFrameRate()
{
    updateAccumulator += timerUpdate(loopTimer);
    if (updateCap == 0)
        return false;
    const double due = (updateCounter + 1) * (1.0 / updateCap);
    if (due > updateAccumulator) {
        sleepMs(static_cast<uint32_t>((due - updateAccumulator) * 1000.0));
        return true;
    }
    return false;
}
