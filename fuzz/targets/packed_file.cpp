// The packed-file container and plain folder files: any bytes must load or
// fail cleanly, and a loaded file holds exactly its stated size plus the
// appended zero byte.
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResource.h"
#include "engine/core/KCResourceManager.h"
#include "fuzz/FuzzSupport.h"
#include "support/ArchiveFixtures.h"

#include <cstdlib>

namespace {

kevfuzz::Seeds seeds()
{
    const std::string text = "<root><item a=\"1\"/><item a=\"2\"/></root>";
    return {
        kevtest::packLzo(text),
        kevtest::packLzo(std::string(2000, 'x') + text),
        kevtest::packLzo(text, 5),
        kevtest::packLzo(""),
        text,
        "kevlz",
        std::string("kevlzo\xff\xff\xff\xff", 10),
    };
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kevfuzz::writeResource("data/f.bin", data, size);
    KCResource resource("f.bin");
    resource.repositoryPath = "data";
    if (loadFileData(resource) == LOAD_OK) {
        if (resource.raw.size() != resource.size || resource.raw.empty() || resource.raw.back() != 0)
            std::abort();
    }
    // The same bytes through the manager as an XML document.
    KCResourceManager& manager = kevfuzz::manager();
    manager.mount("data");
    KCResource* named = manager.getByName("data f.bin");
    manager.loadXml(named);
    manager.releaseUnused();
    return 0;
}
