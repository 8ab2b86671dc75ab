/*
 * Sets a level's default properties and mounts its tutorial folder only when the folder holds
 * files. unload unmounts that folder again, and emptyLevel is one shared default level.
 */
#include "engine/kit/KCLevel.h"

#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"

KCLevel::KCLevel()
{
    setDefaults();
}

KCLevel::KCLevel(const pugi::xml_node& element, int32_t itemIndex, const KCLocalization* table)
    : KCPagesItem(element, itemIndex, table)
{
    setDefaults();
}

void KCLevel::setDefaults()
{
    properties.setString("name", "empty");
    properties.setString("path", "");
    properties.setBool("is_open", false);
    properties.setUInt("score", 0);
    properties.setUInt("stars", 0);
    properties.setInt("number", 0);
    properties.setFloat("time", 9999.0f);
    properties.setUInt("play_count", 0);
}

void KCLevel::unload()
{
    if (!tutorialFolder.empty() && g_resourceManager)
        g_resourceManager->unmount(tutorialFolder);
}

void KCLevel::scanTutorialFolder(const std::string& folder)
{
    const std::vector<std::string> files = listFolder(folder);
    for (const std::string& file : files)
        tutorialFiles.push_back(folder + " " + file);
    // tutorialFolder stays empty when nothing is listed, so unload then unmounts nothing.
    if (files.empty())
        return;
    if (g_resourceManager)
        g_resourceManager->mount(folder);
    tutorialFolder = folder;
}

KCLevel& emptyLevel()
{
    // Function-local static: every failed lookup gets this same object, so a caller's changes to
    // its properties are seen by all later ones.
    static KCLevel level;
    return level;
}
