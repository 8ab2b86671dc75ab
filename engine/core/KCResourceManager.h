#pragma once
#include "engine/core/KCResource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The name a repository's resources are kept under.
using KCResourceMap = std::map<std::string, std::unique_ptr<KCResource>>;

// One mounted folder or zip archive below the resources folder.
class KCRepository {
public:
    std::string name;     // the mount path
    std::string password; // the manager's archive password at mount time
    KCResourceMap resources;
    uint8_t closing = 0;

    KCResource* findByName(const std::string& fileName) const;
};

// Finds and loads data files from the mounted repositories: the resources
// folder itself (the main repository) and folders or zip archives below it,
// searched in mount order. A resource is loaded once and its users count
// their references on it.
//
// Names: a file name alone is searched in every repository; a mount path, one
// blank and a file name ("data data.xml") looks in that repository only.
class KCResourceManager {
public:
    using RepositoryList = std::vector<std::unique_ptr<KCRepository>>;

    // Mount results.
    enum : int {
        MOUNT_OK = 1,
        MOUNT_EMPTY = 0,
        MOUNT_MISSING = -1,
        MOUNT_ALREADY = -110,
    };

    KCResourceManager();
    // Frees every repository and resource without unloading them.
    ~KCResourceManager();
    KCResourceManager(const KCResourceManager&) = delete;
    KCResourceManager& operator=(const KCResourceManager&) = delete;

    // "" mounts the main repository, any other path a folder or archive
    // relative to the resources folder; a null path gives -1.
    int mount(const char* path);
    int mount(const std::string& path);
    int mountMain();
    int mountFolder(const std::string& path);

    // "" unmounts the main repository, any other path that repository. A
    // repository still holding loaded resources stays, marked closing, until
    // releaseUnused finds it without any. A null path gives true.
    bool unmount(const char* path);
    bool unmount(const std::string& path);

    KCResource* getByName(const std::string& name);
    KCResource* findInAll(const std::string& fileName);
    KCRepository* findRepository(const std::string& name) const;
    // The first resource whose data is `handle` (main repository first, then
    // mount order); none for a null handle.
    KCResource* getByHandle(const void* handle) const;

    pugi::xml_document* loadXml(KCResource* resource);
    // The resource's texture; the renderer's default texture when it cannot
    // be loaded (null without a renderer).
    KCTexture* loadTexture(KCResource* resource);
    // `streamed` selects, as the sound descriptions do, a sound decoded whole
    // into one buffer when true.
    KCSoundData* loadSound(KCResource* resource, bool streamed, int bufferCount);

    // Drops one reference; true when the count fell below 1.
    bool releaseByHandle(const void* handle);
    // The same, but never for the renderer's default texture.
    bool releaseTextureByHandle(KCTexture* handle);

    // Unloads every resource nobody references and removes closing
    // repositories that no longer hold loaded resources. Returns the number
    // of resources unloaded or found unloaded.
    int releaseUnused();

    // The hook slot for resource release. A 32-bit word cannot carry a
    // handle here, so it only answers 0.
    static int32_t onReleaseHook(int32_t handle);

    void setPassword(const std::string& password) { m_password = password; }
    const std::string& password() const { return m_password; }

    const KCResourceMap& mainResources() const { return m_main; }
    const RepositoryList& repositories() const { return m_repositories; }
    int32_t releasedCount() const { return m_releasedCount; }
    KCResource* lastFound() const { return m_lastFound; }

private:
    KCResource* remember(KCResource* found);
    void destroy(KCResourceMap& map, KCResourceMap::iterator it);
    RepositoryList::iterator removeRepository(RepositoryList::iterator it);
    KCResource* findUnclosed(const KCResourceMap& map, const std::string& fileName);

    std::string m_password;
    KCResourceMap m_main;
    RepositoryList m_repositories;
    KCResource* m_lastFound = nullptr;
    int32_t m_releasedCount = 0;
};

// The one resource manager (null until engine init creates it).
extern KCResourceManager* g_resourceManager;

// Folder paths the game's data load mounts below "data/share".
extern std::vector<std::string> g_searchPaths;

// The archive password setting: the environment variable
// KEV_ARCHIVE_PASSWORD when set, else the game's built-in default. The game
// hands it to the manager with setPassword. Never written to any log.
std::string archivePasswordSetting();
