#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/KCRenderBackend.h"

// The OpenGL 3.3 core backend. `start` takes an SDL_Window* created with
// SDL_WINDOW_OPENGL and makes its own context on it.
std::unique_ptr<KCRenderBackend> createGLRenderBackend();

// A frame is drawn at its end, only where it differs from the frame before.
// This draws at once, whole, what the current frame has drawn so far, so that
// its picture can be read back before it ends (the rest of the frame is then
// drawn as it comes). Nothing to do outside a frame.
void drawPutOffFrame();

// Pixels redrawn by every frame so far: what the frames' changes cost the
// rasteriser (a frame drawn whole counts the whole picture).
uint64_t redrawnPixels();

// What every frame so far asked of the driver: draw calls, and the buffer
// uploads they took with their bytes.
struct GLWork {
    uint64_t drawCalls = 0;
    uint64_t uploads = 0;
    uint64_t uploadBytes = 0;
};
GLWork glWork();

// The window lost what it showed (exposed, resized, restored): the next
// frame shows the whole picture again, not only what changed.
void showWholePictureNext();
