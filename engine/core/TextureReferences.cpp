/*
 * Hands out textures by name through the global resource manager and keeps each resource's
 * refCount in step. acquireTexture and addTextureReference raise the count, and releaseTexture
 * hands it back through the manager. The default texture is never counted in either direction. The
 * slot helpers build on these so that a slot holds either a counted texture or the default one,
 * and releaseToDefault and retryTexture move it between the two.
 */
#include "engine/core/TextureReferences.h"

#include "engine/core/KCRenderer.h"
#include "engine/core/KCResourceManager.h"

#include <map>
#include <mutex>

namespace KEV::textures {

KCTexture* defaultTexture()
{
    // Without a renderer this is null, which is why isDefaultTexture treats null and the default
    // texture alike.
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
    // A load that falls back to the default texture counts as failure, so a caller never holds an
    // uncounted default as if it were a real texture.
    if (!texture || texture == defaultTexture())
        return nullptr;
    // The count is raised only after the load succeeded, so a failed lookup or load leaves the
    // resource unchanged.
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

KCTexture* acquireOrDefault(const std::string& name)
{
    KCTexture* texture = name.empty() ? nullptr : acquireTexture(name);
    return texture ? texture : defaultTexture();
}

void releaseToDefault(KCTexture*& texture)
{
    // The release has to come first: after the assignment the old pointer is gone, and its
    // reference could no longer be given back.
    releaseTexture(texture);
    texture = defaultTexture();
}

bool retryTexture(KCTexture*& texture, const std::string& name)
{
    // A slot that already holds a real texture is left as it is, so repeated calls never take a
    // second reference.
    if (isDefaultTexture(texture))
        texture = acquireOrDefault(name);
    return !isDefaultTexture(texture);
}

int32_t textureKey(const KCTexture* texture)
{
    if (isDefaultTexture(texture))
        return 0;
    // Handles are numbered in the order they are first asked for; a 64-bit
    // address never fits the 32-bit key.
    static std::mutex lock;
    static std::map<const KCTexture*, int32_t> keys;
    std::lock_guard<std::mutex> guard(lock);
    // emplace keeps an existing entry, so a texture always gets back its first number; a new one
    // gets the map size plus one, so the third distinct texture gets 3 and 0 stays free for none.
    auto [it, added] = keys.emplace(texture, static_cast<int32_t>(keys.size()) + 1);
    (void)added;
    return it->second;
}

} // namespace KEV::textures
