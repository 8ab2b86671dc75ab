/*
 * Implements the renderer reached through g_renderer. It starts a backend device and gathers
 * submitted vertices into one vertex buffer and one index buffer for as long as the texture and
 * batch state stay the same. On flush it hands each batch to the backend with the current camera's
 * view-projection. A frame runs beginFrame, then any draws, then endFrame, and a mode switch asked
 * for during a frame waits for endFrame. Textures are registered in a set guarded by
 * m_textureLock, keep their encoded bytes until they are first uploaded, and are decoded, uploaded
 * and freed lazily; deletions from other threads wait in m_released until the next beginFrame.
 */
#include "engine/core/KCRenderer.h"
#include "engine/base/KCLog.h"
#include "engine/base/KCRedraw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include <stb_image.h>

#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/base/KCMessageBox.h"
#include "engine/base/KCRenderBackend.h"
#include "engine/core/KCFileLayer.h"

// The destructor clears this only while it still points at that renderer, so a newer renderer
// keeps its place.
KCRenderer* g_renderer = nullptr;

namespace {

constexpr float kPi = 3.14159265358979f;
// Textures larger than this on a side are refused rather than allocated.
constexpr int kMaxTextureSide = 16384;

// A picture that cannot be decoded is told in the same words whatever is
// wrong with it: no picture at all, a size refused, or pixels that do not
// read (the size is known then). The file is named where it is known, so
// that the player can tell which one to put back.
void tellUndecodable(const std::string& source, int width, int height)
{
    // Example: source "a.png" with size 0 x 0 logs that the picture "a.png" cannot be decoded; the
    // size appears only when both sides are positive.
    const std::string named = source.empty() ? "a picture" : "the picture \"" + source + "\"";
    if (width > 0 && height > 0)
        logLine("renderer: %s of %dx%d cannot be decoded; it is drawn transparent", named.c_str(), width, height);
    else
        logLine("renderer: %s cannot be decoded; it is drawn transparent", named.c_str());
}

// a x b with the first factor applied first (row vectors).
KCMatrix then(const KCMatrix& a, const KCMatrix& b)
{
    // The argument order matters: swapping it would apply the projection before the view when the
    // matrices are chained.
    return matrixMultiply(b, a);
}

// Left-handed look-at, row-vector convention.
KCMatrix lookAt(const float eye[3], const float at[3], const float up[3])
{
    auto normalize = [](float v[3]) {
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len > 0.0f)
            for (int i = 0; i < 3; ++i)
                v[i] /= len;
    };
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto dot = [](const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    // z is the viewing direction; x = up × z and y = z × x complete the basis. y needs no
    // normalising when x and z are unit length and perpendicular. If up is parallel to z, x stays
    // zero, because normalize leaves a zero vector as it is.
    float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    normalize(z);
    float x[3];
    cross(up, z, x);
    normalize(x);
    float y[3];
    cross(z, x, y);
    KCMatrix m = matrixIdentity();
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = x[i];
        m.m[i][1] = y[i];
        m.m[i][2] = z[i];
    }
    // The translation row moves the eye to the origin in the new basis.
    m.m[3][0] = -dot(x, eye);
    m.m[3][1] = -dot(y, eye);
    m.m[3][2] = -dot(z, eye);
    return m;
}

// Left-handed perspective into OpenGL's clip space (depth -1 at near, +1 at far).
KCMatrix perspective(float fovY, float aspect, float nearZ, float farZ)
{
    KCMatrix m;
    const float ys = 1.0f / std::tan(fovY * 0.5f);
    m.m[0][0] = ys / aspect;
    m.m[1][1] = ys;
    // Example: near 1 and far 3 give m[2][2] = 2 and m[3][2] = -3; a point at z 1 maps to (2 - 3)
    // / 1 = -1, and one at z 3 maps to (6 - 3) / 3 = +1.
    m.m[2][2] = (farZ + nearZ) / (farZ - nearZ);
    // w takes the view-space z, which gives the perspective divide.
    m.m[2][3] = 1.0f;
    m.m[3][2] = -2.0f * farZ * nearZ / (farZ - nearZ);
    return m;
}

void sayOnStderr(const char* what)
{
    logLine("renderer: %s", what);
}

} // namespace

KCRenderer::KCRenderer(std::unique_ptr<KCRenderBackend> backend)
    : m_backend(std::move(backend)),
      m_vertices(kQuadCapacity),
      m_indices(kIndexCapacity),
      m_points(kPointCapacity)
{
}

KCRenderer::~KCRenderer()
{
    // The textures are moved out under the lock and deleted after it is released; queued releases
    // join them so those are freed too.
    std::set<KCTexture*> textures;
    {
        std::lock_guard<std::mutex> lock(m_textureLock);
        textures.swap(m_textures);
        textures.insert(m_released.begin(), m_released.end());
        m_released.clear();
    }
    for (KCTexture* t : textures) {
        // GPU objects are deleted only when the backend was started; the CPU side is deleted
        // either way.
        if (m_started && t->id != 0)
            m_backend->deleteTexture(t->id);
        delete t;
    }
    if (g_renderer == this)
        g_renderer = nullptr;
}

int KCRenderer::init(void* window, float nearPlane, float farPlane)
{
    m_window = window;
    m_near = nearPlane;
    m_far = farPlane;
    if (!m_backend->start(window)) {
        sayOnStderr("no graphics device could be started");
        return -1;
    }
    m_started = true;
    // A desktop size already given through setDesktopSize is kept; the backend is asked only when
    // none is known.
    if (m_desktopWidth <= 0 || m_desktopHeight <= 0)
        m_backend->desktopSize(m_desktopWidth, m_desktopHeight);
    // The device is created by its first reset, always in the windowed
    // 1024 x 768 mode; engine init switches the mode afterwards.
    m_gameWidth = m_backWidth = 1024;
    m_gameHeight = m_backHeight = 768;
    m_fullscreen = false;
    m_nativeResolution = false;
    if (!resetDevice()) {
        sayOnStderr("the graphics device could not be reset");
        return -1;
    }
    // The default texture is 16 x 16 zero bytes, uploaded at once so that a failure shows here
    // rather than at the first draw.
    KCTexture* fallback = createTexture(16, 16);
    if (fallback)
        uploadIfPending(fallback);
    // id 0 means no device texture was made; the half-made texture is unregistered and freed
    // before init fails.
    if (!fallback || fallback->id == 0) {
        if (fallback)
            deleteTexture(fallback);
        sayOnStderr("the default texture could not be created");
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_textureLock);
        m_defaultTexture = fallback;
    }
    flush();
    // Camera 1 is the one chosen when the Camera state bit is set, the same choice resetDevice
    // makes.
    m_cameraChoice = 1;
    setProjectionMatrix();
    m_ready = true;
    return 1;
}

void KCRenderer::setMode(int width, int height, bool fullscreen, bool nativeResolution)
{
    int backWidth = width, backHeight = height;
    // Native resolution counts only in fullscreen and once the desktop size is known; otherwise
    // the back buffer has the game size.
    if (fullscreen && nativeResolution && m_desktopWidth > 0 && m_desktopHeight > 0) {
        backWidth = m_desktopWidth;
        backHeight = m_desktopHeight;
    }
    // Example: asking again for the current windowed 1024 x 768 mode changes nothing and does not
    // reset the device.
    if (width == m_gameWidth && height == m_gameHeight && fullscreen == m_fullscreen &&
        nativeResolution == m_nativeResolution && backWidth == m_backWidth && backHeight == m_backHeight)
        return;
    m_gameWidth = width;
    m_gameHeight = height;
    m_fullscreen = fullscreen;
    m_nativeResolution = nativeResolution;
    m_backWidth = backWidth;
    m_backHeight = backHeight;
    // A switch asked for in the middle of a frame waits for its end: the
    // frame begun in the old mode is dropped, and the next one is drawn
    // whole in the new one.
    if (m_inFrame)
        m_modeChanged = true;
    else if (m_started)
        resetDevice();
    else
        setProjectionMatrix();
}

void KCRenderer::setDesktopSize(int width, int height)
{
    m_desktopWidth = width;
    m_desktopHeight = height;
}

bool KCRenderer::resetDevice()
{
    // On failure nothing below runs, so the pending buffers and the cached batch state keep their
    // old values.
    if (!m_backend->reset(m_backWidth, m_backHeight, m_fullscreen))
        return false;
    // The device's states were reset, so the cached state, texture and buffers are reset to match;
    // a stale m_state would let setBlendMode skip changes the device no longer has.
    m_pendingVertices = 0;
    m_pendingIndices = 0;
    m_pointCursor = 0;
    m_state = KCRenderState::BlendOn | KCRenderState::Camera;
    m_cameraChoice = 1;
    m_texture = nullptr;
    m_backend->setDefaultStates();
    m_backend->bindTexture(0);
    setProjectionMatrix();
    requestRedraw(); // the device lost its picture
    if (onDeviceReset)
        onDeviceReset();
    return true;
}

bool KCRenderer::deviceReady()
{
    return m_ready && !m_inFrame && m_backend->deviceState() == KCRenderBackend::DeviceOk;
}

int KCRenderer::beginFrame(bool keepScene)
{
    // Released textures are freed first, even when no frame can begin, so the queue empties on
    // every call.
    deleteReleasedTextures();
    m_keptScene = false;
    if (!m_ready || m_inFrame)
        return -1;
    switch (m_backend->deviceState()) {
    case KCRenderBackend::DeviceLost:
        return -1;
    // -110 tells the caller that the device was just reset and no frame was begun; a later call
    // may succeed.
    case KCRenderBackend::DeviceResettable:
        resetDevice();
        return -110;
    case KCRenderBackend::DeviceOk:
        break;
    }
    // 0 means the scene could not begin while the device reports itself fine; this is distinct
    // from -1.
    if (!m_backend->beginScene())
        return 0;
    // The previous picture is kept only when the caller asks and the backend can keep it;
    // otherwise the target is cleared, and if clearing fails the scene is ended again before
    // returning.
    m_keptScene = keepScene && m_backend->keepScene();
    if (!m_keptScene && !m_backend->clear(m_clearColor)) {
        m_backend->endScene();
        return -1;
    }
    m_inFrame = true;
    m_drawCalls = 0;
    m_flushes = 0;
    m_stateChanges = 0;
    return 1;
}

void KCRenderer::showChangesOnly()
{
    if (m_inFrame)
        m_backend->showChangesOnly();
}

void KCRenderer::beginOverlay()
{
    if (!m_inFrame)
        return;
    // Flushed first so that the pending batch is drawn under the scene's settings, not the
    // overlay's.
    flush();
    m_backend->beginOverlay();
}

int KCRenderer::endFrame()
{
    if (!m_inFrame)
        return -1;
    // Pending vertices are drawn before the scene ends.
    flush();
    m_backend->endScene();
    m_inFrame = false;
    if (m_modeChanged) {
        // Drawn for a back buffer the window no longer has: not shown.
        m_modeChanged = false;
        resetDevice();
        return 1;
    }
    m_backend->present();
    return 1;
}

void KCRenderer::drawQuads(const KCVertex* vertices, KCTexture* texture, uint32_t state, int vertexCount,
                           const uint16_t* indices, int indexCount)
{
    // A state of 0 draws nothing and does not flush.
    if (state == 0)
        return;
    // Without an index table the vertices are drawn in order, and flush counts primitives from the
    // vertices.
    if (!indices)
        indexCount = 0;
    // A submission that cannot fit the buffers, or whose indices point past
    // its own vertices, is refused whole instead of written past them.
    if (vertexCount < 0 || vertexCount > kQuadCapacity || indexCount < 0 || indexCount > kIndexCapacity ||
        (vertexCount > 0 && !vertices))
        return;
    // Example: with 4 vertices, an index of 4 refuses the whole submission; 0 to 3 are accepted.
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return;

    ++m_drawCalls;
    // A new batch starts whenever the state or the texture differs, or the submission would not
    // fit in the room left; all submissions in one batch share one texture and state.
    if (batchStateDiffers(state, m_state) || texture != m_texture ||
        m_pendingVertices + vertexCount > kQuadCapacity || m_pendingIndices + indexCount > kIndexCapacity) {
        flush();
        // The texture is set before the blend state: setBlendMode may flush again, and after the
        // flush above that flush finds nothing pending.
        applyTextureFor(texture, state);
        setBlendMode(state);
    }

    KCVertex* out = m_vertices.data() + m_pendingVertices;
    // Vertices are put into world space here on the CPU, so one batch can hold quads with
    // different transforms.
    if (m_transformIsIdentity) {
        std::copy(vertices, vertices + vertexCount, out);
    } else {
        for (int i = 0; i < vertexCount; ++i) {
            out[i] = vertices[i];
            matrixTransformPoint(m_transform, out[i].x, out[i].y, out[i].z);
        }
    }
    uint16_t* outIndex = m_indices.data() + m_pendingIndices;
    for (int i = 0; i < indexCount; ++i)
        outIndex[i] = static_cast<uint16_t>(indices[i] + m_pendingVertices);
    m_pendingIndices += indexCount;
    m_pendingVertices += vertexCount;
}

void KCRenderer::flush()
{
    if (m_pendingVertices == 0)
        return;
    ++m_flushes;
    KCRenderBackend::Batch batch;
    const uint32_t primitive = (m_state & KCRenderState::PrimitiveMask) >> KCRenderState::PrimitiveShift;
    // Example: 12 triangle indices give 4 primitives; with no indices, 6 line vertices give 3.
    const int count = m_pendingIndices > 0 ? m_pendingIndices : m_pendingVertices;
    switch (primitive) {
    case KCRenderState::PrimPoints:
        batch.primitive = KCRenderBackend::PrimPoints;
        batch.primitiveCount = count;
        break;
    case KCRenderState::PrimLines:
        batch.primitive = KCRenderBackend::PrimLines;
        batch.primitiveCount = count / 2;
        break;
    case KCRenderState::PrimTriangles:
        batch.primitive = KCRenderBackend::PrimTriangles;
        batch.primitiveCount = count / 3;
        break;
    // Other primitive codes get a count of 0 here, so drawBatch is not called, but the pending
    // vertices are still dropped below.
    default:
        batch.primitive = KCRenderBackend::PrimTriangles;
        batch.primitiveCount = 0;
        break;
    }
    batch.vertices = m_vertices.data();
    batch.vertexCount = m_pendingVertices;
    batch.indices = m_pendingIndices > 0 ? m_indices.data() : nullptr;
    batch.indexCount = m_pendingIndices;
    batch.viewProjection = viewProjection();
    batch.state = m_state;
    // Pixels written into the bound texture since it was bound reach the
    // GPU before the batch that shows them.
    if (m_texture && m_texture->uploadPending.load(std::memory_order_acquire)) {
        uploadIfPending(m_texture);
        m_backend->bindTexture(m_texture->id);
    }
    if (m_started && batch.primitiveCount > 0)
        m_backend->drawBatch(batch);
    m_pendingVertices = 0;
    m_pendingIndices = 0;
}

void KCRenderer::applyTextureFor(KCTexture* texture, uint32_t state)
{
    // A texture is bound only when the state asks for texturing; otherwise texture 0 is bound and
    // m_texture is null.
    if ((state & KCRenderState::Textured) && texture) {
        // Uploading first gives a new texture its id before it is bound.
        uploadIfPending(texture);
        m_texture = texture;
        if (m_started)
            m_backend->bindTexture(texture->id);
    } else {
        m_texture = nullptr;
        if (m_started)
            m_backend->bindTexture(0);
    }
}

void KCRenderer::setBlendMode(uint32_t state)
{
    // sameBatchState decides which bits count; when it finds no difference, the backend is not
    // touched.
    if (sameBatchState(state, m_state))
        return;
    // Whatever is pending was submitted under the old state.
    flush();
    ++m_stateChanges;
    // Only bits that differ from the current state are sent to the backend, except addressing and
    // antialiasing, which are sent on every change.
    const uint32_t changed = state ^ m_state;
    KCRenderBackend& b = *m_backend;
    if (changed & KCRenderState::BlendOn)
        b.setBlending((state & KCRenderState::BlendOn) != 0);
    if ((changed & KCRenderState::BlendOff) && (state & KCRenderState::BlendOff))
        b.setBlending(false);
    if (changed & KCRenderState::Additive)
        b.setAdditive((state & KCRenderState::Additive) != 0);
    if (changed & KCRenderState::FilterMask) {
        const uint32_t before = (m_state & KCRenderState::FilterMask) >> KCRenderState::FilterShift;
        const uint32_t after = (state & KCRenderState::FilterMask) >> KCRenderState::FilterShift;
        // Filter codes 0 and 1 both mean point filtering, and the backend is told only when coming
        // from 2 or 3. Example: 1 to 0 sends nothing, and 3 to 1 sends FilterPoint.
        if (after <= 1) {
            if (before > 1)
                b.setFilter(KCRenderBackend::FilterPoint);
        } else if (after == 2) {
            b.setFilter(KCRenderBackend::FilterLinear);
        } else if (after == 3) {
            b.setFilter(KCRenderBackend::FilterAnisotropic);
        }
    }
    if (changed & KCRenderState::DepthTest)
        b.setDepthTest((state & KCRenderState::DepthTest) != 0);
    if (changed & KCRenderState::Lighting)
        b.setLighting((state & KCRenderState::Lighting) != 0);
    if (changed & KCRenderState::PrimitiveMask)
        b.setPointSprites(((state & KCRenderState::PrimitiveMask) >> KCRenderState::PrimitiveShift) ==
                          KCRenderState::PrimPointSprites);
    if (changed & KCRenderState::Camera) {
        // A set Camera bit picks camera 1; a clear bit picks camera 0.
        m_cameraChoice = (state & KCRenderState::Camera) ? 1 : 0;
        setProjectionMatrix();
    }
    b.setAddressing(static_cast<int>((state & KCRenderState::AddressMask) >> KCRenderState::AddressShift));
    b.setAntialias((state & KCRenderState::Antialias) != 0);
    m_state = state;
}

void KCRenderer::computeLetterbox()
{
    // Starting from identity means any early return leaves the projection unscaled.
    m_letterbox = matrixIdentity();
    if (!(m_fullscreen && m_nativeResolution) || m_gameWidth <= 0 || m_gameHeight <= 0)
        return;
    if (m_backWidth == m_gameWidth && m_backHeight == m_gameHeight)
        return;
    // Example: a 1024 x 768 game on a 1920 x 1080 back buffer gives ax 1.875 and ay 1.40625; x is
    // scaled by 0.75, so the picture keeps its shape with bars at the sides.
    const float ax = static_cast<float>(m_backWidth) / static_cast<float>(m_gameWidth);
    const float ay = static_cast<float>(m_backHeight) / static_cast<float>(m_gameHeight);
    if (ax > ay)
        m_letterbox.m[0][0] = ay / ax;
    else if (ay > ax)
        m_letterbox.m[1][1] = ax / ay;
}

void KCRenderer::setProjectionMatrix()
{
    // The camera looks at the game area, whose size the letterbox matrix
    // then fits into the back buffer; windowed, both sizes are the same.
    const int width = m_gameWidth > 0 ? m_gameWidth : 1024;
    const int height = m_gameHeight > 0 ? m_gameHeight : 768;
    const float h = static_cast<float>(height);
    // tan(pi/8) is half of the 45-degree field of view, so at this distance the view is exactly h
    // units tall at z 0, one unit per pixel. Example: h 768 gives about 927.
    const float distance = (h * 0.5f) / std::tan(kPi / 8.0f);
    // A far plane of 0 means twice the camera distance, so the plane at z 0 lies well inside the
    // depth range.
    const float farPlane = m_far != 0.0f ? m_far : distance * 2.0f;
    computeLetterbox();
    // The aspect ratio is the game width over the game height; the letterbox is applied after the
    // projection.
    m_projection = then(perspective(kPi / 4.0f, static_cast<float>(width) / h, m_near, farPlane), m_letterbox);
    setCameraSize(width, height);
}

void KCRenderer::initCamera(int width, int height)
{
    // Every camera is reset to its defaults before being placed for the new size.
    for (Camera& c : m_cameras) {
        c = Camera{};
    }
    setCameraSize(width, height);
}

void KCRenderer::setCameraSize(int width, int height)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float distance = (h * 0.5f) / std::tan(kPi / 8.0f);
    for (Camera& c : m_cameras) {
        c.distance = distance;
        // Each camera sits on the centre of the game area at the distance that fits its height and
        // looks along -z at the plane z 0.
        c.eye[0] = c.at[0] = w * 0.5f;
        c.eye[1] = c.at[1] = h * 0.5f;
        c.eye[2] = distance;
        c.at[2] = 0.0f;
    }
    buildCameraView();
}

void KCRenderer::buildCameraView()
{
    // y points down the screen: the up vector is -y.
    for (Camera& c : m_cameras)
        c.view = lookAt(c.eye, c.at, c.up);
}

KCMatrix KCRenderer::viewProjection() const
{
    // This is rebuilt at every flush and every point chunk, so a change of camera or projection
    // applies from the next batch.
    return then(m_cameras[m_cameraChoice].view, m_projection);
}

void KCRenderer::setTransform(const KEV::KS_TRANSFORM3_AUTO& transform)
{
    setTransformMatrix(matrixOf(transform));
}

// Point sprites ------------------------------------------------------------

void KCRenderer::beginPointSprites(KCTexture* texture, uint32_t state)
{
    // Here the state is set before the texture, the opposite order to drawQuads, so a flush inside
    // setBlendMode still runs with the old texture bound.
    setBlendMode(state);
    applyTextureFor(texture, state);
    // A cursor at or past the end of the ring wraps to its start.
    if (m_pointCursor >= kPointCapacity)
        m_pointCursor = 0;
    m_pointChunkStart = m_pointCursor;
    m_pointChunkCount = 0;
}

void KCRenderer::addPointSprite(float x, float y, float z, float size, uint32_t color)
{
    // Points are transformed on the CPU, like quad vertices, before they are stored.
    matrixTransformPoint(m_transform, x, y, z);
    KCPointVertex& p = m_points[static_cast<size_t>(m_pointChunkStart + m_pointChunkCount)];
    p.x = x;
    p.y = y;
    p.z = z;
    p.size = size;
    p.color = color;
    // A full chunk is drawn at once, and the next one starts where the cursor has moved to.
    if (++m_pointChunkCount == kPointChunk) {
        drawPointChunk();
        m_pointChunkStart = m_pointCursor;
    }
}

void KCRenderer::endPointSprites()
{
    // This draws the remainder; even an empty chunk moves the ring cursor on by one chunk.
    drawPointChunk();
}

// Draws the chunk written so far and moves the ring cursor on by a whole chunk.
void KCRenderer::drawPointChunk()
{
    if (m_pointChunkCount > 0 && m_started) {
        KCRenderBackend::Points points;
        points.points = m_points.data() + m_pointChunkStart;
        points.count = m_pointChunkCount;
        points.ringOffset = m_pointChunkStart;
        points.viewProjection = viewProjection();
        points.state = m_state;
        m_backend->drawPoints(points);
    }
    m_pointChunkCount = 0;
    // The cursor moves by a whole chunk whatever the count drawn.
    m_pointCursor += kPointChunk;
    if (m_pointCursor >= kPointCapacity)
        m_pointCursor = 0;
}

// Textures -----------------------------------------------------------------

KCTexture* KCRenderer::addTexture(std::unique_ptr<KCTexture> texture)
{
    // The set takes ownership of the raw pointer; in this file only deleteOnMainThread and the
    // destructor delete it.
    std::lock_guard<std::mutex> lock(m_textureLock);
    KCTexture* raw = texture.release();
    m_textures.insert(raw);
    return raw;
}

bool KCRenderer::isTexture(const KCTexture* texture) const
{
    std::lock_guard<std::mutex> lock(m_textureLock);
    return m_textures.count(const_cast<KCTexture*>(texture)) != 0;
}

KCTexture* KCRenderer::createTexture(int width, int height)
{
    // Example: 20000 x 10 is refused with null, and so is any side of 0.
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        return nullptr;
    auto texture = std::make_unique<KCTexture>();
    texture->width = static_cast<uint32_t>(width);
    texture->height = static_cast<uint32_t>(height);
    texture->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    // keepPixels keeps the CPU copy after upload, which setTexturePixel needs in order to write.
    texture->keepPixels = true;
    texture->uploadPending.store(true, std::memory_order_release);
    return addTexture(std::move(texture));
}

KCTexture* KCRenderer::failedTexture()
{
    {
        std::lock_guard<std::mutex> lock(m_textureLock);
        // Every failed load shares the default texture once it exists.
        if (m_defaultTexture)
            return m_defaultTexture;
    }
    // Before init has made the default texture, the user is told, and a new empty registered
    // texture is returned so that callers never get null.
    showMessageBox("error", "defaultTexture not exist!!!");
    return addTexture(std::make_unique<KCTexture>());
}

KCTexture* KCRenderer::decodedTexture(const unsigned char* bytes, size_t size, const std::string& source)
{
    // The header says whether it is a picture and its size; the pixels are
    // decoded when the texture is first drawn.
    int width = 0, height = 0, channels = 0;
    // Only the header is read here. The size passes to stb_image as an int, so buffers over
    // INT_MAX are refused first; each side must be within the same limit as createTexture.
    if (!bytes || size == 0 || size > static_cast<size_t>(INT_MAX) ||
        !stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) || width <= 0 ||
        height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        // width and height may still be 0 when the header did not read, and the message then
        // leaves the size out.
        tellUndecodable(source, width, height);
        return failedTexture();
    }
    auto texture = std::make_unique<KCTexture>();
    texture->width = static_cast<uint32_t>(width);
    texture->height = static_cast<uint32_t>(height);
    // The encoded bytes are copied, so the caller's buffer may go once this returns.
    texture->encoded.assign(bytes, bytes + size);
    texture->source = source;
    texture->uploadPending.store(true, std::memory_order_release);
    return addTexture(std::move(texture));
}

KCTexture* KCRenderer::loadTextureMemory(const void* bytes, size_t size, const std::string& source)
{
    return decodedTexture(static_cast<const unsigned char*>(bytes), size, source);
}

KCTexture* KCRenderer::loadTextureFile(const std::string& path)
{
    // An empty path gives the default texture, which is null before init.
    if (path.empty()) {
        std::lock_guard<std::mutex> lock(m_textureLock);
        return m_defaultTexture;
    }
    std::string bytes;
    int failure = 0;
    // Any read result other than Read gives the shared default texture, with no decode message.
    if (readWholeFile(path, bytes, failure) != KCFileRead::Read)
        return failedTexture();
    return decodedTexture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path);
}

void KCRenderer::decodePicture(KCTexture& texture)
{
    int width = 0, height = 0, channels = 0;
    // The pixels are always decoded to 4 channels, whatever the file holds.
    stbi_uc* data = stbi_load_from_memory(texture.encoded.data(), static_cast<int>(texture.encoded.size()), &width,
                                          &height, &channels, 4);
    const size_t count = static_cast<size_t>(texture.width) * texture.height;
    const size_t bytes = count * 4u;
    texture.whiteAlpha = false;
    // Pixels are kept only when the decoded size matches the header's; the texture keeps its
    // header size either way.
    if (data && static_cast<uint32_t>(width) == texture.width && static_cast<uint32_t>(height) == texture.height) {
        // Where every pixel is white only the alpha says anything: such a
        // picture is kept as its alpha alone. Colour under alpha 0 counts
        // too, as filtering blends it into the neighbours' edges.
        bool white = true;
        for (size_t i = 0; white && i < count; ++i)
            white = data[i * 4u] == 0xFF && data[i * 4u + 1] == 0xFF && data[i * 4u + 2] == 0xFF;
        if (white) {
            // One byte per pixel instead of four. Example: an all-white 64 x 64 picture keeps 4096
            // bytes instead of 16384.
            texture.pixels.resize(count);
            for (size_t i = 0; i < count; ++i)
                texture.pixels[i] = data[i * 4u + 3];
            texture.whiteAlpha = true;
        } else {
            texture.pixels.assign(data, data + bytes);
        }
    } else {
        // A file whose header reads but whose pixels do not: nothing shows
        // where it is drawn.
        tellUndecodable(texture.source, static_cast<int>(texture.width), static_cast<int>(texture.height));
        // Zero bytes mean transparent black at the header size, 4 bytes per pixel.
        texture.pixels.assign(bytes, 0);
    }
    if (data)
        stbi_image_free(data);
}

void KCRenderer::uploadIfPending(KCTexture* texture)
{
    // Nothing is uploaded before the device starts; the flag stays set, so the first use after
    // start uploads the texture.
    if (!texture || !texture->uploadPending.load(std::memory_order_acquire) || !m_started)
        return;
    // The lock keeps setTexturePixel and texturePixels on other threads off the pixels while they
    // are decoded, uploaded or dropped.
    std::lock_guard<std::mutex> lock(m_textureLock);
    const int w = static_cast<int>(texture->width), h = static_cast<int>(texture->height);
    if (!texture->encoded.empty()) {
        decodePicture(*texture);
        // The encoded bytes are dropped after the first decode; texturePixels decodes a copy only
        // while they are still held.
        texture->encoded.clear();
        texture->encoded.shrink_to_fit();
    }
    const auto format = texture->whiteAlpha ? KCRenderBackend::PixelsWhiteAlpha : KCRenderBackend::PixelsRGBA;
    if (texture->id == 0)
        texture->id = m_backend->createTexture(w, h, texture->pixels.data(), format);
    else
        m_backend->updateTexture(texture->id, w, h, texture->pixels.data(), format);
    // Without keepPixels the CPU copy is dropped after upload, and texturePixels then returns
    // false for this texture.
    if (!texture->keepPixels) {
        texture->pixels.clear();
        texture->pixels.shrink_to_fit();
    }
    // Cleared last, after the id is written, with release order, so a reader that sees false also
    // sees the id.
    texture->uploadPending.store(false, std::memory_order_release);
}

bool KCRenderer::texturePixels(KCTexture* texture, std::vector<uint32_t>& argb) const
{
    std::lock_guard<std::mutex> lock(m_textureLock);
    // Only registered textures are read; a pointer never added, or already deleted, gives false.
    if (!texture || !m_textures.count(texture))
        return false;
    std::vector<uint8_t> decoded;
    const std::vector<uint8_t>* pixels = &texture->pixels;
    bool whiteAlpha = texture->whiteAlpha;
    // A texture not yet uploaded is decoded into a temporary copy, leaving its encoded bytes for
    // the real upload.
    if (pixels->empty() && !texture->encoded.empty()) {
        KCTexture copy;
        copy.width = texture->width;
        copy.height = texture->height;
        copy.encoded = texture->encoded;
        decodePicture(copy);
        decoded = std::move(copy.pixels);
        whiteAlpha = copy.whiteAlpha;
        pixels = &decoded;
    }
    const size_t count = static_cast<size_t>(texture->width) * texture->height;
    const size_t stride = whiteAlpha ? 1u : 4u;
    if (count == 0 || pixels->size() != count * stride)
        return false;
    argb.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels->data() + i * stride;
        // RGBA bytes become 0xAARRGGBB, and a white-alpha pixel becomes its alpha over white.
        // Example: bytes 10, 20, 30, 40 give 0x280A141E.
        argb[i] = whiteAlpha ? uint32_t{p[0]} << 24 | 0xFFFFFFu
                             : uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    return true;
}

int KCRenderer::setTexturePixel(KCTexture* texture, int x, int y, uint32_t argb)
{
    std::lock_guard<std::mutex> lock(m_textureLock);
    // Writing needs the kept CPU copy; null, unregistered textures and coordinates outside the
    // texture give -1.
    if (!texture || !m_textures.count(texture) || !texture->keepPixels || x < 0 || y < 0 ||
        x >= static_cast<int>(texture->width) || y >= static_cast<int>(texture->height))
        return -1;
    // Example: (3, 2) in a texture 10 wide is byte (2 x 10 + 3) x 4 = 92.
    uint8_t* p = texture->pixels.data() + (static_cast<size_t>(y) * texture->width + static_cast<size_t>(x)) * 4u;
    p[0] = static_cast<uint8_t>(argb >> 16);
    p[1] = static_cast<uint8_t>(argb >> 8);
    p[2] = static_cast<uint8_t>(argb);
    p[3] = static_cast<uint8_t>(argb >> 24);
    // The change reaches the GPU at the next upload, made by applyTextureFor or by flush while the
    // texture is bound.
    texture->uploadPending.store(true, std::memory_order_release);
    return 1;
}

bool KCRenderer::deleteTexture(KCTexture* texture)
{
    {
        std::lock_guard<std::mutex> lock(m_textureLock);
        // The texture is unregistered first, so deleting the same pointer a second time returns
        // false instead of freeing it twice.
        if (!texture || m_textures.erase(texture) == 0)
            return false;
        // Deleting the default texture clears it, so later failed loads take failedTexture's
        // message path.
        if (texture == m_defaultTexture)
            m_defaultTexture = nullptr;
        // Another thread (a loading job releasing what it no longer needs)
        // must not touch the device nor the texture the main thread may be
        // drawing with: the main thread deletes it before its next frame.
        if (!isMainThread()) {
            m_released.push_back(texture);
            return true;
        }
    }
    // Called after the lock is released: deleteOnMainThread may flush, and flush may upload, which
    // takes the same non-recursive mutex again.
    deleteOnMainThread(texture);
    return true;
}

void KCRenderer::deleteReleasedTextures()
{
    std::vector<KCTexture*> released;
    {
        std::lock_guard<std::mutex> lock(m_textureLock);
        // The queue is swapped out under the lock and the textures are deleted outside it, for the
        // same reason as in deleteTexture.
        released.swap(m_released);
    }
    for (KCTexture* texture : released)
        deleteOnMainThread(texture);
}

void KCRenderer::deleteOnMainThread(KCTexture* texture)
{
    // Quads already batched with it are drawn before it goes.
    if (texture == m_texture) {
        flush();
        m_texture = nullptr;
        if (m_started)
            m_backend->bindTexture(0);
    }
    if (m_started && texture->id != 0)
        m_backend->deleteTexture(texture->id);
    delete texture;
}

int KCRenderer::freeTexture(KCTexture* texture)
{
    // The texture that defaultTexture() returns is never freed through this call; null and
    // unregistered textures also give -1.
    if (!texture || texture == defaultTexture())
        return -1;
    return deleteTexture(texture) ? 1 : -1;
}
