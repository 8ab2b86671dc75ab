#pragma once
// What sprites, particles, fonts and widgets hand to the renderer. Every
// call does nothing without a renderer (tests of other layers).
#include <cstdint>

struct KCTexture;
struct KCVertex;

namespace KEV {
struct KS_TRANSFORM3_AUTO;
struct KS_PARTICLE;

namespace render {

// World matrix := identity, then the block's world transform (parent chain
// included); identity alone for a null block.
void setWorldTransform(const KS_TRANSFORM3_AUTO* block);
void submitQuads(const KCVertex* vertices, KCTexture* texture, uint32_t flags, int vertexCount,
                 const uint16_t* indices, int indexCount);
// Ends the quad batch being gathered: what is submitted next starts a draw
// of its own (the same picture; a draw that stays the same from frame to
// frame is then found the same whole).
void endBatch();
// Flushes the quad batch, then hands the live particles (a linked list) to
// the renderer as point sprites; nothing when none lives.
void submitPointSprites(const KS_PARTICLE* first, KCTexture* texture, uint32_t flags);

} // namespace render
} // namespace KEV
