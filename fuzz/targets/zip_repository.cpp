// Reading a zip repository: signature, listing, mounting and loading every
// entry with and without the archive password must never read or write
// outside a buffer, leak, or report a damaged entry as loaded.
//
// Every entry states the CRC-32 and the size of its content, in its local
// header and in the central directory; the reader refuses an entry whose
// content does not match them, so that a changed byte of the content seldom
// gets past the check to what reads the content. The mutator below therefore
// mostly changes one entry's content and builds the archive again around
// it, or changes the bytes as they come and then states every entry's true
// CRC and size again; now and then it leaves the bytes as they come, so
// that refusals are still tried.
#include "engine/core/KCFileLayer.h"
#include "engine/core/KCResource.h"
#include "engine/core/KCResourceManager.h"
#include "fuzz/FuzzSupport.h"
#include "support/ArchiveFixtures.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// How much content a loaded entry had: entries that load are kept apart by it.
void loadEntry(const std::string& name, const std::string& password)
{
    KCResource resource(name);
    resource.repositoryPath = "f.zip";
    resource.password = password;
    if (loadFileData(resource) == LOAD_OK) {
        if (resource.raw.size() != resource.size)
            std::abort();
        kevfuzz::reached<0>(kevfuzz::magnitude(resource.size));
    }
}

// ---- the archive's layout, as far as the bytes still hold it --------------------------

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kLocalHeader = 30;
constexpr size_t kCentralHeader = 46;
constexpr size_t kContentLimit = 1 << 16;

uint32_t read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t read32(const uint8_t* p) { return read16(p) | read16(p + 2) << 16; }
void write32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

// One entry found through its local header.
struct Entry {
    size_t header = 0;  // where its local header starts
    std::string name;
    bool encrypted = false;
    bool deflated = false;
    std::string stored;  // the bytes the header says belong to it
};

std::vector<Entry> entriesOf(const uint8_t* data, size_t size)
{
    std::vector<Entry> entries;
    for (size_t at = 0; at + kLocalHeader <= size; ++at) {
        if (read32(data + at) != kLocalSignature)
            continue;
        const uint8_t* h = data + at;
        const size_t nameLength = read16(h + 26), extra = read16(h + 28), length = read32(h + 18);
        const size_t start = at + kLocalHeader + nameLength + extra;
        if (start > size || length > size - start)
            continue;
        Entry entry;
        entry.header = at;
        entry.name.assign(reinterpret_cast<const char*>(h + kLocalHeader), nameLength);
        entry.encrypted = (read16(h + 6) & 1u) != 0;
        entry.deflated = read16(h + 8) == Z_DEFLATED;
        entry.stored.assign(reinterpret_cast<const char*>(data + start), length);
        entries.push_back(std::move(entry));
        at = start + length - 1;
    }
    return entries;
}

std::string contentOf(const Entry& entry)
{
    std::string content;
    kevtest::zipEntryContent(entry.stored, entry.deflated, entry.encrypted ? kPassword : "", kContentLimit,
                             content);
    return content;
}

// States each entry's true CRC and content size, in its local header and in
// the central directory's record of it.
void restateChecks(uint8_t* data, size_t size)
{
    for (const Entry& entry : entriesOf(data, size)) {
        const std::string content = contentOf(entry);
        const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(content.data()), uInt(content.size())));
        const auto length = uint32_t(content.size());
        write32(data + entry.header + 14, crc);
        write32(data + entry.header + 22, length);
        for (size_t at = 0; at + kCentralHeader <= size; ++at) {
            if (read32(data + at) == kCentralSignature && read32(data + at + 42) == entry.header) {
                write32(data + at + 16, crc);
                write32(data + at + 24, length);
            }
        }
    }
}

size_t copyOut(const std::string& bytes, uint8_t* data, size_t maxSize)
{
    if (bytes.empty() || bytes.size() > maxSize)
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
    if (choice < 4) {
        // One entry's content changed, the archive built again around it.
        std::vector<Entry> entries = entriesOf(data, size);
        if (!entries.empty()) {
            std::vector<kevtest::ZipEntry> rebuilt;
            const size_t changed = random() % entries.size();
            for (size_t i = 0; i < entries.size(); ++i) {
                std::string content = contentOf(entries[i]);
                if (i == changed) {
                    const size_t length = content.size();
                    content.resize(std::max<size_t>(length * 2, 64));
                    content.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(content.data()), length,
                                                    content.size()));
                }
                rebuilt.emplace_back(entries[i].name, content, entries[i].deflated,
                                     entries[i].encrypted ? kPassword : "");
            }
            if (const size_t made = copyOut(kevtest::zipBytes(rebuilt), data, maxSize))
                return made;
        }
    }
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (choice != 7)
        restateChecks(data, size);
    return size;
}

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
    if (manager.mount("f.zip") == KCResourceManager::MOUNT_OK && !names.empty()) {
        // How many elements the first entry's document has.
        if (pugi::xml_document* document = manager.loadXml(manager.getByName("f.zip " + names.front())))
            kevfuzz::reached<1>(kevfuzz::magnitude(kevfuzz::elementCount(*document)));
    }
    manager.unmount("f.zip");
    manager.releaseUnused();
    return 0;
}
