#pragma once
#include <atomic>

// Length of the current frame in seconds (at most the game timer's maximum
// step). Written by the game timer on the main thread, read by every update
// and by the sound streaming thread, hence atomic.
extern std::atomic<float> g_frameDt;
