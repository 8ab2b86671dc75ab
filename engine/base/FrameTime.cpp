/*
 * Defines the shared frame length; it reads 0 before any write.
 */
#include "engine/base/FrameTime.h"

std::atomic<float> g_frameDt{0.0f};
