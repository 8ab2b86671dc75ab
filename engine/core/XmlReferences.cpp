/*
 * Hands out XML documents by name from the global resource manager, taking one reference on
 * success. requireXml turns a failure into the load-error box, and releaseXml gives the reference
 * back through the manager.
 */
#include "engine/core/XmlReferences.h"

#include "engine/core/KCResourceManager.h"
#include "engine/core/LoadError.h"

namespace KEV::xml {

pugi::xml_document* acquireXml(const std::string& name)
{
    if (!g_resourceManager)
        return nullptr;
    KCResource* resource = g_resourceManager->getByName(name);
    pugi::xml_document* document = g_resourceManager->loadXml(resource);
    // The count rises only when a document came back.
    if (document)
        ++resource->refCount;
    return document;
}

pugi::xml_document* requireXml(const std::string& name, const std::string& errorName)
{
    pugi::xml_document* document = acquireXml(name);
    if (!document)
        showLoadError(errorName);
    return document;
}

void releaseXml(pugi::xml_document* document)
{
    if (g_resourceManager && document)
        g_resourceManager->releaseByHandle(document);
}

} // namespace KEV::xml
