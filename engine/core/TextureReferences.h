#pragma once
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

} // namespace KEV::textures
