/*
 * Helpers shared by the fuzz targets: a sandbox with a resource manager made once for the run,
 * seed-corpus writing, file reading and writing below the sandbox's resources folder, and an XML
 * element count.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/core/KCResourceManager.h"
#include "support/ResourceSandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

namespace kevfuzz {

namespace {

kevtest::ResourceSandbox& sandbox()
{
    // Allocated on first call and never deleted, so it lasts across all inputs and is not torn
    // down at exit.
    static auto* instance = new kevtest::ResourceSandbox();
    return *instance;
}

} // namespace

void initialize(const Seeds& seeds)
{
    const char* dir = std::getenv("KEV_FUZZ_SEED_DIR");
    if (!dir || !*dir)
        return;
    std::filesystem::create_directories(dir);
    int index = 0;
    for (const std::string& seed : seeds) {
        // Files are named seed-0, seed-1 and so on in seed order, and an existing file of that
        // name is overwritten.
        std::ofstream out(std::filesystem::path(dir) / ("seed-" + std::to_string(index++)), std::ios::binary);
        out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    }
    std::exit(0);
}

KCResourceManager& manager()
{
    return sandbox().manager();
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

size_t elementCount(pugi::xml_document& document)
{
    struct Counter : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node& node) override
        {
            // Only element nodes count; text, comments and the document node itself do not.
            elements += node.type() == pugi::node_element ? 1 : 0;
            return true;
        }
        size_t elements = 0;
    } counter;
    document.traverse(counter);
    return counter.elements;
}

void writeResource(const std::string& relative, const uint8_t* data, size_t size)
{
    auto full = sandbox().resources() / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace kevfuzz
