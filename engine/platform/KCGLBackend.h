#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/KCRenderBackend.h"

// The OpenGL 3.3 core backend. `start` takes an SDL_Window* created with
// SDL_WINDOW_OPENGL and makes its own context on it.
std::unique_ptr<KCRenderBackend> createGLRenderBackend();

// The backend keeps the OpenGL library loaded from its first start on, for
// the windows that follow. The reference is given back before the video
// subsystem ends: the video driver's record of the library goes with the
// last reference only, and the end of the video subsystem forgets it.
void keepGLLibrary();
void releaseGLLibrary();
// Once a context is made: in the builds with the leak scan, the OpenGL
// driver stays loaded to the end of the process.
void keepDriverToTheEnd();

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

// Before the OpenGL driver loads (the window's creation): a software
// rasteriser runs two drawing threads, unless the user chose otherwise.
void chooseRasterizerThreads();
