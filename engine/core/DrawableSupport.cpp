/*
 * Links drawables to the global resource manager: textures and XML documents are found by name,
 * loaded through the manager and counted in their resource's refCount, then released by handle.
 * Each acquire that returns non-null adds one reference, to be matched by one release. Small
 * readers for flags and hot-spot names sit alongside.
 */
#include "engine/core/DrawableSupport.h"

#include "engine/core/KCResourceManager.h"

namespace KEV::drawable {

KCTexture* defaultTexture()
{
    return nullptr;
}

float textureWidth(const KCTexture*)
{
    return 0.0f;
}

float textureHeight(const KCTexture*)
{
    return 0.0f;
}

KCTexture* acquireTexture(const std::string& name)
{
    if (!g_resourceManager)
        return nullptr;
    KCResource* resource = g_resourceManager->getByName(name);
    if (!resource)
        return nullptr;
    KCTexture* texture = g_resourceManager->loadTexture(resource);
    // A texture equal to defaultTexture() counts as a failed load and adds no reference;
    // addTextureReference and releaseTexture skip it in the same way.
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

pugi::xml_document* acquireXml(const std::string& name)
{
    if (!g_resourceManager)
        return nullptr;
    KCResource* resource = g_resourceManager->getByName(name);
    pugi::xml_document* document = g_resourceManager->loadXml(resource);
    if (document)
        ++resource->refCount;
    return document;
}

void releaseXml(pugi::xml_document* document)
{
    if (g_resourceManager && document)
        g_resourceManager->releaseByHandle(document);
}

// Only the first character decides: "1", "true" and "Yes" are true; "0", "false", an empty text
// and null are false.
bool readFlag(const char* text)
{
    if (!text)
        return false;
    switch (text[0]) {
    case '1':
    case 't':
    case 'T':
    case 'y':
    case 'Y':
        return true;
    default:
        return false;
    }
}

int hotSpotCode(const std::string& name)
{
    // Codes run row by row from the upper left: 0 is "HS_UL", 4 is "HS_MID", 8 is "HS_DR".
    static const char* const names[9] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                         "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int i = 0; i < 9; ++i)
        if (name == names[i])
            return i;
    // An unknown name falls back to 4, the "HS_MID" code.
    return 4;
}

void setWorldTransform(const KS_TRANSFORM3_AUTO*) {}

void submitQuads(const KCVertex*, KCTexture*, uint32_t, int, const uint16_t*, int) {}

} // namespace KEV::drawable
