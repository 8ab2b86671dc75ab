#pragma once
#include <memory>

#include "engine/base/KCRenderBackend.h"

// The OpenGL 3.3 core backend. `start` takes an SDL_Window* created with
// SDL_WINDOW_OPENGL and makes its own context on it.
std::unique_ptr<KCRenderBackend> createGLRenderBackend();
