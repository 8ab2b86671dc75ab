#include "engine/core/KCPackedFile.h"

#include "engine/core/KCFileLayer.h"

#include <lzo/lzo1x.h>

#include <cstring>
#include <limits>
#include <mutex>

namespace {

constexpr char kTag[KCPackedFile::TAG_SIZE] = {'k', 'e', 'v', 'l', 'z', 'o'};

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
    if (m_open)
        return false;
    int failure = 0;
    if (readWholeFile(path, m_bytes, failure) != KCFileRead::Read) {
        close();
        return false;
    }
    m_open = true;
    const size_t length = m_bytes.size();

    if (length >= TAG_SIZE && std::memcmp(m_bytes.data(), kTag, TAG_SIZE) == 0) {
        if (length < HEADER_SIZE) {
            close();
            return false;
        }
        const auto byte = [this](size_t i) { return uint32_t(uint8_t(m_bytes[i])); };
        const uint32_t stated = byte(6) | byte(7) << 8 | byte(8) << 16 | byte(9) << 24;
        const uint64_t packedLength = length - HEADER_SIZE;
        // Callers allocate size + 1 bytes; the size must leave room for that.
        m_impossible = stated == std::numeric_limits<uint32_t>::max() ||
                       stated > packedLength * kMaxExpansion + kExpansionSlack;
        if (!lzoReady()) {
            close();
            return false;
        }
        m_packed = true;
        m_size = stated;
        return true;
    }

    if (length >= std::numeric_limits<uint32_t>::max()) {
        close();
        return false;
    }
    m_packed = false;
    m_size = static_cast<uint32_t>(length);
    return true;
}

bool KCPackedFile::read(uint8_t* destination)
{
    if (!m_open || !destination || m_impossible)
        return false;
    if (!m_packed) {
        std::memcpy(destination, m_bytes.data(), m_size);
        return true;
    }

    // The decompressor looks at the first byte before any bounds check.
    if (m_bytes.size() <= HEADER_SIZE)
        return false;
    const auto* packed = reinterpret_cast<const uint8_t*>(m_bytes.data()) + HEADER_SIZE;
    lzo_uint outLength = m_size;
    int rc = lzo1x_decompress_safe(packed, m_bytes.size() - HEADER_SIZE, destination, &outLength, nullptr);
    return rc == LZO_E_OK && outLength == m_size;
}

void KCPackedFile::close()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_open = false;
    m_size = 0;
    m_packed = false;
    m_impossible = false;
}
