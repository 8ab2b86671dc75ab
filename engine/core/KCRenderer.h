#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/KCMatrix.h"
#include "engine/base/KCTexture.h"
#include "engine/base/KCVertex.h"

namespace KEV {
struct KS_TRANSFORM3_AUTO;
}
class KCRenderBackend;

// Bits of the 32-bit render state word every drawable carries.
namespace KCRenderState {
constexpr uint32_t BlendOff = 1u << 0;
constexpr uint32_t BlendOn = 1u << 1;
constexpr uint32_t Additive = 1u << 2;
constexpr uint32_t FilterShift = 4;
constexpr uint32_t FilterMask = 0xFu << FilterShift;
constexpr uint32_t DepthTest = 1u << 9;
constexpr uint32_t Textured = 1u << 10;
constexpr uint32_t Lighting = 1u << 11;
constexpr uint32_t PrimitiveShift = 12;
constexpr uint32_t PrimitiveMask = 0x7u << PrimitiveShift;
constexpr uint32_t PrimPoints = 0u, PrimLines = 1u, PrimTriangles = 2u, PrimPointSprites = 3u;
constexpr uint32_t AddressShift = 15;
constexpr uint32_t AddressMask = 0x3u << AddressShift;
constexpr uint32_t Camera = 1u << 17;
constexpr uint32_t Antialias = 1u << 18;
// Bits 0 to 17 decide whether two words can share a batch.
constexpr uint32_t BatchMask = (1u << 18) - 1u;
} // namespace KCRenderState

// The one renderer: batches textured quads by state word and texture, draws
// point sprites, owns the textures, the screen camera and projection, and the
// letterbox scaling. The graphics device sits behind a backend (OpenGL, or a
// recording one in tests). Only the main thread draws; textures may be
// loaded from any thread and are uploaded on the main thread.
class KCRenderer {
public:
    static constexpr int kQuadCapacity = 8192;             // vertices
    static constexpr int kIndexCapacity = (8192 - 2) * 6;  // 16-bit indices
    static constexpr int kPointCapacity = 4096;            // point ring
    static constexpr int kPointChunk = 512;
    static constexpr uint32_t kDefaultClearColor = 0xFF444444u;

    // One of the two screen cameras.
    struct Camera {
        KCMatrix view;
        float eye[3] = {0.0f, 0.0f, 0.0f};
        float at[3] = {0.0f, 0.0f, 0.0f};
        float up[3] = {0.0f, -1.0f, 0.0f};
        float distance = 0.0f;
    };

    // Draws through the given backend: the start-up passes the OpenGL one
    // (createGLRenderBackend), tests a recording one.
    explicit KCRenderer(std::unique_ptr<KCRenderBackend> backend);
    ~KCRenderer();
    KCRenderer(const KCRenderer&) = delete;
    KCRenderer& operator=(const KCRenderer&) = delete;

    static bool sameBatchState(uint32_t a, uint32_t b)
    {
        return ((a ^ b) & KCRenderState::BatchMask) == 0;
    }
    static bool batchStateDiffers(uint32_t a, uint32_t b) { return !sameBatchState(a, b); }

    // Attaches to the window (an SDL_Window* created with SDL_WINDOW_OPENGL,
    // passed opaquely), switches to 1024 x 768 windowed and creates the
    // default texture. 1, or -1 (the reason is said on standard error).
    int init(void* window, float nearPlane = 0.1f, float farPlane = 0.0f);
    // Game size, fullscreen and native-resolution flags; in fullscreen with
    // the native flag the back buffer takes the desktop size and the game
    // picture is letterboxed into it. Inside a frame the switch waits for
    // the frame's end, which then shows nothing; the next frame is drawn
    // whole in the new mode.
    void setMode(int width, int height, bool fullscreen, bool nativeResolution);
    // Desktop size used by the native-resolution mode; read from the device
    // at init, and set by the window that knows it.
    void setDesktopSize(int width, int height);

    // Whether a frame could begin now (the device is there and not lost).
    bool deviceReady();
    // Between beginFrame and endFrame.
    bool inFrame() const { return m_inFrame; }
    // 1 ready, -1 lost or not ready, -110 just reset, 0 when the scene did not begin.
    // With `keepScene` the frame takes the scene of the frame before (all
    // that was drawn before its overlay) where the backend can, and then
    // only the overlay is drawn in it; keptScene() says whether it did.
    int beginFrame(bool keepScene = false);
    bool keptScene() const { return m_keptScene; }
    // What is drawn from here to the frame's end is the overlay (the
    // pointer's sprite, over everything): a frame that keeps the scene
    // draws only that part again.
    void beginOverlay();
    // The frame shows only what it changed (see KCRenderBackend).
    void showChangesOnly();
    // Flushes, ends the scene and presents; -1 when no frame was begun, else 1.
    int endFrame();

    void drawQuads(const KCVertex* vertices, KCTexture* texture, uint32_t state, int vertexCount,
                   const uint16_t* indices, int indexCount);
    void flush();

    // Point sprites from a linked list of particles (each with x, y, z,
    // size, color and next). The caller flushes the quad batch first.
    template <class Particle>
    void drawPointSprites(const Particle* first, KCTexture* texture, uint32_t state)
    {
        beginPointSprites(texture, state);
        for (const Particle* p = first; p; p = p->next)
            addPointSprite(p->x, p->y, p->z, p->size, p->color);
        endPointSprites();
    }
    // The three steps of drawPointSprites, for callers without a list.
    void beginPointSprites(KCTexture* texture, uint32_t state);
    void addPointSprite(float x, float y, float z, float size, uint32_t color);
    void endPointSprites();

    void setBlendMode(uint32_t state);
    void setProjectionMatrix();

    // Textures. loadTextureFile/loadTextureMemory may be called from any
    // thread; a failed load answers the default texture.
    KCTexture* createTexture(int width, int height);
    KCTexture* loadTextureFile(const std::string& path);
    // `source` names the picture in the line that tells it cannot be decoded.
    KCTexture* loadTextureMemory(const void* bytes, size_t size, const std::string& source = {});
    // Any thread: off the main thread the texture is gone for every caller
    // at once, and the main thread deletes it before its next frame.
    bool deleteTexture(KCTexture* texture);
    // 1 deleted, -1 otherwise (null, the default texture, or not ours).
    int freeTexture(KCTexture* texture);
    // Writes one pixel (packed ARGB) of a texture made by createTexture; it
    // reaches the GPU before the next draw that binds the texture. 1, or -1
    // for a texture that cannot be written or a pixel outside it.
    int setTexturePixel(KCTexture* texture, int x, int y, uint32_t argb);
    KCTexture* defaultTexture() const { return m_defaultTexture.load(); }
    bool isTexture(const KCTexture* texture) const;
    // A texture's pixels as packed ARGB, rows from the top, while the
    // renderer still holds them (before the upload, or kept for pixel
    // writes); false once only the GPU has them. Any thread.
    bool texturePixels(KCTexture* texture, std::vector<uint32_t>& argb) const;

    // The matrix applied to every vertex on submission.
    void setTransformMatrix(const KCMatrix& m)
    {
        m_transform = m;
        m_transformIsIdentity = m == matrixIdentity();
    }
    // Identity, then the transform's matrix (parent link not followed).
    void setTransform(const KEV::KS_TRANSFORM3_AUTO& transform);

    // Cameras (both are built for the same size).
    void initCamera(int width, int height);
    void setCameraSize(int width, int height);
    void buildCameraView();
    const Camera& camera(int index) const { return m_cameras[index & 1]; }
    int cameraChoice() const { return m_cameraChoice; }
    const KCMatrix& letterboxMatrix() const { return m_letterbox; }
    // Camera x projection x letterbox of the chosen camera: game units to clip space.
    KCMatrix viewProjection() const;

    void setClearColor(uint32_t argb) { m_clearColor = argb; }
    uint32_t clearColor() const { return m_clearColor; }

    uint32_t drawCalls() const { return m_drawCalls; }
    uint32_t flushes() const { return m_flushes; }
    uint32_t stateChanges() const { return m_stateChanges; }
    uint32_t currentState() const { return m_state; }
    KCTexture* currentTexture() const { return m_texture; }
    int pendingVertices() const { return m_pendingVertices; }
    int pendingIndices() const { return m_pendingIndices; }
    int pointCursor() const { return m_pointCursor; }

    bool fullscreen() const { return m_fullscreen; }

    // Called at the end of every successful device reset (engine init hangs
    // the device-reset hook here).
    std::function<void()> onDeviceReset;

    KCRenderBackend& backend() { return *m_backend; }

private:
    bool resetDevice();
    void applyTextureFor(KCTexture* texture, uint32_t state);
    void uploadIfPending(KCTexture* texture);
    void deleteReleasedTextures();
    void deleteOnMainThread(KCTexture* texture);
    // Decodes the picture file a texture waits with into its pixels.
    static void decodePicture(KCTexture& texture);
    KCTexture* addTexture(std::unique_ptr<KCTexture> texture);
    KCTexture* decodedTexture(const unsigned char* bytes, size_t size, const std::string& source);
    KCTexture* failedTexture();
    void computeLetterbox();
    void drawPointChunk();

    std::unique_ptr<KCRenderBackend> m_backend;

    uint32_t m_drawCalls = 0, m_flushes = 0, m_stateChanges = 0;
    uint32_t m_state = 0;
    KCTexture* m_texture = nullptr;
    // Set once at init; read by loader threads too.
    std::atomic<KCTexture*> m_defaultTexture{nullptr};
    bool m_started = false;   // the backend holds a device
    bool m_ready = false;     // a frame may begin
    bool m_inFrame = false;   // between beginFrame and endFrame
    bool m_keptScene = false; // the frame begun took the scene of the one before
    bool m_modeChanged = false; // a mode switch waits for the frame's end
    void* m_window = nullptr;
    float m_near = 0.1f, m_far = 0.0f;
    uint32_t m_clearColor = kDefaultClearColor;
    KCMatrix m_transform = matrixIdentity();
    // Vertices already placed in the world (laid text) go through as they are.
    bool m_transformIsIdentity = true;
    KCMatrix m_projection = matrixIdentity();
    KCMatrix m_letterbox = matrixIdentity();
    Camera m_cameras[2];
    int m_cameraChoice = 1;

    std::vector<KCVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<KCPointVertex> m_points;
    int m_pendingVertices = 0, m_pendingIndices = 0;
    int m_pointCursor = 0, m_pointChunkStart = 0, m_pointChunkCount = 0;

    int m_gameWidth = 0, m_gameHeight = 0;
    int m_backWidth = 0, m_backHeight = 0;
    int m_desktopWidth = 0, m_desktopHeight = 0;
    bool m_fullscreen = false, m_nativeResolution = false;

    mutable std::mutex m_textureLock;
    std::set<KCTexture*> m_textures;
    // Deleted by other threads, for the main thread to delete (under the lock).
    std::vector<KCTexture*> m_released;
};

// The one renderer, null when none exists. Engine init sets it.
extern KCRenderer* g_renderer;
