/*
 * Holds the global hook slots and fills, frees and calls them; every call goes through
 * invokeCallback, and callHook passes 0 so the record's own argument word is used.
 */
#include "engine/base/KCAppHooks.h"

KCAppHooks g_appHooks;

int32_t callHookWith(const KCAppCallback* slot, int32_t code)
{
    return invokeCallback(slot, code);
}

int32_t callHook(const KCAppCallback* slot)
{
    return callHookWith(slot, 0);
}

void setHook(KCAppCallback*& slot, int32_t (*fn)(int32_t))
{
    KCAppCallback* record = createCallbackRecord(fn).release();
    delete slot;
    slot = record;
}

void clearHook(KCAppCallback*& slot)
{
    delete slot;
    slot = nullptr;
}
