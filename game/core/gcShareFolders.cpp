/*
 * Collects every entry found at any depth below "data/share" into repositories, and mounts or
 * unmounts each one through the global resource manager when that manager exists.
 */
#include "game/core/gcShareFolders.h"

#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"

#include <vector>

void gcShareFolders::scan(const std::string& folder)
{
    initPathsOnce();
    const std::string full = filePaths().resourcesFolder + folder;
    std::vector<std::string> entries;
    scanFolderEntries(full, entries, SCAN_FILES, "*");
    scanFolderEntries(full, entries, SCAN_FOLDERS, "*");
    for (std::string& entry : entries) {
        entry = folder + "/" + entry;
        // Recursing before the insert below puts everything found inside an entry ahead of the
        // entry itself on the list.
        scan(entry);
    }
    repositories.insert(repositories.end(), entries.begin(), entries.end());
}

void gcShareFolders::mount()
{
    scan("data/share");
    if (!g_resourceManager)
        return;
    for (const std::string& path : repositories)
        g_resourceManager->mount(path);
}

void gcShareFolders::unmount()
{
    if (!g_resourceManager)
        return;
    for (const std::string& path : repositories)
        g_resourceManager->unmount(path);
}
