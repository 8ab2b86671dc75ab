/*
 * Drives frame timers from the millisecond clock. reset sets every reading to now, and each tick
 * turns the milliseconds since the previous reading into a clamped step in seconds.
 */
#include "engine/core/KCFrameTimer.h"

#include "engine/base/KCClock.h"

KCFrameTimer* g_frameTimer = nullptr;

void KCFrameTimer::reset()
{
    startTime = currentTime = previousTime = timeGetTime();
    total = step = maxStep = 0.0f;
}

float timerUpdate(KCFrameTimer& timer)
{
    const uint32_t now = timeGetTime();
    const uint32_t elapsed = now - timer.previousTime; // unsigned: right across the wrap
    timer.currentTime = timer.previousTime = now;
    float step = static_cast<float>(elapsed) / 1000.0f;
    // With maxStep 0.1, a 250 ms stall gives a step of 0.1.
    if (timer.maxStep != 0.0f && step > timer.maxStep)
        step = timer.maxStep;
    timer.step = step;
    if (timer.output)
        timer.output->store(step);
    timer.total += step;
    return step;
}
