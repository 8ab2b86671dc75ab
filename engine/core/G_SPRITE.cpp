/*
 * Builds sprites on top of KC_MESH: a four-vertex quad whose vertex pointer aims at the mesh's own
 * storage, a shared index table, the default texture and a transform the sprite owns or borrows.
 * Copies clone an owned transform but share a borrowed one, and take their own reference on the
 * source's texture. load fills name, anchor, position, size, colour and texture coordinates from
 * XML children without touching the texture. acquireTexture and releaseTexture move a counted
 * reference through the textures module, with the default texture meaning none is held.
 * loadSpriteFile builds or renames a sprite from a sprite file.
 */
#include "engine/core/G_SPRITE.h"

#include <cmath>
#include <pugixml.hpp>

#include "engine/core/TextSplit.h"
#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/RenderCalls.h"
#include "engine/base/KCVertex.h"
#include "engine/base/KCInput.h"

namespace KEV {

const uint16_t* KC_MESH::sharedIndices()
{
    // Two triangles, 0-1-2 and 0-2-3, cover the quad whose vertices run top-left, top-right,
    // bottom-right, bottom-left as setVertexExtent places them; the table is static, so every mesh
    // points at the same one.
    static const uint16_t table[6] = {0, 1, 2, 0, 2, 3};
    return table;
}

G_SPRITE::G_SPRITE()
{
    initMesh();
}

G_SPRITE::G_SPRITE(const std::string& textureName)
    : m_textureName(textureName)
{
    initMesh();
}

G_SPRITE::G_SPRITE(const pugi::xml_node& node)
{
    initMesh();
    // Called from a constructor, this runs G_SPRITE::load even when a derived object is being
    // built.
    load(node);
}

G_SPRITE::G_SPRITE(const G_SPRITE& other)
    : KC_MESH()
{
    initMesh();
    // initMesh just made a fresh owned transform; it is dropped so copyFrom can clone or share the
    // source's one instead.
    freeTransform();
    copyFrom(other);
}

G_SPRITE& G_SPRITE::operator=(const G_SPRITE& other)
{
    // Without this check the texture reference and transform would be released before being copied
    // from themselves.
    if (this == &other)
        return *this;
    // The old reference goes back first, since copyFrom takes a new one on the source's texture.
    releaseTexture();
    freeTransform();
    copyFrom(other);
    return *this;
}

G_SPRITE::~G_SPRITE()
{
    // Not the virtual one: a derived part is already gone here.
    G_SPRITE::releaseTexture();
    freeTransform();
}

void G_SPRITE::initMesh()
{
    vertices = vertexStorage;
    vertexCount = 4;
    indices = sharedIndices();
    indexCount = 6;
    flags = 0x2432;
    texture = textures::defaultTexture();
    transform = new KS_TRANSFORM3_AUTO();
    ownsTransform = true;
    // Width and height are still -1 here, the marker applyTexture reads as having no size yet.
    buildVertices();
}

void G_SPRITE::buildVertices()
{
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        vertexStorage[i] = KCVertex();
        vertexStorage[i].color = 0xFFFFFFFFu;
        vertexStorage[i].u = uv[i][0];
        vertexStorage[i].v = uv[i][1];
    }
    setVertexExtent(width, height);
}

void G_SPRITE::freeTransform()
{
    // A borrowed transform belongs to another object, so only the pointer is dropped.
    if (ownsTransform)
        delete transform;
    transform = nullptr;
    ownsTransform = false;
}

void G_SPRITE::copyFrom(const G_SPRITE& other)
{
    flags = other.flags;
    m_textureName = other.m_textureName;
    width = other.width;
    height = other.height;
    hotSpot = other.hotSpot;
    // An owned transform is cloned so the two sprites move apart; a borrowed one is shared, so
    // both hang under the same parent.
    if (other.ownsTransform) {
        transform = new KS_TRANSFORM3_AUTO(*other.transform);
        ownsTransform = true;
    } else {
        transform = other.transform;
        ownsTransform = false;
    }
    // The copy starts opaque white over the whole texture; the source's colour and TEXEL
    // coordinates are not carried over.
    buildVertices();
    texture = textures::defaultTexture();
    // Each holder keeps its own reference, so each sprite's release balances one acquire; the
    // default texture is never counted.
    if (other.holdsTexture()) {
        textures::addTextureReference(other.texture);
        texture = other.texture;
    }
}

bool G_SPRITE::holdsTexture() const
{
    return texture != nullptr && texture != textures::defaultTexture();
}

void G_SPRITE::setVertexExtent(float w, float h)
{
    vertexStorage[0].x = 0.0f;
    vertexStorage[0].y = 0.0f;
    vertexStorage[1].x = w;
    vertexStorage[1].y = 0.0f;
    vertexStorage[2].x = w;
    vertexStorage[2].y = h;
    vertexStorage[3].x = 0.0f;
    vertexStorage[3].y = h;
    for (auto& v : vertexStorage)
        v.z = 0.0f;
}

void G_SPRITE::setSize(float w, float h)
{
    width = w;
    height = h;
    setVertexExtent(w, h);
    applyHotSpot();
}

void G_SPRITE::setHotSpotCode(unsigned code)
{
    hotSpot = code;
    applyHotSpot();
}

void G_SPRITE::applyHotSpot()
{
    // Codes 9 and up leave the hotspot as a TRANSFORM text or other code set it.
    if (hotSpot >= 9 || !transform)
        return;
    // Code 4 on a 100 by 60 sprite gives 4 % 3 = 1 and 4 / 3 = 1, so the hotspot is (50, 30), the
    // centre; code 0 is the top-left corner and 8 is (100, 60), the bottom-right.
    transform->hotspot[0] = static_cast<float>(hotSpot % 3) * width * 0.5f;
    transform->hotspot[1] = static_cast<float>(hotSpot / 3) * height * 0.5f;
}

void G_SPRITE::setColor(uint32_t argb)
{
    for (auto& v : vertexStorage)
        v.color = argb;
}

void G_SPRITE::setTransform(KS_TRANSFORM3_AUTO* borrowed)
{
    // Passing the sprite's current transform returns here, so an owned one is not deleted while
    // still in use.
    if (borrowed == transform)
        return;
    freeTransform();
    if (borrowed) {
        transform = borrowed;
        ownsTransform = false;
    } else {
        transform = new KS_TRANSFORM3_AUTO();
        ownsTransform = true;
    }
}

bool G_SPRITE::load(const pugi::xml_node& node)
{
    if (!node)
        return false;
    // A FILE child wins over the TEXTURE attribute; with neither, the name becomes empty.
    if (pugi::xml_node file = node.child("FILE"))
        m_textureName = file.text().get();
    else
        m_textureName = node.attribute("TEXTURE").value();

    if (pugi::xml_node hs = node.child("HOT_SPOT")) {
        hotSpot = static_cast<unsigned>(parseHotSpot(hs.text().get()));
        applyHotSpot();
    }
    if (pugi::xml_node pos = node.child("POS")) {
        // The position is seeded with its current value before the text is parsed into it.
        KS_VECTOR2 p{transform->position[0], transform->position[1]};
        parseVector2(pos.text().get(), p);
        transform->position[0] = p.x;
        transform->position[1] = p.y;
        transform->position[2] = 0.0f;
    }
    if (pugi::xml_node tr = node.child("TRANSFORM"))
        parseTransform(tr.text().get(), *transform);
    // SIZE comes after HOT_SPOT, and setSize anchors again with the new size, so the hotspot
    // always matches the final size.
    if (pugi::xml_node size = node.child("SIZE")) {
        KS_VECTOR2 s{width, height};
        parseVector2(size.text().get(), s);
        setSize(s.x, s.y);
    }
    if (pugi::xml_node color = node.child("COLOR")) {
        // The parse starts from vertex 0's colour, then all four vertices take the result.
        uint32_t c = vertexStorage[0].color;
        parseColorARGB(color.text().get(), c);
        setColor(c);
    }
    if (pugi::xml_node texel = node.child("TEXEL")) {
        // Four numbers left, top, right, bottom; a short text changes nothing.
        std::vector<std::string> parts = splitString(texel.text().get(), ' ');
        if (parts.size() >= 4) {
            float l = parseFloatPart(parts[0]), t = parseFloatPart(parts[1]);
            float r = parseFloatPart(parts[2]), b = parseFloatPart(parts[3]);
            const float uv[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
            for (int i = 0; i < 4; ++i) {
                vertexStorage[i].u = uv[i][0];
                vertexStorage[i].v = uv[i][1];
            }
        }
    }
    // True even when no child matched; only a null node fails.
    return true;
}

void G_SPRITE::setTextureName(const std::string& name)
{
    // A held texture is swapped at once; otherwise only the name changes and the next
    // acquireTexture picks it up.
    if (holdsTexture()) {
        releaseTexture();
        m_textureName = name;
        acquireTexture();
    } else {
        m_textureName = name;
    }
}

void G_SPRITE::acquireTexture()
{
    // Only a sprite holding nothing takes a reference, so calling this twice does not count twice.
    if (!holdsTexture() && !m_textureName.empty()) {
        if (KCTexture* t = textures::acquireTexture(m_textureName))
            texture = t;
    }
    // Runs even when nothing was acquired, so the hotspot is anchored again either way.
    applyTexture(texture);
}

void G_SPRITE::releaseTexture()
{
    if (holdsTexture())
        textures::releaseTexture(texture);
    texture = textures::defaultTexture();
}

void G_SPRITE::applyTexture(KCTexture* handle)
{
    texture = handle;
    // A -1 in either dimension takes both from the texture: a 256 by 128 texture gives a 256 by
    // 128 rectangle; a size already set is kept.
    if (handle && handle != textures::defaultTexture() && (width == -1.0f || height == -1.0f)) {
        width = textures::textureWidth(handle);
        height = textures::textureHeight(handle);
        setVertexExtent(width, height);
    }
    applyHotSpot();
}

void G_SPRITE::draw()
{
    if (transform)
        render::setWorldTransform(transform);
    render::submitQuads(vertices, texture, flags, vertexCount, indices, indexCount);
}

bool G_SPRITE::hitTest(float x, float y) const
{
    if (!transform)
        return false;
    // Only the absolute position and hotspot are used: position (100, 50), hotspot (20, 10) and
    // size 40 by 20 accept x from 80 to 120 and y from 40 to 60.
    KS_TRANSFORM3_AUTO w = transform->getAbsolute();
    float left = w.position[0] - w.hotspot[0];
    float top = w.position[1] - w.hotspot[1];
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

bool G_SPRITE::hitTest() const
{
    if (!g_input)
        return false;
    return hitTest(input::mouseX(), input::mouseY());
}

void G_SPRITE::fitTexCoords()
{
    float tw = textures::textureWidth(texture);
    float th = textures::textureHeight(texture);
    // A texture without a pixel size leaves the coordinates as they are.
    if (tw <= 0.0f || th <= 0.0f)
        return;
    // The extent is truncated to whole pixels: a 100.7-wide quad on a 64-wide texture gets a right
    // u of 100 / 64 = 1.5625.
    float w = std::trunc(vertexStorage[1].x - vertexStorage[0].x);
    float h = std::trunc(vertexStorage[3].y - vertexStorage[0].y);
    const float uv[4][2] = {{0, 0}, {w / tw, 0}, {w / tw, h / th}, {0, h / th}};
    for (int i = 0; i < 4; ++i) {
        vertexStorage[i].u = uv[i][0];
        vertexStorage[i].v = uv[i][1];
    }
}

} // namespace KEV

bool loadSpriteFile(const std::string& resourceName, std::unique_ptr<KEV::G_SPRITE>& sprite)
{
    pugi::xml_document* doc = KEV::xml::acquireXml(resourceName);
    if (!doc)
        return false;
    pugi::xml_node file = doc->document_element().child("file");
    bool ok = static_cast<bool>(file);
    if (ok) {
        std::string name = file.text().get();
        if (sprite)
            sprite->setTextureName(name);
        else
            sprite = std::make_unique<KEV::G_SPRITE>(name);
        // Code 0 anchors the top-left corner, whether the sprite was made or renamed.
        sprite->setHotSpotCode(0);
    }
    // The document goes back on both the success and the missing-child paths.
    KEV::xml::releaseXml(doc);
    return ok;
}
