/*
 * Builds zip archives and packed containers for tests and reads entries back the way a reader
 * would. writeZip drives minizip one entry at a time. Encrypted entries are deflated with
 * rawDeflate and encrypted with TraditionalCipher in encryptEntry, then written raw, bypassing
 * minizip's compression. zipEntryContent runs the same cipher and rawInflate in reverse. zipBytes
 * wraps writeZip with a scratch file, and packLzo wraps an LZO1X-1 stream in the engine's "kevlzo"
 * container.
 */
#include "support/ArchiveFixtures.h"

#include <lzo/lzo1x.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kevtest {

namespace {

// Traditional PKWARE encryption. minizip's own writer is not used for it: on
// 64-bit Debian builds it reads zlib's CRC table with the wrong element size
// and writes archives no other tool can decrypt.
class TraditionalCipher {
public:
    // Starts from the fixed initial keys in m_key and feeds each password byte through mix, so
    // equal passwords give equal starting states.
    explicit TraditionalCipher(const std::string& password)
    {
        for (unsigned char c : password)
            mix(c);
    }

    // The mask comes from the state before the byte is mixed in, and the plain byte is mixed
    // rather than the encrypted one. decrypt keeps the same order, so two ciphers built from one
    // password stay in step byte for byte.
    unsigned char encrypt(unsigned char plain)
    {
        const unsigned char mask = nextMask();
        mix(plain);
        return plain ^ mask;
    }

    unsigned char decrypt(unsigned char stored)
    {
        const auto plain = static_cast<unsigned char>(stored ^ nextMask());
        mix(plain);
        return plain;
    }

private:
    // One byte of the table-driven CRC-32 update, using zlib's table.
    static uint32_t crcStep(uint32_t value, unsigned char byte)
    {
        return static_cast<uint32_t>(get_crc_table()[(value ^ byte) & 0xFFu]) ^ (value >> 8);
    }

    // Derives the next keystream byte from the low 16 bits of m_key[2] alone, without changing the
    // state.
    unsigned char nextMask() const
    {
        const unsigned temp = (m_key[2] & 0xFFFFu) | 2u;
        return static_cast<unsigned char>((temp * (temp ^ 1u)) >> 8);
    }

    // Advances all three keys from one plain byte. Each key feeds the next, so every later mask
    // depends on all bytes mixed so far.
    void mix(unsigned char plain)
    {
        m_key[0] = crcStep(m_key[0], plain);
        m_key[1] = (m_key[1] + (m_key[0] & 0xFFu)) * 134775813u + 1u;
        m_key[2] = crcStep(m_key[2], static_cast<unsigned char>(m_key[1] >> 24));
    }

    uint32_t m_key[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Negative window bits give a raw deflate stream with no zlib header or trailer, as zip entries
// store it. Sizing out with deflateBound lets one Z_FINISH call complete; the result is then
// trimmed to total_out.
std::string rawDeflate(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Inflates into a buffer of exactly limit bytes, so longer content is cut at limit. An init
// failure gives false.
bool rawInflate(const std::string& data, size_t limit, std::string& out)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    out.assign(limit, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    // A finished stream, a full buffer, damaged data or an unfinished stream all count as success
    // with whatever was produced. Any other zlib result gives false.
    return rc == Z_STREAM_END || rc == Z_BUF_ERROR || rc == Z_DATA_ERROR || rc == Z_OK;
}

// The entry's stored bytes: the 12-byte header, then the encrypted body.
std::string encryptEntry(const ZipEntry& entry, uLong crc)
{
    // The cipher runs over header and body as one stream, so the header bytes shape the masks used
    // for the body.
    TraditionalCipher cipher(entry.password);
    std::string out;
    // Ten filler bytes computed from their index, so the same entry encrypts to the same bytes on
    // every run.
    for (int i = 0; i < 10; ++i)
        out.push_back(static_cast<char>(cipher.encrypt(static_cast<unsigned char>(i * 37 + 11))));
    // The last two header bytes are the top bytes of the CRC of the unencrypted data, for a reader
    // to compare after decrypting the header.
    out.push_back(static_cast<char>(cipher.encrypt(static_cast<unsigned char>(crc >> 16))));
    out.push_back(static_cast<char>(cipher.encrypt(static_cast<unsigned char>(crc >> 24))));
    // Deflated entries are compressed before encryption, because the raw write skips minizip's own
    // compression.
    for (char c : entry.deflated ? rawDeflate(entry.data) : entry.data)
        out.push_back(static_cast<char>(cipher.encrypt(static_cast<unsigned char>(c))));
    return out;
}

} // namespace

bool writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries)
{
    zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        const auto* bytes = reinterpret_cast<const Bytef*>(entry.data.data());
        // The CRC, and later the size, are taken from the uncompressed data, as zip records them,
        // even for deflated or encrypted entries.
        uLong crc = crc32(0L, bytes, static_cast<uInt>(entry.data.size()));
        // Method 0 stores the bytes as they are; unencrypted deflated entries are compressed by
        // minizip from entry.data.
        int method = entry.deflated ? Z_DEFLATED : 0;
        int level = entry.deflated ? Z_BEST_COMPRESSION : 0;
        const bool encrypted = !entry.password.empty();
        // Encrypted entries are written raw, already deflated and encrypted,
        // with the encrypted flag (bit 0) set.
        if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    method, level, encrypted ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, 0, encrypted ? 1 : 0, 0) != ZIP_OK) {
            ok = false;
            break;
        }
        const std::string body = encrypted ? encryptEntry(entry, crc) : entry.data;
        // An empty body skips the write, so folder entries and empty files are only opened and
        // closed.
        if (!body.empty() && zipWriteInFileInZip(zip, body.data(), static_cast<unsigned>(body.size())) != ZIP_OK)
            ok = false;
        // After a raw write, minizip cannot compute the CRC and uncompressed size, so they are
        // passed to the raw close. Other entries let minizip close with its own values.
        if ((encrypted ? zipCloseFileInZipRaw64(zip, entry.data.size(), crc) : zipCloseFileInZip(zip)) != ZIP_OK)
            ok = false;
        if (!ok)
            break;
    }
    // The archive is closed even after an entry failed, and a failed close also gives false.
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    return ok;
}

std::string zipBytes(const std::vector<ZipEntry>& entries)
{
    // Process id plus a per-process counter keep scratch names apart across test processes and
    // across calls.
    static int counter = 0;
    auto scratch = std::filesystem::temp_directory_path() /
                   ("kevzip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".zip");
    std::string bytes;
    // A failed write leaves bytes empty, which is what the caller gets.
    if (writeZip(scratch, entries)) {
        std::ifstream in(scratch, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The error_code overload keeps a missing or undeletable scratch file from throwing.
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
    return bytes;
}

bool zipEntryContent(const std::string& stored, bool deflated, const std::string& password, size_t limit,
                     std::string& content)
{
    constexpr size_t kCryptHeader = 12;
    std::string body = stored;
    if (!password.empty()) {
        // Fewer bytes than the encryption header cannot hold an encrypted entry.
        if (body.size() < kCryptHeader)
            return false;
        // The whole stored string is decrypted, header first, so the cipher reaches the body in
        // the state the writer had. The header is then dropped without checking its CRC bytes.
        TraditionalCipher cipher(password);
        for (char& c : body)
            c = static_cast<char>(cipher.decrypt(static_cast<unsigned char>(c)));
        body.erase(0, kCryptHeader);
    }
    if (!deflated) {
        // A stored entry is cut at limit, just as an inflated one is.
        content = body.substr(0, limit);
        return true;
    }
    return rawInflate(body, limit, content);
}

std::string packLzo(const std::string& content)
{
    return packLzo(content, static_cast<uint32_t>(content.size()));
}

std::string packLzo(const std::string& content, uint32_t statedSize)
{
    // An LZO init failure gives an empty string, not even the header.
    if (lzo_init() != LZO_E_OK)
        return {};
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    // Leaves room for the growth incompressible input can cause, so the compressor cannot write
    // past the buffer.
    std::vector<unsigned char> out(content.size() + content.size() / 16 + 64 + 3);
    lzo_uint outLength = out.size();
    lzo1x_1_compress(reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                     out.data(), &outLength, work.data());
    std::string packed = "kevlzo";
    // The stated size follows as four bytes, lowest first; for 300 that is 0x2C, 0x01, 0, 0. It
    // need not equal the content length.
    for (int shift = 0; shift < 32; shift += 8)
        packed.push_back(static_cast<char>((statedSize >> shift) & 0xFF));
    packed.append(reinterpret_cast<const char*>(out.data()), outLength);
    return packed;
}

} // namespace kevtest
