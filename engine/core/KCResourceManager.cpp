/*
 * Keeps the main repository (files in the resources folder) and mounted repositories (subfolders
 * or zip archives), each a map from file name to KCResource, and loads resources on demand as XML,
 * textures or sounds. Name lookups skip anything marked closing. unmount marks entries closing but
 * erases only what holds nothing loaded; releaseUnused later unloads unheld data and removes what
 * closing left behind. Every resource erase goes through destroy, which clears the last-found
 * cache that remember sets on each lookup. The loaders read bytes with loadFileData, convert them,
 * then free the raw copy.
 */
#include "engine/core/KCResourceManager.h"

#include "engine/core/KCFileLayer.h"
#include "engine/core/KCRenderer.h"
#include "engine/base/KCSoundBank.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

KCResourceManager* g_resourceManager = nullptr;
std::vector<std::string> g_searchPaths;

namespace {

// Splits at every blank: a leading blank gives an empty first part, a
// trailing one no empty last part.
std::vector<std::string> splitAtBlanks(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // For "pack a.png" the loop yields "pack" and "a.png". For "a  b", the second blank is found
    // right at start, giving "a", "" and "b", three parts that getByName rejects.
    while (start < text.size()) {
        size_t blank = text.find(' ', start);
        if (blank == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    return parts;
}

// True when any resource in the map still holds loaded data; a repository is removed only when
// this is false.
bool holdsLoaded(const KCResourceMap& map)
{
    return std::any_of(map.begin(), map.end(), [](const auto& entry) { return entry.second->loaded != 0; });
}

} // namespace

std::string archivePasswordSetting()
{
    // A non-empty KEV_ARCHIVE_PASSWORD environment variable overrides the built-in value.
    const char* value = std::getenv("KEV_ARCHIVE_PASSWORD");
    if (value && *value)
        return value;
    return "QxquygohaLjUrmhkxy";
}

KCResource* KCRepository::findByName(const std::string& fileName) const
{
    auto it = resources.find(fileName);
    return it == resources.end() ? nullptr : it->second.get();
}

KCResourceManager::KCResourceManager() = default;

KCResourceManager::~KCResourceManager() = default;

// Ignores its argument and always reports 0.
int32_t KCResourceManager::onReleaseHook(int32_t)
{
    return 0;
}

int KCResourceManager::mount(const char* path)
{
    // A null path counts as missing; only the empty string selects the main repository.
    return path ? mount(std::string(path)) : MOUNT_MISSING;
}

int KCResourceManager::mount(const std::string& path)
{
    return path.empty() ? mountMain() : mountFolder(path);
}

int KCResourceManager::mountMain()
{
    initPathsOnce();
    std::vector<std::string> names = listFolder(filePaths().resourcesFolder);
    if (names.empty())
        return MOUNT_EMPTY;
    // Names are walked from last to first. A name already held by an unclosed mounted repository
    // is skipped, so one file is not listed twice; findInAll also updates the last-found cache
    // here.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        auto existing = m_main.find(*it);
        if (existing != m_main.end()) {
            // Mounted again while it was going away: it stays.
            existing->second->closing = 0;
            continue;
        }
        if (findInAll(*it))
            continue;
        m_main.emplace(*it, std::make_unique<KCResource>(*it));
    }
    // An error is reported only when the main repository ended up empty, yet the result is still
    // MOUNT_OK.
    reportFileLayerError(m_main.empty() ? "Main repository is empty" : nullptr);
    return MOUNT_OK;
}

int KCResourceManager::mountFolder(const std::string& path)
{
    initPathsOnce();
    const std::string full = filePaths().resourcesFolder + path;
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(full, ec);
    if (ec || !std::filesystem::exists(status))
        return MOUNT_MISSING;

    std::vector<std::string> names;
    // A folder is listed directly. A file counts only if its signature is the zip one; anything
    // else leaves names empty and so gives MOUNT_MISSING.
    if (std::filesystem::is_directory(status))
        names = listFolder(full);
    else if (readFileSignature(full) == ZIP_SIGNATURE)
        listZipEntries(full, names);
    if (names.empty())
        return MOUNT_MISSING;

    KCRepository* repository = findRepository(path);
    // Only the entry count is compared: an open repository with the same number of names counts as
    // already mounted. A different count, or a closing repository, is mounted again into the same
    // repository object.
    if (repository && !repository->closing && repository->resources.size() == names.size())
        return MOUNT_ALREADY;
    if (!repository) {
        auto created = std::make_unique<KCRepository>();
        created->name = path;
        // The password is copied at mount time, and each new resource gets the same copy.
        created->password = m_password;
        repository = created.get();
        m_repositories.push_back(std::move(created));
    }
    repository->closing = 0;

    // Entries already there may be loaded and held by their users: they stay
    // as they are, and only names new to the repository are added.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        auto existing = repository->resources.find(*it);
        if (existing != repository->resources.end()) {
            existing->second->closing = 0;
            continue;
        }
        auto resource = std::make_unique<KCResource>(*it);
        resource->repositoryPath = path;
        resource->password = m_password;
        repository->resources.emplace(*it, std::move(resource));
    }
    return MOUNT_OK;
}

bool KCResourceManager::unmount(const char* path)
{
    return path ? unmount(std::string(path)) : true;
}

bool KCResourceManager::unmount(const std::string& path)
{
    if (path.empty()) {
        // Every main entry is marked closing. Unloaded ones are erased at once, while loaded ones
        // wait for releaseUnused. it++ hands destroy the old position after the loop has moved
        // past it. The result says whether the main repository is now empty.
        for (auto it = m_main.begin(); it != m_main.end();) {
            it->second->closing = 1;
            if (it->second->loaded)
                ++it;
            else
                destroy(m_main, it++);
        }
        return m_main.empty();
    }

    auto it = std::find_if(m_repositories.begin(), m_repositories.end(),
                           [&](const auto& repository) { return repository->name == path; });
    // Unmounting an unknown repository still succeeds.
    if (it == m_repositories.end())
        return true;
    KCRepository& repository = **it;
    repository.closing = 1;
    for (auto& entry : repository.resources)
        entry.second->closing = 1;
    // The repository goes now only if none of its entries holds loaded data; otherwise
    // releaseUnused removes it later.
    if (!holdsLoaded(repository.resources))
        removeRepository(it);
    return true;
}

KCResource* KCResourceManager::remember(KCResource* found)
{
    // Caches the latest lookup result, null included.
    m_lastFound = found;
    return found;
}

void KCResourceManager::destroy(KCResourceMap& map, KCResourceMap::iterator it)
{
    // The cache is cleared before the erase, because the map's unique_ptr owns the resource and
    // frees it.
    if (m_lastFound == it->second.get())
        m_lastFound = nullptr;
    map.erase(it);
}

KCResourceManager::RepositoryList::iterator KCResourceManager::removeRepository(RepositoryList::iterator it)
{
    KCResourceMap& resources = (*it)->resources;
    // Entries go one by one through destroy so the cache is cleared before the repository itself
    // is erased.
    while (!resources.empty())
        destroy(resources, resources.begin());
    return m_repositories.erase(it);
}

KCResource* KCResourceManager::findUnclosed(const KCResourceMap& map, const std::string& fileName)
{
    auto it = map.find(fileName);
    if (it == map.end() || it->second->closing)
        return nullptr;
    return it->second.get();
}

KCResource* KCResourceManager::getByName(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::vector<std::string> parts = splitAtBlanks(name);
    // One part is a bare file name searched everywhere. Two parts are a repository path and a file
    // name, as in "pack a.png". Any other count gives null.
    if (parts.size() == 1)
        return findInAll(name);
    if (parts.size() != 2)
        return nullptr;
    KCRepository* repository = findRepository(parts[0]);
    // For an unknown or closing repository, the whole name, blank included, is searched in every
    // repository.
    if (!repository || repository->closing)
        return findInAll(name);
    return remember(findUnclosed(repository->resources, parts[1]));
}

KCResource* KCResourceManager::findInAll(const std::string& fileName)
{
    // What is being unmounted is no longer found by name.
    if (KCResource* found = findUnclosed(m_main, fileName))
        return remember(found);
    // After the main repository, mounted repositories are tried in mount order, and the first
    // unclosed match wins.
    for (const auto& repository : m_repositories) {
        if (repository->closing)
            continue;
        if (KCResource* found = findUnclosed(repository->resources, fileName))
            return remember(found);
    }
    return remember(nullptr);
}

KCRepository* KCResourceManager::findRepository(const std::string& name) const
{
    for (const auto& repository : m_repositories)
        if (repository->name == name)
            return repository.get();
    return nullptr;
}

KCResource* KCResourceManager::getByHandle(const void* handle) const
{
    if (!handle)
        return nullptr;
    // A linear walk comparing each resource's handle, main repository first. Unlike name lookups,
    // closing entries are included.
    for (const auto& entry : m_main)
        if (entry.second->handle() == handle)
            return entry.second.get();
    for (const auto& repository : m_repositories)
        for (const auto& entry : repository->resources)
            if (entry.second->handle() == handle)
                return entry.second.get();
    return nullptr;
}

pugi::xml_document* KCResourceManager::loadXml(KCResource* resource)
{
    if (!resource)
        return nullptr;
    // An already parsed document is returned as it is, without touching refCount.
    if (resource->kind == KCResource::KIND_XML)
        return resource->document.get();
    // Loaded as something else: reading it again would lose what it holds.
    if (resource->loaded)
        return nullptr;
    if (loadFileData(*resource) != LOAD_OK)
        return nullptr;
    auto document = std::make_unique<pugi::xml_document>();
    // The raw bytes are freed whether or not parsing succeeds. A failed parse leaves the resource
    // unloaded, so a later call reads the file again.
    pugi::xml_parse_result parsed = document->load_buffer(resource->raw.data(), resource->raw.size());
    resource->freeData();
    if (!parsed)
        return nullptr;
    resource->document = std::move(document);
    resource->kind = KCResource::KIND_XML;
    resource->loaded = 1;
    resource->refCount = 0;
    return resource->document.get();
}

KCTexture* KCResourceManager::loadTexture(KCResource* resource)
{
    // Without a renderer there are no textures, not even the default one.
    if (!g_renderer)
        return nullptr;
    KCTexture* fallback = g_renderer->defaultTexture();
    if (!resource)
        return fallback;
    if (resource->kind == KCResource::KIND_TEXTURE)
        return resource->texture;
    // A resource loaded as another kind, or already found undecodable, gets the default texture
    // without its file being read.
    if (resource->loaded || resource->undecodable)
        return fallback;
    if (loadFileData(*resource) != LOAD_OK)
        return fallback;
    // The name used in the decode message is repositoryPath/name, such as "pack/a.png", or the
    // bare name for the main repository.
    const std::string source =
        resource->repositoryPath.empty() ? resource->name : resource->repositoryPath + "/" + resource->name;
    KCTexture* texture = g_renderer->loadTextureMemory(resource->raw.data(), resource->raw.size(), source);
    resource->freeData();
    // A picture that does not decode leaves the resource unloaded: holding
    // the shared default texture as its own would free it on unload.
    if (!texture || texture == fallback) {
        resource->undecodable = 1;
        return fallback;
    }
    resource->texture = texture;
    resource->kind = KCResource::KIND_TEXTURE;
    resource->loaded = 1;
    return texture;
}

KCSoundData* KCResourceManager::loadSound(KCResource* resource, bool streamed, int bufferCount)
{
    if (!resource)
        return nullptr;
    if (resource->kind == KCResource::KIND_SOUND)
        return resource->sound;
    // Unlike textures, a failure here gives null, and nothing marks it, so a later call tries
    // again.
    if (resource->loaded || !g_soundBank)
        return nullptr;
    if (loadFileData(*resource) != LOAD_OK)
        return nullptr;
    // The sound keeps the file bytes it decodes from.
    KCSoundData* sound = g_soundBank->addSound(std::move(resource->raw), bufferCount, streamed);
    resource->freeData();
    if (!sound)
        return nullptr;
    resource->sound = sound;
    resource->kind = KCResource::KIND_SOUND;
    resource->loaded = 1;
    return sound;
}

bool KCResourceManager::releaseByHandle(const void* handle)
{
    KCResource* resource = getByHandle(handle);
    if (!resource)
        return false;
    // The count is decremented first. For example, 2 becomes 1 and gives false, while 1 becomes 0
    // and gives true and counts the release. Nothing is unloaded here; releaseUnused does that.
    if (--resource->refCount >= 1)
        return false;
    ++m_releasedCount;
    return true;
}

bool KCResourceManager::releaseTextureByHandle(KCTexture* handle)
{
    // The shared default texture is refused before any resource lookup.
    if (g_renderer && handle == g_renderer->defaultTexture())
        return false;
    return releaseByHandle(handle);
}

int KCResourceManager::releaseUnused()
{
    int count = 0;
    // Mounted repositories come first. Each unheld resource is unloaded, and since unload also
    // returns true for resources never loaded, those count too. A closing repository left holding
    // nothing is removed.
    for (auto it = m_repositories.begin(); it != m_repositories.end();) {
        KCRepository& repository = **it;
        for (auto& entry : repository.resources)
            if (entry.second->unload())
                ++count;
        if (repository.closing && !holdsLoaded(repository.resources))
            it = removeRepository(it);
        else
            ++it;
    }
    for (auto it = m_main.begin(); it != m_main.end();) {
        // A main entry is erased only after its unload succeeds, and only if it is closing.
        if (it->second->unload()) {
            ++count;
            if (it->second->closing) {
                destroy(m_main, it++);
                continue;
            }
        }
        ++it;
    }
    return count;
}
