/*
 * Copies the generated resources into the sandbox, then mounts the root, "data" and each folder
 * found below data/share, keeping only those whose mount returns 1. Its readers look up a resource
 * by name: xml hands back the manager's parsed document, bytes copies the content and frees the
 * resource, and englishTexts builds a localization from the strings workbook. Pack folders are
 * found by name prefix and mounted on request.
 */
#include "InstallFolder.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/KCFileLayer.h"
#include "engine/core/KCLanguage.h"
#include "engine/core/KCLocalization.h"
#include "engine/core/KCResource.h"
#include "engine/core/KCResourceManager.h"

namespace fs = std::filesystem;

namespace datatest {

InstallFolder::InstallFolder() : m_sandbox(std::make_unique<kevtest::ResourceSandbox>())
{
    const fs::path generated = fs::path(KEV_GAME_DIR) / "Resources";
    // Overwriting lets the copy succeed even when the sandbox already holds files of the same
    // name.
    fs::copy(generated, m_sandbox->resources(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The root and "data" are mounted before any share folder.
    manager().mount(std::string());
    manager().mount(std::string("data"));
    // Every folder below data/share, deepest first, as the game lists them.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(m_sandbox->resources() / "data" / "share"))
        if (entry.is_directory())
            found.push_back(fs::relative(entry.path(), m_sandbox->resources()).generic_string());
    for (const std::string& folder : found)
        if (manager().mount(folder) == 1)
            m_shareFolders.push_back(folder);
}

InstallFolder::~InstallFolder() = default;

pugi::xml_document* InstallFolder::xml(const std::string& name)
{
    KCResource* r = manager().getByName(name);
    return r ? manager().loadXml(r) : nullptr;
}

std::string InstallFolder::bytes(const std::string& name)
{
    KCResource* r = manager().getByName(name);
    // Missing resources and failed loads both give an empty string.
    if (!r || loadFileData(*r) != LOAD_OK)
        return {};
    // A folder file comes with a zero byte after its content.
    std::string out(r->raw.begin(), r->raw.end());
    if (!out.empty() && out.back() == '\0')
        out.pop_back();
    // The bytes are copied into out first, so freeing the resource data here leaves the result
    // intact.
    r->freeData();
    return out;
}

std::unique_ptr<KCLocalization> InstallFolder::englishTexts()
{
    KCLanguage language;
    language.defaultLanguage = language.fallbackLanguage = "en";
    language.basePath = "data/";
    pugi::xml_document* strings = language.getStrings("");
    // A failed load of the strings yields null rather than an empty localization.
    if (!strings)
        return nullptr;
    auto texts = std::make_unique<KCLocalization>();
    // Built from the first Row under Workbook/Worksheet/Table; the language is unloaded only after
    // building.
    texts->build(strings->child("Workbook").child("Worksheet").child("Table").child("Row"));
    language.unload();
    return texts;
}

void InstallFolder::mountPacks()
{
    for (const std::string& pack : packFolders())
        for (const std::string& path : {pack, pack + "/main", pack + "/image"})
            manager().mount(path);
}

std::vector<std::string> InstallFolder::packFolders() const
{
    std::vector<std::string> packs;
    for (const auto& entry : fs::directory_iterator(m_sandbox->resources())) {
        const std::string name = entry.path().filename().string();
        // rfind(prefix, 0) == 0 is a prefix test, so "pack01" and "tutorial01" match but "mypack"
        // does not.
        if (entry.is_directory() && (name.rfind("pack", 0) == 0 || name.rfind("tutorial", 0) == 0))
            packs.push_back(name);
    }
    // Sorting gives lexicographic order, independent of the order the directory iterator returns.
    std::sort(packs.begin(), packs.end());
    return packs;
}

} // namespace datatest
