#pragma once
// The quads the widgets draw their pictures with. Every call is safe without
// a renderer or a resource manager (tests of the widget logic), where the
// quads show the default texture.
#include <memory>
#include <string>

#include "engine/core/KCQuad.h"

struct KCTexture;

namespace KEV {
struct KS_TRANSFORM3_AUTO;

namespace gui {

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

} // namespace gui
} // namespace KEV
