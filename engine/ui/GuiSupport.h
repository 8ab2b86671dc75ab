#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/KCQuad.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlValues.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

namespace pugi {
class xml_node;
}
struct KCTexture;
struct KCVertex;

// What the widgets share for textures, quads, alpha and input. Every call is
// safe without a renderer, a resource manager or an input state (tests of
// the widget logic), where textures stay absent.
namespace KEV::gui {

// The default texture, sizes (TextureReferences.h).
using textures::defaultTexture;
using textures::isDefaultTexture;
using textures::textureWidth;
using textures::textureHeight;
// The named texture with one reference counted, or the default texture.
KCTexture* acquireTexture(const std::string& name);
// Gives the reference back (never for the default texture) and puts the
// default texture in its place.
void releaseTexture(KCTexture*& texture);
// Acquires when the slot still holds the default texture; true when it
// holds a real texture afterwards.
bool retryTexture(KCTexture*& texture, const std::string& name);

// A stable key for grouping draws by texture: 0 for none or the default
// texture, else a number given to the texture at its first request.
int32_t textureKey(const KCTexture* texture);

// A quad of the given size over a borrowed transform, showing the whole
// texture, opaque white (untextured when there is no texture at all).
std::unique_ptr<KCQuad> makeQuad(KCTexture* texture, KS_TRANSFORM3_AUTO* transform, float width,
                                 float height);
// Gives a quad a texture handle (textured flag follows).
void setQuadTexture(KCQuad& quad, KCTexture* texture);
// Moves the right vertices to left + width and the lower ones to top + height.
void setQuadExtent(KCQuad& quad, float width, float height);
// Gives the quad's texture reference back and shows the default texture
// (nothing for a missing quad).
void releaseQuadTexture(KCQuad* quad);
// While the quad shows the default texture, looks the name up again; true
// when the quad got its texture by this call.
bool retryQuadTexture(KCQuad& quad, const std::string& name);
// World matrix from the quad's transform chain, then the quad's submission.
void drawQuad(const KCQuad& quad);

// 255 at or above 1, 0 at or below 0 (and for NaN), else trunc(a x 255 + 0.5).
uint8_t alphaByte(float alpha);
// Writes the alpha byte into every vertex colour.
void setVertexAlpha(KCVertex* vertices, int count, float alpha);

// Left button (virtual key 1) counters of the input state.
bool leftWentDown();
bool leftReleased();
// The input state's mouse position (0, 0 without one).
float mouseX();
float mouseY();

// Layout attributes and child texts (flags and numbers: XmlValues.h).
bool hasAttribute(const pugi::xml_node& node, const char* name);
using ::readFlag;
using ::readInt;

} // namespace KEV::gui
