#pragma once
// The generated install folder, copied into a throw-away resources folder
// and mounted the way the game mounts it at start-up: the main repository,
// "data" and every folder below "data/share".
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "support/ResourceSandbox.h"

class KCResource;
class KCLocalization;

namespace datatest {

class InstallFolder {
public:
    InstallFolder();
    ~InstallFolder();

    kevtest::ResourceSandbox& sandbox() { return *m_sandbox; }
    KCResourceManager& manager() { return m_sandbox->manager(); }

    // The XML document of a resource name (null when it is missing or does
    // not parse). The document stays loaded in the resource manager.
    pugi::xml_document* xml(const std::string& name);
    // The raw bytes of a resource name (empty when it is missing).
    std::string bytes(const std::string& name);

    // The English texts, read from "strings.xml" as the game reads them.
    std::unique_ptr<KCLocalization> englishTexts();
    // Mounts every pack folder with its "main" and "image" folders.
    void mountPacks();

    // Resource paths of the share folders that were mounted.
    const std::vector<std::string>& shareFolders() const { return m_shareFolders; }
    // Pack folders below the resources folder, in listing order.
    std::vector<std::string> packFolders() const;

private:
    std::unique_ptr<kevtest::ResourceSandbox> m_sandbox;
    std::vector<std::string> m_shareFolders;
};

} // namespace datatest
