/*
 * Moves the process into a temporary folder, sets up the engine paths there and swaps in a fresh
 * resource manager; the destructor undoes each step.
 */
#include "support/ResourceSandbox.h"

#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResourceManager.h"

#include <fstream>

namespace kevtest {

ResourceSandbox::ResourceSandbox() : m_previous(std::filesystem::current_path())
{
    // The directory changes first, so initPaths sets up the resource folders inside the temporary
    // folder.
    std::filesystem::current_path(m_dir.path());
    initPaths();
    m_resources = filePaths().resourcesFolder;
    m_manager = std::make_unique<KCResourceManager>();
    m_previousManager = g_resourceManager;
    g_resourceManager = m_manager.get();
}

ResourceSandbox::~ResourceSandbox()
{
    // The global is pointed back before the manager is freed, so it never refers to a destroyed
    // manager.
    g_resourceManager = m_previousManager;
    m_manager.reset();
    std::error_code ec;
    // The error_code overload keeps a vanished previous directory from throwing out of the
    // destructor.
    std::filesystem::current_path(m_previous, ec);
    filePaths() = KCPaths{};
}

void ResourceSandbox::write(const std::string& relative, const std::string& bytes) const
{
    auto full = m_resources / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kevtest
