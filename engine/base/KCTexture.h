#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// A texture handle. The renderer creates every handle and keeps it in its set
// until it is deleted; the default texture stands for "no texture".
//
// Textures may be created on any thread (the loader thread loads fonts and
// windows), but only the main thread talks to the GPU: a picture file's bytes
// wait in `encoded` until the renderer decodes and uploads them before the
// first draw that binds the texture (a picture of a window never shown costs
// its file's size, not its pixels'), and pixels written by hand wait in
// `pixels`. `width` and `height` are known as soon as the handle exists.
struct KCTexture {
    uint32_t width = 0;
    uint32_t height = 0;
    // The backend's name for the texture; 0 until uploaded, and 0 for a
    // handle that has no texture behind it.
    uint32_t id = 0;

    // Renderer-owned upload state, guarded by the renderer's texture lock:
    // RGBA bytes, rows from the top, waiting for the main thread.
    std::vector<uint8_t> pixels;
    // A decoded picture white throughout (a font's glyphs) waits in `pixels`
    // as one alpha byte per pixel, and the GPU keeps it so: a quarter of the
    // memory, drawn the same.
    bool whiteAlpha = false;
    // The picture file (PNG) still to decode, when `pixels` is empty.
    std::vector<uint8_t> encoded;
    // Where the picture file came from, to name it when it does not decode.
    std::string source;
    // Set when `pixels` holds data the GPU has not seen yet.
    std::atomic<bool> uploadPending{false};
    // Textures made empty for pixel writes keep their bytes after upload so
    // that later writes can be uploaded again.
    bool keepPixels = false;
};

// A region of a texture as drawables take it: the handle, the size in pixels
// the region is drawn at, its rectangle in texture coordinates (0..1), and
// whether the region is stored turned by a quarter turn (atlas regions).
struct KCTextureRegion {
    KCTexture* texture = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    bool rotated = false;
};
