#pragma once
#include "engine/base/KCAppCallback.h"

#include <cstdint>

// The slots through which the engine calls the application. Each filled slot
// owns one record created with new; an empty slot is never called.
struct KCAppHooks {
    KCAppCallback* hookError = nullptr;           // main repository empty / resources folder created
    KCAppCallback* hookDeviceReset = nullptr;     // renderer: after a successful device reset
    KCAppCallback* hookStart = nullptr;           // main loop: once before the first iteration
    KCAppCallback* hookStep = nullptr;            // one whole loop iteration (filled by engine init)
    KCAppCallback* hookReleaseResource = nullptr; // filled by engine init
    KCAppCallback* hookExit = nullptr;            // main loop: once after the loop ends
    KCAppCallback* hookUpdate = nullptr;          // every executed update step
    KCAppCallback* hookFrame = nullptr;           // every drawn frame, inside the frame
    KCAppCallback* hookInit = nullptr;            // engine init, last; its result is engine init's
    KCAppCallback* hookEntry = nullptr;           // program entry; its result is the exit code
    KCAppCallback* hookQuit = nullptr;            // window close request
    KCAppCallback* hookFocusLost = nullptr;
    KCAppCallback* hookKeyUp = nullptr;           // virtual key, or mouse button 1/2/4
    KCAppCallback* hookMouseMove = nullptr;       // after the input state holds the new position
    KCAppCallback* hookKeyDown = nullptr;         // virtual key, or mouse button 1/2/4
    KCAppCallback* hookFocusGained = nullptr;
};

extern KCAppHooks g_appHooks;

// Calls a slot with its record's argument word. Returns -108 for an empty
// slot, 0 for a record without a function, else the function's result.
int32_t callHook(const KCAppCallback* slot);

// Calls a slot with a value of the caller's own (a key code); a code of 0
// passes the record's argument word instead.
int32_t callHookWith(const KCAppCallback* slot, int32_t code);

// Fills a slot with a new record for the function (freeing the old record).
void setHook(KCAppCallback*& slot, int32_t (*fn)(int32_t));

// Frees a slot's record and empties the slot.
void clearHook(KCAppCallback*& slot);
