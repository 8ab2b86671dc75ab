/*
 * Switches the mounted language folder and loads that language's strings document through the
 * resource manager. getStrings remounts only when the wanted language differs from the current
 * one, then loads strings.xml once and keeps it until unload releases it and unmounts the folder.
 */
#include "engine/core/KCLanguage.h"

#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"

#include <filesystem>

pugi::xml_document* KCLanguage::getStrings(const std::string& language)
{
    const std::string wanted = language.empty() ? defaultLanguage : language;
    if (currentLanguage != wanted) {
        unload();
        mount(wanted);
    }
    if (!m_document && g_resourceManager) {
        // By bare name, so every repository is searched in mount order.
        KCResource* strings = g_resourceManager->findInAll("strings.xml");
        if (pugi::xml_document* document = g_resourceManager->loadXml(strings)) {
            ++strings->refCount;
            m_document = document;
        }
    }
    return m_document;
}

void KCLanguage::mount(const std::string& language)
{
    // Each step is tried only when the one before found no folder; if none exists, currentLanguage
    // stays empty, so the next getStrings tries mounting again.
    if (!tryMount(language) && !tryMount(defaultLanguage))
        tryMount(fallbackLanguage);
}

bool KCLanguage::tryMount(const std::string& language)
{
    const std::string path = folderPath(language);
    std::error_code ec;
    if (!g_resourceManager || !std::filesystem::exists(filePaths().resourcesFolder + path, ec))
        return false;
    g_resourceManager->mount(path);
    currentLanguage = language;
    return true;
}

std::string KCLanguage::folderPath(const std::string& language) const
{
    return basePath + language;
}

void KCLanguage::unload()
{
    // An empty currentLanguage means nothing was mounted here.
    if (currentLanguage.empty() || !g_resourceManager)
        return;
    g_resourceManager->releaseByHandle(m_document);
    g_resourceManager->releaseUnused();
    g_resourceManager->unmount(folderPath(currentLanguage));
    currentLanguage.clear();
    m_document = nullptr;
}
