#pragma once
#include <cstdint>

#include "engine/base/KCMatrix.h"
#include "engine/base/KCVertex.h"

// What the renderer's batching core asks of a graphics device. The OpenGL
// backend draws; the recording backend (tests) writes everything down. Only
// the main thread calls a backend.
class KCRenderBackend {
public:
    // Device states answered by `deviceState`.
    enum DeviceState { DeviceOk = 0, DeviceLost = 1, DeviceResettable = 2 };

    // Primitive kinds of a quad batch (the state word's primitive field).
    enum Primitive { PrimPoints = 0, PrimLines = 1, PrimTriangles = 2 };

    // One flushed quad batch. `indices` is null for a non-indexed draw.
    struct Batch {
        Primitive primitive = PrimTriangles;
        int primitiveCount = 0;
        const KCVertex* vertices = nullptr;
        int vertexCount = 0;
        const uint16_t* indices = nullptr;
        int indexCount = 0;
        // Camera x projection: world positions (already transformed on
        // submission) to clip space.
        KCMatrix viewProjection;
        // The renderer's state word when the batch was drawn.
        uint32_t state = 0;
    };

    // One chunk of point sprites, drawn at `size` pixels each.
    struct Points {
        const KCPointVertex* points = nullptr;
        int count = 0;
        int ringOffset = 0;
        KCMatrix viewProjection;
        uint32_t state = 0;
    };

    virtual ~KCRenderBackend() = default;

    // Attaches to the window (an SDL_Window* for the OpenGL backend, passed
    // opaquely); false when no device can be had. Says why on standard error.
    virtual bool start(void* window) = 0;
    // The device is (re)built for a back buffer of this size; false on failure.
    virtual bool reset(int backBufferWidth, int backBufferHeight, bool fullscreen) = 0;
    virtual DeviceState deviceState() = 0;
    virtual bool beginScene() = 0;
    // Right after beginScene, instead of the clear: the scene of the frame
    // before (its draws before its overlay) becomes this frame's, as if drawn
    // again, so that only the overlay follows. False when the backend keeps
    // no such picture; the frame is then drawn whole.
    virtual bool keepScene() { return false; }
    // The draws from here to the end of the scene are its overlay.
    virtual void beginOverlay() {}
    // The frame being drawn shows on the window only what it changed: a
    // frame that changed nothing shows nothing (otherwise such a frame was
    // asked for a reason the backend cannot know, and shows everything).
    virtual void showChangesOnly() {}
    virtual bool clear(uint32_t argb) = 0;
    virtual void endScene() = 0;
    virtual void present() = 0;
    // Size of the desktop the window lives on.
    virtual void desktopSize(int& width, int& height) = 0;

    // The default render states after a reset: depth test and lighting off,
    // alpha blending on (source alpha, inverse source alpha), no culling,
    // texture colour and alpha modulated by the vertex colour.
    virtual void setDefaultStates() = 0;

    // Single render and sampler states, sent only when their field changed.
    enum Filter { FilterPoint = 0, FilterLinear = 1, FilterAnisotropic = 2 };
    virtual void setBlending(bool on) = 0;
    virtual void setAdditive(bool on) = 0;
    virtual void setFilter(Filter filter) = 0;
    virtual void setDepthTest(bool on) = 0;
    virtual void setLighting(bool on) = 0;
    virtual void setPointSprites(bool on) = 0;
    // Addressing: 0 clamp U and V; 1 wrap U, clamp V; 2 clamp U, wrap V; 3 wrap both.
    virtual void setAddressing(int mode) = 0;
    virtual void setAntialias(bool on) = 0;

    // How a texture's bytes are laid out, rows from the top: four bytes
    // (red, green, blue, alpha) per pixel, or, for a picture white throughout
    // such as a font's glyphs, only its alpha, one byte per pixel; such a
    // texture samples as (1, 1, 1, alpha), the same as its RGBA bytes would.
    enum PixelFormat { PixelsRGBA = 0, PixelsWhiteAlpha = 1 };

    // Textures. `createTexture` answers the new name or 0 on failure.
    virtual uint32_t createTexture(int width, int height, const uint8_t* pixels, PixelFormat format) = 0;
    virtual void updateTexture(uint32_t id, int width, int height, const uint8_t* pixels, PixelFormat format) = 0;
    virtual void deleteTexture(uint32_t id) = 0;
    // 0 binds no texture.
    virtual void bindTexture(uint32_t id) = 0;

    virtual void drawBatch(const Batch& batch) = 0;
    virtual void drawPoints(const Points& points) = 0;
};
