/*
 * Makes, resizes, retextures and draws widget quads. releaseQuadTexture gives a quad's texture
 * reference back, and retryQuadTexture then looks the name up again, but only while the default
 * texture shows.
 */
#include "engine/ui/WidgetQuads.h"

#include "engine/core/KCRenderer.h"
#include "engine/core/RenderCalls.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/VertexColors.h"

namespace KEV::gui {

std::unique_ptr<KCQuad> makeQuad(KCTexture* texture, KS_TRANSFORM3_AUTO* transform, float width,
                                 float height)
{
    auto quad = std::make_unique<KCQuad>();
    KCTextureRegion region;
    region.texture = texture;
    region.width = width;
    region.height = height;
    // A negative result means the region was not taken, so the quad is built by hand: transform,
    // size, whole-texture rectangle, opaque white, no texture handle.
    if (quad->setTexture(&region, transform) < 0) {
        quad->setTransform(transform);
        setQuadExtent(*quad, width, height);
        quad->setTexRect();
        setVertexColor(quad->vertices, quad->vertexCount, 0xFFFFFFFFu);
        quad->setTextureHandle(nullptr);
    }
    return quad;
}

void setQuadTexture(KCQuad& quad, KCTexture* texture)
{
    quad.setTextureHandle(texture);
}

void setQuadExtent(KCQuad& quad, float width, float height)
{
    KCVertex* v = quad.vertices;
    // Vertex 0 stays the anchor: with it at (10, 20), width 30 and height 5, vertices 1 and 2 get
    // x 40 and vertices 2 and 3 get y 25.
    v[1].x = v[2].x = v[0].x + width;
    v[2].y = v[3].y = v[0].y + height;
}

void releaseQuadTexture(KCQuad* quad)
{
    if (!quad)
        return;
    KCTexture* texture = quad->texture;
    textures::releaseToDefault(texture);
    setQuadTexture(*quad, texture);
}

bool retryQuadTexture(KCQuad& quad, const std::string& name)
{
    if (!textures::isDefaultTexture(quad.texture))
        return false;
    KCTexture* texture = quad.texture;
    if (!textures::retryTexture(texture, name))
        return false;
    setQuadTexture(quad, texture);
    return true;
}

void drawQuad(const KCQuad& quad)
{
    if (!g_renderer)
        return;
    render::setWorldTransform(quad.transform);
    quad.submit();
}

} // namespace KEV::gui
