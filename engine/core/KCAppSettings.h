#pragma once
#include "engine/core/KCFrameTimer.h"

#include <cstdint>
#include <string>

struct KCThreadRecord;

// The one application settings and run-state record.
struct KCAppSettings {
    uint8_t fullscreen = 0;
    uint8_t nativeResolution = 0;   // fullscreen covers the desktop at its resolution
    uint8_t running = 0;
    std::string title = "TessAR Game";
    std::string engineName = "TessAR";
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    int32_t width = 1024;
    int32_t height = 768;
    int32_t framesPerSecond = 0;    // drawn frames in the last second (slots whose picture changed)
    int32_t drawCap = 60;           // frames per second, 0 = no cap
    int32_t updatesPerSecond = 0;   // executed updates in the last second
    int32_t updateCap = 0;          // updates per second, 0 = no cap
    float drawAccumulator = 0.0f;   // seconds
    float updateAccumulator = 0.0f; // seconds
    KCFrameTimer loopTimer;         // real time between passes; no output, no clamp
    int32_t drawCounter = 0;        // frame slots stepped in this second
    int32_t updateCounter = 0;
    int32_t drawnCounter = 0;       // frames drawn in this second
    uint64_t framesDrawn = 0;       // frames drawn since the start, but for those
    uint64_t overlayFramesDrawn = 0; // that drew only the overlay over a kept scene
    KCThreadRecord* soundThread = nullptr;
    // Nothing moved in the last slot and nothing asks for a picture: the
    // limiter may let the next slot go by (see limitFrameRate).
    bool idle = false;
    // Waits up to the time for input (true as soon as some is there, false
    // when the time ran out); installed with the window. None: only sleeps.
    bool (*waitForInput)(uint64_t microseconds) = nullptr;
    // Sleeps the time while the window system's events go on being read;
    // installed with the window. None: the clock's own sleep.
    void (*sleepReadingInput)(uint64_t microseconds) = nullptr;

    // The update limiter: ticks the loop timer and adds its real step to the
    // update accumulator. When the next update slot has not come, sleeps for
    // the rest of the slot and returns true (this pass does nothing more).
    // While idle, with a way to wait for input, the wait runs on through the
    // slot after too: a slot that nothing needed is let go by (game time
    // still follows real time, a step being at most two slots), unless input
    // comes first, which is then served at its slot as usual.
    bool limitFrameRate();

private:
    void sleep(uint64_t microseconds) const;
};

// The settings record, created on first use.
KCAppSettings& appSettings();

