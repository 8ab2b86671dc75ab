/*
 * Records facts about each texture id, read from its pixels when they are uploaded: whether every
 * alpha byte is 0xFF, whether it is laid out as white-alpha, its size, up to two opaque rectangles
 * through its middle, and a version number. created and updated both go through note, but only
 * created records the size. pixelAligned needs that size, so a texture that was only ever updated
 * never passes it. forget drops every fact about an id. The batch tests combine these facts with a
 * batch's vertices to answer whether a draw covers what lies behind it, or maps texels one to one
 * onto pixels.
 */
#include "engine/platform/KCTextureFacts.h"

#include <cmath>
#include <cstddef>

namespace KEV::frames {

// Where a pixel's alpha byte lies in the bytes of a texture.
static size_t alphaByte(size_t pixel, KCRenderBackend::PixelFormat format)
{
    // White-alpha textures hold one byte per pixel, the alpha. RGBA textures hold four bytes with
    // alpha last, so pixel 5 is byte 5 in the first case and byte 23 in the second.
    return format == KCRenderBackend::PixelsWhiteAlpha ? pixel : pixel * 4 + 3;
}

TextureCores opaqueCores(int width, int height, const uint8_t* pixels, KCRenderBackend::PixelFormat format)
{
    TextureCores cores;
    cores.width = width;
    cores.height = height;
    auto opaque = [&](int x, int y) {
        // The index is built in size_t so that y * width cannot overflow an int on large textures.
        return pixels[alphaByte(static_cast<size_t>(y) * width + x, format)] == 0xFF;
    };
    const int cx = width / 2, cy = height / 2;
    // The size test comes first, so an empty texture never reads pixels. A transparent middle
    // pixel gives no cores at all.
    if (width <= 0 || height <= 0 || !opaque(cx, cy))
        return cores;
    // The run through the middle along one axis, then as far along the
    // other as the whole run stays opaque.
    auto grow = [&](bool wide) {
        // Boxes are half-open: they start as the single middle pixel, with x1 and y1 one past the
        // last texel.
        Box r{cx, cy, cx + 1, cy + 1};
        auto at = [&](int along, int across) { return wide ? opaque(along, across) : opaque(across, along); };
        // These references alias the box's fields, so one code path grows either axis first: x
        // first when wide, y first otherwise.
        int& a0 = wide ? r.x0 : r.y0;
        int& a1 = wide ? r.x1 : r.y1;
        int& b0 = wide ? r.y0 : r.x0;
        int& b1 = wide ? r.y1 : r.x1;
        const int alongEnd = wide ? width : height, acrossEnd = wide ? height : width;
        // The along-run grows only on the middle row or column (b0 is still cy or cx here).
        while (a0 > 0 && at(a0 - 1, b0))
            --a0;
        while (a1 < alongEnd && at(a1, b0))
            ++a1;
        auto line = [&](int across) {
            for (int along = a0; along < a1; ++along)
                if (!at(along, across))
                    return false;
            return true;
        };
        // A neighbouring line is added only if it is opaque over the whole run. For a 100x50 panel
        // with 6-texel rounded corners, the wide box becomes x 0-100, y 6-44 and the tall box
        // becomes x 6-94, y 0-50.
        while (b0 > 0 && line(b0 - 1))
            --b0;
        while (b1 < acrossEnd && line(b1))
            ++b1;
        return r;
    };
    // Smaller than this, a core saves too few pixels to be worth a look.
    constexpr long long kLeastCore = 8 * 8;
    // At most two boxes are stored. When the opaque area is itself a rectangle, both growths give
    // the same box and it is stored once.
    for (const Box& r : {grow(true), grow(false)})
        if (r.area() >= kLeastCore && (cores.count == 0 || !(r == cores.rects[0])))
            cores.rects[cores.count++] = r;
    return cores;
}

void TextureFacts::created(uint32_t id, int width, int height, const uint8_t* pixels,
                           KCRenderBackend::PixelFormat format)
{
    note(id, width, height, pixels, format);
    m_sizes[id] = {width, height};
}

void TextureFacts::updated(uint32_t id, int width, int height, const uint8_t* pixels,
                           KCRenderBackend::PixelFormat format)
{
    note(id, width, height, pixels, format);
}

void TextureFacts::forget(uint32_t id)
{
    m_opaque.erase(id);
    m_whiteAlpha.erase(id);
    m_cores.erase(id);
    m_sizes.erase(id);
    m_versions.erase(id);
}

// Versions start at 1, so 0 means the id was never noted or has been forgotten.
uint64_t TextureFacts::version(uint32_t id) const
{
    const auto found = m_versions.find(id);
    return found == m_versions.end() ? 0 : found->second;
}

// The pointer refers into m_cores and becomes invalid once this id is noted again or forgotten.
const TextureCores* TextureFacts::cores(uint32_t id) const
{
    const auto found = m_cores.find(id);
    return found == m_cores.end() ? nullptr : &found->second;
}

void TextureFacts::note(uint32_t id, int width, int height, const uint8_t* pixels,
                        KCRenderBackend::PixelFormat format)
{
    // Null pixels count as not opaque and get no cores. The scan stops at the first alpha byte
    // below 0xFF.
    bool opaque = pixels != nullptr;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; opaque && i < count; ++i)
        opaque = pixels[alphaByte(i, format)] == 0xFF;
    if (opaque)
        m_opaque.insert(id);
    else
        m_opaque.erase(id);
    if (format == KCRenderBackend::PixelsWhiteAlpha)
        m_whiteAlpha.insert(id);
    else
        m_whiteAlpha.erase(id);
    // Old cores are dropped before new ones are computed, so rectangles from earlier pixels never
    // survive an upload.
    m_cores.erase(id);
    if (!opaque && pixels) {
        const TextureCores cores = opaqueCores(width, height, pixels, format);
        if (cores.count > 0)
            m_cores[id] = cores;
    }
    // One counter is shared by all ids, so every upload gets a version larger than any before it.
    m_versions[id] = ++m_lastVersion;
}

bool TextureFacts::coversOpaque(const KCRenderBackend::Batch& batch, uint32_t texture, bool additive) const
{
    // Texture 0 means no texture. Additive blending is rejected outright.
    if (additive || batch.primitive != KCRenderBackend::PrimTriangles || texture == 0 || !opaque(texture))
        return false;
    for (int i = 0; i < batch.vertexCount; ++i)
        if ((batch.vertices[i].color >> 24) != 0xFFu)
            return false;
    return true;
}

bool TextureFacts::plainPicture(const KCRenderBackend::Batch& batch, uint32_t texture)
{
    if (batch.primitive != KCRenderBackend::PrimTriangles || texture == 0)
        return false;
    for (int i = 0; i < batch.vertexCount; ++i)
        if (batch.vertices[i].color != 0xFFFFFFFFu)
            return false;
    return true;
}

bool TextureFacts::pixelAligned(const KCRenderBackend::Batch& batch, uint32_t texture, int viewportWidth,
                                int viewportHeight) const
{
    if (batch.primitive != KCRenderBackend::PrimTriangles || texture == 0 || viewportWidth <= 0 ||
        viewportHeight <= 0)
        return false;
    const auto size = m_sizes.find(texture);
    if (size == m_sizes.end())
        return false;
    const double tw = size->second.first, th = size->second.second;
    const auto& m = batch.viewProjection.m;
    struct P {
        double x, y, u, v;
    };
    auto at = [&](int index, P& p) {
        const KCVertex& v = batch.vertices[index];
        // Each vertex is taken as the row vector (x, y, z, 1) times the matrix. The z column of
        // the result is not needed.
        const double cx = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
        const double cy = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
        const double cw = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
        // The negated test also rejects a NaN w.
        if (!(std::fabs(cw) > 1e-9))
            return false;
        // Clip space is mapped to window pixels, with rows counted from the bottom: ndc 0 on an
        // 800-wide viewport gives x 400. u 0.25 on a 256-wide texture gives 64 texels.
        p = {(cx / cw + 1.0) * 0.5 * viewportWidth, (cy / cw + 1.0) * 0.5 * viewportHeight, v.u * tw, v.v * th};
        return true;
    };
    auto whole = [](double value) { return std::fabs(value - std::round(value)) < 1e-3; };
    for (int t = 0; t < batch.primitiveCount; ++t) {
        P p[3];
        for (int k = 0; k < 3; ++k) {
            // Without indices, vertices are taken three at a time. Any out-of-range index rejects
            // the whole batch.
            const int index = batch.indices ? batch.indices[t * 3 + k] : t * 3 + k;
            if (index < 0 || index >= batch.vertexCount || !at(index, p[k]))
                return false;
        }
        const double ex1 = p[1].x - p[0].x, ey1 = p[1].y - p[0].y, ex2 = p[2].x - p[0].x, ey2 = p[2].y - p[0].y;
        // det is twice the signed screen area of the triangle.
        const double det = ex1 * ey2 - ey1 * ex2;
        if (std::fabs(det) < 1e-6)
            continue; // covers no pixel
        const double du1 = p[1].u - p[0].u, dv1 = p[1].v - p[0].v, du2 = p[2].u - p[0].u, dv2 = p[2].v - p[0].v;
        // Texel steps per pixel step along x and y.
        const double uX = (du1 * ey2 - du2 * ey1) / det, uY = (du2 * ex1 - du1 * ex2) / det;
        const double vX = (dv1 * ey2 - dv2 * ey1) / det, vY = (dv2 * ex1 - dv1 * ex2) / det;
        // u must step +1 texel per pixel in x, and v ±1 per pixel in y (−1 when rows are flipped),
        // with no cross terms.
        if (std::fabs(uX - 1.0) > 1e-4 || std::fabs(uY) > 1e-4 || std::fabs(vX) > 1e-4 ||
            std::fabs(std::fabs(vY) - 1.0) > 1e-4)
            return false;
        // With unit steps, u − x is constant over the triangle. It must be whole (within 1e-3) so
        // that pixel centres land on texel centres: x 100 with u 36 passes, x 100.5 with u 36
        // fails.
        if (!whole(p[0].u - p[0].x) || !whole(p[0].v - (vY > 0 ? 1.0 : -1.0) * p[0].y))
            return false;
    }
    return true;
}

} // namespace KEV::frames
