#pragma once
#include <cstdint>
#include <string>

struct KCTexture;

// Textures by name through the resource manager, counted per reference, for
// everything that draws (sprites, particles, fonts, widgets). Every call is
// safe without a renderer or a manager (tests of other layers), where
// textures stay absent.
namespace KEV::textures {

// The renderer's default texture, which stands for "no texture"; null
// without a renderer.
KCTexture* defaultTexture();
// True for the default texture and for null.
bool isDefaultTexture(const KCTexture* texture);
float textureWidth(const KCTexture* texture);
float textureHeight(const KCTexture* texture);

// The named texture with one reference taken, or null when it cannot be had.
KCTexture* acquireTexture(const std::string& name);
// One more reference on the resource behind a texture already held.
void addTextureReference(KCTexture* texture);
// Gives one reference back (never for the default texture).
void releaseTexture(KCTexture* texture);

// Texture slots that hold the default texture while their texture cannot be
// had (widgets draw such a slot as it is and ask again later).
//
// The named texture with one reference counted, or the default texture.
KCTexture* acquireOrDefault(const std::string& name);
// Gives the reference back (never for the default texture) and puts the
// default texture in its place.
void releaseToDefault(KCTexture*& texture);
// Acquires when the slot still holds the default texture; true when it
// holds a real texture afterwards.
bool retryTexture(KCTexture*& texture, const std::string& name);

// A stable key for grouping draws by texture: 0 for none or the default
// texture, else a number given to the texture at its first request.
int32_t textureKey(const KCTexture* texture);

} // namespace KEV::textures
