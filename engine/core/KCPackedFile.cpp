#include "engine/core/KCPackedFile.h"

#include <lzo/lzo1x.h>

#include <cstring>
#include <limits>
#include <mutex>

namespace {

constexpr char kTag[KCPackedFile::TAG_SIZE] = {'k', 'e', 'v', 'l', 'z', 'o'};
constexpr size_t kWorkMemorySize = 65536;

// One LZO1X input byte yields at most 255 output bytes (a zero byte of a
// long match length), so a stated size beyond this bound cannot be real.
constexpr uint64_t kMaxExpansion = 256;
constexpr uint64_t kExpansionSlack = 256;

bool lzoReady()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = lzo_init() == LZO_E_OK; });
    return ok;
}

} // namespace

KCPackedFile::~KCPackedFile()
{
    close();
}

bool KCPackedFile::open(const std::string& path)
{
    if (m_file)
        return false;
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return false;

    if (std::fseek(m_file, 0, SEEK_END) != 0) {
        close();
        return false;
    }
    long length = std::ftell(m_file);
    if (length < 0 || std::fseek(m_file, 0, SEEK_SET) != 0) {
        close();
        return false;
    }
    m_fileLength = static_cast<size_t>(length);

    char tag[TAG_SIZE];
    size_t got = std::fread(tag, 1, TAG_SIZE, m_file);
    if (got == TAG_SIZE && std::memcmp(tag, kTag, TAG_SIZE) == 0) {
        uint8_t sizeBytes[4];
        if (std::fread(sizeBytes, 1, 4, m_file) != 4) {
            close();
            return false;
        }
        uint32_t stated = uint32_t(sizeBytes[0]) | uint32_t(sizeBytes[1]) << 8 |
                          uint32_t(sizeBytes[2]) << 16 | uint32_t(sizeBytes[3]) << 24;
        uint64_t packedLength = m_fileLength - HEADER_SIZE;
        // Callers allocate size + 1 bytes; the size must leave room for that.
        m_impossible = stated == std::numeric_limits<uint32_t>::max() ||
                       stated > packedLength * kMaxExpansion + kExpansionSlack;
        if (!lzoReady()) {
            close();
            return false;
        }
        if (m_workMemory.empty())
            m_workMemory.resize(kWorkMemorySize);
        m_packed = true;
        m_size = stated;
        return true;
    }

    std::rewind(m_file);
    if (m_fileLength >= std::numeric_limits<uint32_t>::max()) {
        close();
        return false;
    }
    m_packed = false;
    m_size = static_cast<uint32_t>(m_fileLength);
    return true;
}

bool KCPackedFile::read(uint8_t* destination)
{
    if (!m_file || !destination || m_impossible)
        return false;
    if (!m_packed)
        return std::fread(destination, 1, m_size, m_file) == m_size;

    // The decompressor looks at the first byte before any bounds check.
    if (m_fileLength <= HEADER_SIZE)
        return false;
    std::vector<uint8_t> packed(m_fileLength - HEADER_SIZE);
    if (std::fread(packed.data(), 1, packed.size(), m_file) != packed.size())
        return false;
    lzo_uint outLength = m_size;
    int rc = lzo1x_decompress_safe(packed.data(), packed.size(), destination, &outLength, nullptr);
    return rc == LZO_E_OK && outLength == m_size;
}

void KCPackedFile::close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_size = 0;
    m_packed = false;
    m_impossible = false;
    m_fileLength = 0;
}
