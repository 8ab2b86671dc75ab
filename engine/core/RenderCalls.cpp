/*
 * Forwards drawing calls to the global renderer, skipping each one when no renderer exists.
 */
#include "engine/core/RenderCalls.h"

#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/core/KCRenderer.h"
#include "engine/core/KC_PARTICLE_SYSTEM.h"

namespace KEV::render {

void setWorldTransform(const KS_TRANSFORM3_AUTO* block)
{
    if (!g_renderer)
        return;
    if (block)
        g_renderer->setTransform(block->getAbsolute());
    else
        g_renderer->setTransformMatrix(matrixIdentity());
}

void submitQuads(const KCVertex* vertices, KCTexture* texture, uint32_t flags, int vertexCount,
                 const uint16_t* indices, int indexCount)
{
    if (g_renderer)
        g_renderer->drawQuads(vertices, texture, flags, vertexCount, indices, indexCount);
}

void endBatch()
{
    if (g_renderer)
        g_renderer->flush();
}

void submitPointSprites(const KS_PARTICLE* first, KCTexture* texture, uint32_t flags)
{
    if (!g_renderer)
        return;
    // The pending quad batch is flushed first so that quads submitted earlier draw before the
    // particles, even when no particle lives.
    g_renderer->flush();
    if (first)
        g_renderer->drawPointSprites(first, texture, flags);
}

} // namespace KEV::render
