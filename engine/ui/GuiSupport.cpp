/*
 * Helpers shared by widgets. Texture acquisition falls back to the default texture instead of
 * null, and release resets the pointer to that same default, so a widget's texture can always be
 * drawn. retryTexture and retryQuadTexture let a widget whose texture did not load try again
 * later. There are also quads built on a texture, alpha packed into vertex colours, mouse state
 * read from g_input, and an XML attribute test.
 */
#include "engine/ui/GuiSupport.h"

#include <cmath>
#include <map>
#include <mutex>

#include <pugixml.hpp>

#include "engine/core/Convert.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCInput.h"
#include "engine/core/KCRenderer.h"

namespace KEV::gui {

KCTexture* acquireTexture(const std::string& name)
{
    // An empty name never reaches the texture manager.
    KCTexture* texture = name.empty() ? nullptr : textures::acquireTexture(name);
    return texture ? texture : defaultTexture();
}

void releaseTexture(KCTexture*& texture)
{
    textures::releaseTexture(texture);
    // The caller's pointer becomes the default texture, so the released handle is not left behind.
    texture = defaultTexture();
}

bool retryTexture(KCTexture*& texture, const std::string& name)
{
    // Only a default texture is re-acquired, so a texture that already loaded is never acquired
    // twice.
    if (isDefaultTexture(texture))
        texture = acquireTexture(name);
    return !isDefaultTexture(texture);
}

int32_t textureKey(const KCTexture* texture)
{
    if (isDefaultTexture(texture))
        return 0;
    // Handles are numbered in the order they are first asked for; a 64-bit
    // address never fits the 32-bit key.
    static std::mutex lock;
    static std::map<const KCTexture*, int32_t> keys;
    std::lock_guard<std::mutex> guard(lock);
    // emplace never overwrites, so a texture keeps the key it first got. Keys start at 1, so the
    // third distinct texture gets 3, and 0 stays reserved for the default. The map never shrinks.
    auto [it, added] = keys.emplace(texture, static_cast<int32_t>(keys.size()) + 1);
    (void)added;
    return it->second;
}

std::unique_ptr<KCQuad> makeQuad(KCTexture* texture, KS_TRANSFORM3_AUTO* transform, float width,
                                 float height)
{
    auto quad = std::make_unique<KCQuad>();
    KCTextureRegion region;
    region.texture = texture;
    region.width = width;
    region.height = height;
    // When setTexture fails, the quad is built by hand: the given size, the full texture
    // rectangle, opaque white vertices and no texture.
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
    // Vertex 0 is the corner everything is measured from. Vertices 1 and 2 share x + width, so
    // v0.x 10 with width 32 gives 42. Vertices 2 and 3 share y + height.
    v[1].x = v[2].x = v[0].x + width;
    v[2].y = v[3].y = v[0].y + height;
}

void releaseQuadTexture(KCQuad* quad)
{
    if (!quad)
        return;
    KCTexture* texture = quad->texture;
    releaseTexture(texture);
    setQuadTexture(*quad, texture);
}

bool retryQuadTexture(KCQuad& quad, const std::string& name)
{
    if (!isDefaultTexture(quad.texture))
        return false;
    KCTexture* texture = quad.texture;
    if (!retryTexture(texture, name))
        return false;
    setQuadTexture(quad, texture);
    return true;
}

void drawQuad(const KCQuad& quad)
{
    if (!g_renderer)
        return;
    if (quad.transform)
        g_renderer->setTransform(quad.transform->getAbsolute());
    else
        g_renderer->setTransformMatrix(matrixIdentity());
    quad.submit();
}

uint8_t alphaByte(float alpha)
{
    // The negated test sends NaN as well as values at or below zero to 0. In-range values round to
    // nearest, so 0.5 gives 128.
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return static_cast<uint8_t>(alpha * 255.0f + 0.5f);
}

void setVertexAlpha(KCVertex* vertices, int count, float alpha)
{
    // Only the top byte changes; the colour bits stay as they were.
    const uint32_t a = static_cast<uint32_t>(alphaByte(alpha)) << 24;
    for (int i = 0; i < count; ++i)
        vertices[i].color = (vertices[i].color & 0x00FFFFFFu) | a;
}

bool leftWentDown()
{
    // These test the left button's key state for exactly 1 and 255. Any other value, or a missing
    // g_input, answers false.
    return g_input && g_input->keys[KCKey::LeftButton] == 1;
}

bool leftReleased()
{
    return g_input && g_input->keys[KCKey::LeftButton] == 255;
}

float mouseX()
{
    return g_input ? static_cast<float>(g_input->mouse.x) : 0.0f;
}

float mouseY()
{
    return g_input ? static_cast<float>(g_input->mouse.y) : 0.0f;
}

bool hasAttribute(const pugi::xml_node& node, const char* name)
{
    return static_cast<bool>(node.attribute(name));
}

} // namespace KEV::gui
