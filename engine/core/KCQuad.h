#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/base/KCTexture.h"
#include "engine/base/KCVertex.h"

// The engine's smallest drawable: one textured rectangle of four vertices
// (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, local positions
// from (0, 0) to (width, height)), drawn as the triangles (0, 1, 2) and
// (0, 2, 3) through the renderer's quad batch.
class KCQuad {
public:
    static constexpr uint32_t kDefaultFlags = 0x2432;
    static constexpr uint32_t kTexturedFlag = 0x400;

    // The vertex set: colour animators and setVertexColor write through it.
    KCVertex* vertices = nullptr;
    int vertexCount = 0;
    // The shared index table 0, 1, 2, 0, 2, 3.
    const uint16_t* indices = nullptr;
    int indexCount = 0;
    KCTexture* texture = nullptr;
    uint32_t flags = kDefaultFlags;
    KEV::KS_TRANSFORM3_AUTO* transform = nullptr;
    // Texture rectangle (0..1 of the texture).
    float texLeft = 0.0f, texTop = 0.0f, texRight = 1.0f, texBottom = 1.0f;
    // The region is stored turned by a quarter turn in its texture.
    bool rotated = false;

    // Four zeroed vertices (colour 0: invisible until a texture is set) and a
    // transform block of its own.
    KCQuad();
    // As the default, then setTexture with the whole texture at its size.
    KCQuad(KCTexture* texture, KEV::KS_TRANSFORM3_AUTO* transform);
    ~KCQuad();
    // A copy has its own vertices; an owned transform is copied, a borrowed
    // one stays borrowed.
    KCQuad(const KCQuad& other);
    KCQuad& operator=(const KCQuad& other);

    bool ownsTransform() const { return m_ownsTransform; }

    // -1 when the region or its handle is missing; else takes the region
    // (handle, rotation, rectangle, size), the transform (setTransform), and
    // turns every vertex opaque white; 1.
    int setTexture(const KCTextureRegion* region, KEV::KS_TRANSFORM3_AUTO* transform);
    // Frees an owned transform; borrows a given one, or makes its own for null.
    void setTransform(KEV::KS_TRANSFORM3_AUTO* transform);
    // Null draws untextured (flag 0x400 cleared); else textured. -1 when the
    // quad has no vertices, else 1.
    int setTextureHandle(KCTexture* handle);
    // Rewrites the texture coordinates from the rectangle.
    void setTexRect();
    // Shows frame `index` of a one-row strip of `columns` frames inside the
    // rectangle. `rows` is not used. Nothing happens for columns < 1.
    void setFrame(int columns, int rows, int index);
    // Hot spot := (column x width / 2 + dx, row x height / 2 + dy) for the
    // code 0..8 (column = code mod 3, row = code div 3; parseHotSpot in
    // ValueParsers.h reads a code from its name).
    void setHotSpot(int code, float dx, float dy);

    float width() const;
    float height() const;

    // Draws once at (x, y), turned and scaled (scale y 0 means scale x),
    // leaving the quad's transform as it was (position z 0, scale z 1.0).
    void drawAt(float x, float y, float rotation, float scaleX, float scaleY);
    // Draws the part [left, right] x [top, bottom] (fractions of the
    // rectangle) at width x height with its top-left corner at (x, y),
    // under the transform's parent chain.
    void drawPart(float left, float top, float right, float bottom, float width, float height, float x, float y);
    // Submits the quad as it stands to the renderer's batch.
    void submit() const;

private:
    void writeTexCoords(float l, float t, float r, float b);
    void setExtent(float width, float height);

    std::unique_ptr<KCVertex[]> m_storage;
    bool m_ownsTransform = false;
};
