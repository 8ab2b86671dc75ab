#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/base/KCRenderBackend.h"
#include "engine/platform/KCFrameRecord.h"

namespace KEV::frames {

// Up to two rectangles of opaque texels through a picture's middle: the
// widest and the tallest. A panel with rounded corners is opaque but for its
// corners, one with a soft rim inside it.
struct TextureCores {
    int width = 0, height = 0;
    int count = 0;
    Box rects[2];
};

TextureCores opaqueCores(int width, int height, const uint8_t* pixels,
                         KCRenderBackend::PixelFormat format = KCRenderBackend::PixelsRGBA);

// What the renderer knows of each texture's pixels, read when they are
// uploaded: its size, its content's version, whether it is opaque.
class TextureFacts {
public:
    // A new texture, or new pixels of one (`pixels` may be null: unknown).
    void created(uint32_t id, int width, int height, const uint8_t* pixels,
                 KCRenderBackend::PixelFormat format = KCRenderBackend::PixelsRGBA);
    void updated(uint32_t id, int width, int height, const uint8_t* pixels,
                 KCRenderBackend::PixelFormat format = KCRenderBackend::PixelsRGBA);
    void forget(uint32_t id);
    // How the texture's pixels were last laid out.
    KCRenderBackend::PixelFormat format(uint32_t id) const
    {
        return m_whiteAlpha.count(id) ? KCRenderBackend::PixelsWhiteAlpha : KCRenderBackend::PixelsRGBA;
    }

    uint64_t version(uint32_t id) const;
    // Whether every pixel has full alpha.
    bool opaque(uint32_t id) const { return m_opaque.count(id) != 0; }
    // The opaque cores of a texture that is not opaque throughout, or null.
    const TextureCores* cores(uint32_t id) const;

    // Whether every pixel the batch writes comes out at full alpha under
    // normal blending: triangles of an opaque texture with opaque vertices.
    bool coversOpaque(const KCRenderBackend::Batch& batch, uint32_t texture, bool additive) const;
    // Whether the batch draws its texture as it is (white, opaque vertices).
    static bool plainPicture(const KCRenderBackend::Batch& batch, uint32_t texture);
    // Whether every triangle of the batch maps the screen onto its texture
    // by a whole-texel shift (rows possibly flipped), unscaled and unturned,
    // so that each pixel centre falls on a texel centre.
    bool pixelAligned(const KCRenderBackend::Batch& batch, uint32_t texture, int viewportWidth,
                      int viewportHeight) const;

private:
    void note(uint32_t id, int width, int height, const uint8_t* pixels, KCRenderBackend::PixelFormat format);

    std::unordered_set<uint32_t> m_opaque;
    std::unordered_set<uint32_t> m_whiteAlpha;
    std::unordered_map<uint32_t, TextureCores> m_cores;
    std::unordered_map<uint32_t, std::pair<int, int>> m_sizes;
    std::unordered_map<uint32_t, uint64_t> m_versions;
    uint64_t m_lastVersion = 0;
};

} // namespace KEV::frames
