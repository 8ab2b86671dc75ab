#pragma once
#include <cstdint>
#include <string>

#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/base/KCVertex.h"

namespace pugi {
class xml_node;
}
struct KCTexture;

namespace KEV {

// The four-vertex textured rectangle under every sprite. The vertex set
// (pointer and count) is what colour animators write through; it points into
// the mesh's own storage.
struct KC_MESH {
    KCVertex* vertices = nullptr;
    int vertexCount = 4;
    const uint16_t* indices = nullptr;
    int indexCount = 6;
    KCTexture* texture = nullptr;
    uint32_t flags = 0x2432;
    KS_TRANSFORM3_AUTO* transform = nullptr;
    KCVertex vertexStorage[4];

    // The index table shared by every mesh: 0, 1, 2, 0, 2, 3.
    static const uint16_t* sharedIndices();
};

// A textured rectangle described in XML, placed by its own transform (which
// may hang under a parent), anchored at a hot spot and holding its texture by
// resource name. No texture is taken until acquireTexture.
class G_SPRITE : public KC_MESH {
public:
    G_SPRITE();
    explicit G_SPRITE(const std::string& textureName);
    explicit G_SPRITE(const pugi::xml_node& node);
    G_SPRITE(const G_SPRITE& other);
    G_SPRITE& operator=(const G_SPRITE& other);
    virtual ~G_SPRITE();

    // Reads FILE/TEXTURE, HOT_SPOT, POS, TRANSFORM, SIZE, COLOR and TEXEL.
    // False only for a null node.
    virtual bool load(const pugi::xml_node& node);
    // Takes a reference on the named texture when the sprite holds none yet;
    // a texture that cannot be had leaves the default texture in place.
    virtual void acquireTexture();
    // Gives the reference back and holds the default texture again.
    virtual void releaseTexture();

    void setTextureName(const std::string& name);
    const std::string& textureName() const { return m_textureName; }

    // Submits the rectangle under the world transform of its transform chain.
    void draw();
    // The point (game pixels) lies in the rectangle, right and bottom edges
    // included; scale and rotation are not considered.
    bool hitTest(float x, float y) const;
    // The same against the mouse position of the input state.
    bool hitTest() const;
    // Texture coordinates covering the whole-pixel extent of the rectangle.
    void fitTexCoords();

    // Size in game pixels; the vertices follow and the hot spot is set again.
    void setSize(float width, float height);
    // Codes 0..8 anchor the rectangle; 9 or more switches automatic anchoring off.
    void setHotSpotCode(unsigned code);
    void applyHotSpot();
    void setColor(uint32_t argb);
    // Puts the texture handle in place: takes its pixel size when the sprite
    // has none yet, then anchors the hot spot.
    void applyTexture(KCTexture* texture);
    // Makes the sprite hang under another transform; null makes it own a
    // fresh block again.
    void setTransform(KS_TRANSFORM3_AUTO* borrowed);
    bool holdsTexture() const;

    float width = -1.0f;
    float height = -1.0f;
    unsigned hotSpot = 4;
    bool ownsTransform = true;

protected:
    void setVertexExtent(float w, float h);
    // The rectangle of the current size, opaque white, the whole texture.
    void buildVertices();

private:
    void initMesh();
    void copyFrom(const G_SPRITE& other);
    void freeTransform();

    std::string m_textureName;
};

} // namespace KEV

#include <memory>

// Builds the holder's sprite from a sprite file (a root with a child "file"
// naming the texture), anchored top-left; an existing sprite is given the
// texture name instead. False when the file or its "file" child is missing.
bool loadSpriteFile(const std::string& resourceName, std::unique_ptr<KEV::G_SPRITE>& sprite);
