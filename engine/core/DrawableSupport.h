#pragma once
#include <cstdint>
#include <string>

#include "engine/base/KCVertex.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlValues.h"

namespace pugi {
class xml_document;
}
struct KCTexture;

namespace KEV {
struct KS_TRANSFORM3_AUTO;
struct KS_PARTICLE;

// What sprites, particles and fonts need from the renderer and the resource
// manager, in one place: every call is safe without a renderer or a manager
// (tests of other layers), where textures stay absent.
namespace drawable {

// Textures by name, counted (TextureReferences.h).
using textures::defaultTexture;
using textures::textureWidth;
using textures::textureHeight;
using textures::acquireTexture;
using textures::addTextureReference;
using textures::releaseTexture;

// The named XML document with one reference taken, or null.
pugi::xml_document* acquireXml(const std::string& name);
void releaseXml(pugi::xml_document* document);

// A flag of a description (XmlValues.h).
using ::readFlag;

// World matrix := identity, then the block's world transform (parent chain
// included); identity alone for a null block.
void setWorldTransform(const KS_TRANSFORM3_AUTO* block);
void submitQuads(const KCVertex* vertices, KCTexture* texture, uint32_t flags, int vertexCount,
                 const uint16_t* indices, int indexCount);
// Flushes the quad batch, then hands the live particles (a linked list) to
// the renderer as point sprites; nothing when none lives.
void submitPointSprites(const KS_PARTICLE* first, KCTexture* texture, uint32_t flags);

} // namespace drawable
} // namespace KEV
