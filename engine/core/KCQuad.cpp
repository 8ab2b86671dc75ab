/*
 * Implements the textured rectangle. Each quad has four vertices of its own and uses the shared
 * index table. It owns its transform until it borrows one through setTransform. setTexture copies
 * a region's handle and rectangle, sizes the vertices and writes texture coordinates through
 * writeTexCoords, which setTexRect, setFrame and drawPart also use to show all or part of the
 * rectangle. The draw calls hand the transform to the global renderer, then submit passes the
 * vertices to its batch; with no renderer, nothing is drawn.
 */
#include "engine/core/KCQuad.h"

#include <algorithm>

#include "engine/base/KCMatrix.h"
#include "engine/core/KCRenderer.h"

namespace {

const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

} // namespace

KCQuad::KCQuad()
    : vertices(nullptr), vertexCount(4), indices(kQuadIndices), indexCount(6), m_storage(new KCVertex[4])
{
    // vertices points into m_storage, which the quad owns; operator= copies the contents into it
    // and never this pointer.
    vertices = m_storage.get();
    // A quad never writes through a transform it does not have.
    setTransform(nullptr);
}

KCQuad::KCQuad(KCTexture* handle, KEV::KS_TRANSFORM3_AUTO* t) : KCQuad()
{
    if (!handle)
        return;
    // The region lives on the stack only for this call; setTexture copies what it needs out of it.
    KCTextureRegion whole;
    whole.texture = handle;
    whole.width = static_cast<float>(handle->width);
    whole.height = static_cast<float>(handle->height);
    setTexture(&whole, t);
}

KCQuad::~KCQuad()
{
    if (m_ownsTransform)
        delete transform;
}

KCQuad::KCQuad(const KCQuad& other) : KCQuad()
{
    *this = other;
}

KCQuad& KCQuad::operator=(const KCQuad& other)
{
    if (this == &other)
        return *this;
    std::copy(other.vertices, other.vertices + 4, m_storage.get());
    texture = other.texture;
    flags = other.flags;
    texLeft = other.texLeft;
    texTop = other.texTop;
    texRight = other.texRight;
    texBottom = other.texBottom;
    rotated = other.rotated;
    // An owned transform is copied by value into a fresh block of this quad's own, so the two
    // quads never delete the same one; a borrowed one is shared.
    if (other.m_ownsTransform) {
        setTransform(nullptr);
        transform->copyWhole(*other.transform);
    } else {
        setTransform(other.transform);
    }
    return *this;
}

void KCQuad::setTransform(KEV::KS_TRANSFORM3_AUTO* t)
{
    // Example: setTransform(nullptr) on a quad that already owns one frees it and allocates a new
    // default block, dropping the old position and hot spot.
    if (m_ownsTransform)
        delete transform;
    if (t) {
        transform = t;
        m_ownsTransform = false;
    } else {
        transform = new KEV::KS_TRANSFORM3_AUTO();
        m_ownsTransform = true;
    }
}

int KCQuad::setTexture(const KCTextureRegion* region, KEV::KS_TRANSFORM3_AUTO* t)
{
    if (!region || !region->texture)
        return -1;
    texture = region->texture;
    rotated = region->rotated;
    setTransform(t);
    texLeft = region->left;
    texTop = region->top;
    texRight = region->right;
    texBottom = region->bottom;
    setExtent(region->width, region->height);
    setTexRect();
    for (int i = 0; i < vertexCount; ++i)
        vertices[i].color = 0xFFFFFFFFu;
    return 1;
}

int KCQuad::setTextureHandle(KCTexture* handle)
{
    if (!vertices || vertexCount == 0)
        return -1;
    texture = handle;
    // Only this bit changes; the other flags and the texture coordinates stay as they were.
    if (handle)
        flags |= kTexturedFlag;
    else
        flags &= ~kTexturedFlag;
    return 1;
}

void KCQuad::writeTexCoords(float l, float t, float r, float b)
{
    // Unrotated: 0 (l, t), 1 (r, t), 2 (r, b), 3 (l, b); a region stored
    // turned a quarter in its texture is read along the turn.
    const float u[4] = {l, r, r, l};
    const float v[4] = {t, t, b, b};
    // With rotation, vertex 0 reads (l, b) and vertex 1 reads (l, t), so the quad's top edge
    // samples the region's left column.
    const float ru[4] = {l, l, r, r};
    const float rv[4] = {b, t, t, b};
    for (int i = 0; i < 4; ++i) {
        vertices[i].u = rotated ? ru[i] : u[i];
        vertices[i].v = rotated ? rv[i] : v[i];
    }
}

void KCQuad::setTexRect()
{
    writeTexCoords(texLeft, texTop, texRight, texBottom);
}

void KCQuad::setFrame(int columns, int, int index)
{
    if (columns < 1)
        return;
    // Example: columns 4 and index 6 give column 2 and row 1; u runs from texLeft + w*2/4 to
    // texLeft + w*3/4.
    const int column = index % columns;
    const int row = index / columns;
    const float w = texRight - texLeft, h = texBottom - texTop;
    const float n = static_cast<float>(columns);
    writeTexCoords(texLeft + w * static_cast<float>(column) / n, texTop + h * static_cast<float>(row),
                   texLeft + w * static_cast<float>(column + 1) / n, texTop + h * static_cast<float>(row + 1));
}

float KCQuad::width() const
{
    // Width and height are read back from the vertex positions, so they follow the last setExtent.
    return vertices[1].x - vertices[0].x;
}

float KCQuad::height() const
{
    return vertices[3].y - vertices[0].y;
}

void KCQuad::setExtent(float w, float h)
{
    vertices[1].x = vertices[2].x = vertices[0].x + w;
    vertices[2].y = vertices[3].y = vertices[0].y + h;
}

void KCQuad::setHotSpot(int code, float dx, float dy)
{
    // Example: code 4 on a 100 x 50 quad gives (50 + dx, 25 + dy), the centre.
    transform->hotspot[0] = static_cast<float>(code % 3) * width() / 2.0f + dx;
    transform->hotspot[1] = static_cast<float>(code / 3) * height() / 2.0f + dy;
}

void KCQuad::submit() const
{
    if (g_renderer)
        g_renderer->drawQuads(vertices, texture, flags, vertexCount, indices, indexCount);
}

void KCQuad::drawAt(float x, float y, float rotation, float scaleX, float scaleY)
{
    KEV::KS_TRANSFORM3_AUTO& t = *transform;
    const float savedX = t.position[0], savedY = t.position[1];
    float savedRotation[3], savedScale[2];
    std::copy(t.rotation, t.rotation + 3, savedRotation);
    std::copy(t.scale, t.scale + 2, savedScale);

    t.position[0] = x;
    t.position[1] = y;
    t.position[2] = 0.0f;
    t.rotation[0] = 0.0f;
    t.rotation[1] = 0.0f;
    t.rotation[2] = rotation;
    t.scale[0] = scaleX;
    // Example: drawAt(x, y, 0, 2, 0) scales both axes by 2.
    t.scale[1] = scaleY != 0.0f ? scaleY : scaleX;
    t.scale[2] = 1.0f;
    if (g_renderer)
        g_renderer->setTransform(t);
    submit();

    t.position[0] = savedX;
    t.position[1] = savedY;
    t.position[2] = 0.0f;
    std::copy(savedRotation, savedRotation + 3, t.rotation);
    t.scale[0] = savedScale[0];
    t.scale[1] = savedScale[1];
    t.scale[2] = 1.0f;
}

void KCQuad::drawPart(float left, float top, float right, float bottom, float w, float h, float x, float y)
{
    // Unlike drawAt, the position, texture coordinates, size and zero hot spot written here stay
    // in the quad afterwards; setTexRect and setExtent are needed to show the whole rectangle
    // again.
    transform->position[0] = x;
    transform->position[1] = y;
    const float rw = texRight - texLeft, rh = texBottom - texTop;
    writeTexCoords(texLeft + rw * left, texTop + rh * top, texLeft + rw * right, texTop + rh * bottom);
    setExtent(w, h);
    setHotSpot(0, 0.0f, 0.0f);
    // getAbsolute includes the parent chain, while drawAt passes the transform on its own.
    if (g_renderer)
        g_renderer->setTransform(transform->getAbsolute());
    submit();
}
