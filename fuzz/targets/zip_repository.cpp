// Reading a zip repository: signature, listing, mounting and loading every
// entry with and without the archive password must never read or write
// outside a buffer, leak, or report a damaged entry as loaded.
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResource.h"
#include "engine/core/KCResourceManager.h"
#include "fuzz/FuzzSupport.h"
#include "support/ArchiveFixtures.h"

#include <cstdlib>

namespace {

const std::string kPassword = "QxquygohaLjUrmhkxy";

kevfuzz::Seeds seeds()
{
    const std::string text = "<root><item a=\"1\"/></root>";
    return {
        kevtest::zipBytes({{"a.xml", text}}),
        kevtest::zipBytes({{"a.xml", text, true}, {"sub/", ""}, {"sub/b.txt", "bee", true}}),
        kevtest::zipBytes({{"s.xml", text, false, kPassword}, {"t.xml", text + text, true, kPassword}}),
        kevtest::zipBytes({{"plain.txt", "plain"}, {"secret.txt", "secret", true, kPassword}}),
    };
}

void loadEntry(const std::string& name, const std::string& password)
{
    KCResource resource(name);
    resource.repositoryPath = "f.zip";
    resource.password = password;
    if (loadFileData(resource) == LOAD_OK && resource.raw.size() != resource.size)
        std::abort();
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kevfuzz::writeResource("f.zip", data, size);
    readFileSignature("f.zip");
    std::vector<std::string> names;
    listZipEntries("f.zip", names);
    for (size_t i = 0; i < names.size() && i < 8; ++i) {
        loadEntry(names[i], kPassword);
        loadEntry(names[i], "");
    }
    loadEntry("missing", kPassword);

    KCResourceManager& manager = kevfuzz::manager();
    manager.setPassword(kPassword);
    if (manager.mount("f.zip") == KCResourceManager::MOUNT_OK && !names.empty())
        manager.loadXml(manager.getByName("f.zip " + names.front()));
    manager.unmount("f.zip");
    manager.releaseUnused();
    return 0;
}
