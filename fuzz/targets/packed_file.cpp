// The packed-file container and plain folder files: any bytes must load or
// fail cleanly, and a loaded file holds exactly its stated size plus the
// appended zero byte.
//
// A packed file loads only when its stream unpacks to exactly the stated
// size, which nearly every change to the stream breaks, so that plain byte
// changes seldom reach what reads the content. The mutator below therefore
// mostly changes the unpacked content and packs it again, or changes the
// stream and then states the size it now unpacks to; now and then it leaves
// the bytes as they come, so that refusals are still tried.
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResource.h"
#include "engine/core/KCResourceManager.h"
#include "fuzz/FuzzSupport.h"
#include "support/ArchiveFixtures.h"

#include <lzo/lzo1x.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

constexpr size_t kHeader = 10;

bool isPacked(const uint8_t* data, size_t size)
{
    return size > kHeader && std::memcmp(data, "kevlzo", 6) == 0;
}

// What the stream unpacks to, up to `limit` bytes; false on a stream error
// other than running out of room.
bool unpack(const uint8_t* stream, size_t length, size_t limit, std::string& out)
{
    out.assign(limit, '\0');
    lzo_uint outLength = limit;
    const int rc = lzo1x_decompress_safe(stream, length, reinterpret_cast<unsigned char*>(out.data()),
                                         &outLength, nullptr);
    if (rc != LZO_E_OK && rc != LZO_E_INPUT_NOT_CONSUMED)
        return false;
    out.resize(outLength);
    return true;
}

void stateSize(uint8_t* data, uint32_t size)
{
    for (int i = 0; i < 4; ++i)
        data[6 + i] = uint8_t(size >> (8 * i));
}

size_t copyOut(const std::string& bytes, uint8_t* data, size_t maxSize)
{
    if (bytes.size() > maxSize)
        return 0;
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    const unsigned choice = random() % 8;
    std::string content;
    if (choice < 4 && isPacked(data, size) && unpack(data + kHeader, size - kHeader, 65536, content)) {
        // The content changed, packed again with a true size.
        if (content.empty())
            content = "<";
        const size_t length = content.size();
        content.resize(std::max<size_t>(length * 2, 64));
        content.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(content.data()), length, content.size()));
        if (const size_t packed = copyOut(kevtest::packLzo(content), data, maxSize))
            return packed;
    }
    if (choice >= 4 && choice < 6 && size > 0 && !isPacked(data, size)) {
        // Plain bytes become the content of a packed file.
        const size_t length = LLVMFuzzerMutate(data, size, maxSize);
        if (const size_t packed = copyOut(kevtest::packLzo(std::string(data, data + length)), data, maxSize))
            return packed;
        return length;
    }
    size = LLVMFuzzerMutate(data, size, maxSize);
    // The stream changed: state the size it unpacks to, most of the time.
    if (choice != 7 && isPacked(data, size) && unpack(data + kHeader, size - kHeader, 1 << 20, content))
        stateSize(data, uint32_t(content.size()));
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kevfuzz::writeResource("data/f.bin", data, size);
    KCResource resource("f.bin");
    resource.repositoryPath = "data";
    if (loadFileData(resource) == LOAD_OK) {
        if (resource.raw.size() != resource.size || resource.raw.empty() || resource.raw.back() != 0)
            std::abort();
        // How much a packed file unpacked to.
        if (size > kHeader && std::memcmp(data, "kevlzo", 6) == 0)
            kevfuzz::reached<0>(kevfuzz::magnitude(resource.size));
    }
    // The same bytes through the manager as an XML document.
    KCResourceManager& manager = kevfuzz::manager();
    manager.mount("data");
    KCResource* named = manager.getByName("data f.bin");
    // How many elements the document it held has.
    if (pugi::xml_document* document = manager.loadXml(named))
        kevfuzz::reached<1>(kevfuzz::magnitude(kevfuzz::elementCount(*document)));
    manager.releaseUnused();
    return 0;
}
