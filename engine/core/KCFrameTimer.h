#pragma once
#include <atomic>
#include <cstdint>

// A millisecond-clock timer that turns the time between two ticks into a step
// in seconds, optionally clamped and written to an output.
struct KCFrameTimer {
    // Where each step is also written: g_frameDt for the game timer, none
    // for the loop timer. Atomic because other threads read the frame time.
    std::atomic<float>* output = nullptr;
    uint32_t startTime = 0;   // ms, timeGetTime
    uint32_t currentTime = 0; // ms, the last reading (other code uses it as a clock)
    uint32_t previousTime = 0;
    float total = 0.0f;       // seconds
    float step = 0.0f;        // seconds
    float maxStep = 0.0f;     // seconds, 0 = no clamp

    // All times := now; total, step and maximum step := 0.
    void reset();
};

// One tick: returns the step in seconds (correct across the clock's wrap).
float timerUpdate(KCFrameTimer& timer);

// The game timer (created by engine init); null when there is none.
extern KCFrameTimer* g_frameTimer;
