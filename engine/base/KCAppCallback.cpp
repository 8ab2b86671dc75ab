/*
 * Builds callback records, whose argument stays 0 and name empty, and calls them, using the stored
 * argument in place of a caller's 0.
 */
#include "engine/base/KCAppCallback.h"

std::unique_ptr<KCAppCallback> createCallbackRecord(int32_t (*fn)(int32_t))
{
    auto record = std::make_unique<KCAppCallback>();
    record->fn = fn;
    return record;
}

int32_t invokeCallback(const KCAppCallback* record, int32_t argument)
{
    if (!record)
        return -108;
    if (!record->fn)
        return 0;
    return record->fn(argument != 0 ? argument : record->arg);
}
