#include "engine/core/TextureReferences.h"

#include "engine/core/KCRenderer.h"
#include "engine/core/KCResourceManager.h"

namespace KEV::textures {

KCTexture* defaultTexture()
{
    return g_renderer ? g_renderer->defaultTexture() : nullptr;
}

bool isDefaultTexture(const KCTexture* texture)
{
    return !texture || texture == defaultTexture();
}

float textureWidth(const KCTexture* texture)
{
    return texture ? static_cast<float>(texture->width) : 0.0f;
}

float textureHeight(const KCTexture* texture)
{
    return texture ? static_cast<float>(texture->height) : 0.0f;
}

KCTexture* acquireTexture(const std::string& name)
{
    if (!g_resourceManager)
        return nullptr;
    KCResource* resource = g_resourceManager->getByName(name);
    if (!resource)
        return nullptr;
    KCTexture* texture = g_resourceManager->loadTexture(resource);
    if (!texture || texture == defaultTexture())
        return nullptr;
    ++resource->refCount;
    return texture;
}

void addTextureReference(KCTexture* texture)
{
    if (!g_resourceManager || !texture || texture == defaultTexture())
        return;
    if (KCResource* resource = g_resourceManager->getByHandle(texture))
        ++resource->refCount;
}

void releaseTexture(KCTexture* texture)
{
    if (g_resourceManager && texture && texture != defaultTexture())
        g_resourceManager->releaseTextureByHandle(texture);
}

} // namespace KEV::textures
