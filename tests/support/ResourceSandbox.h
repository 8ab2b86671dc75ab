#pragma once
#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>

class KCResourceManager;

namespace kevtest {

// A throw-away install folder for tests that load resources: the current
// directory moves into a fresh temporary folder, the engine's paths are set
// up there (creating "Resources" and entering it), and a resource manager is
// installed as g_resourceManager. Everything is put back on destruction.
class ResourceSandbox {
public:
    ResourceSandbox();
    ~ResourceSandbox();
    ResourceSandbox(const ResourceSandbox&) = delete;
    ResourceSandbox& operator=(const ResourceSandbox&) = delete;

    // The resources folder.
    const std::filesystem::path& resources() const { return m_resources; }
    // Writes bytes to a file below the resources folder, creating folders.
    void write(const std::string& relative, const std::string& bytes) const;

    KCResourceManager& manager() { return *m_manager; }

private:
    std::filesystem::path m_previous;
    TempDir m_dir;
    std::filesystem::path m_resources;
    std::unique_ptr<KCResourceManager> m_manager;
    KCResourceManager* m_previousManager = nullptr;
};

} // namespace kevtest
