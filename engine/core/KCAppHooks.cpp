/*
 * Keeps the application's hook slots, each an owned callback record.
 */
#include "engine/core/KCAppHooks.h"

KCAppHooks g_appHooks;

int32_t callHookWith(const KCAppCallback* slot, int32_t code)
{
    if (!slot)
        return -108;
    if (!slot->fn)
        return 0;
    // A code of 0 falls back to the stored argument.
    return slot->fn(code != 0 ? code : slot->arg);
}

int32_t callHook(const KCAppCallback* slot)
{
    return callHookWith(slot, 0);
}

void setHook(KCAppCallback*& slot, int32_t (*fn)(int32_t))
{
    auto* record = new KCAppCallback;
    record->fn = fn;
    delete slot;
    slot = record;
}

void clearHook(KCAppCallback*& slot)
{
    delete slot;
    slot = nullptr;
}
