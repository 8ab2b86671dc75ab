#include "engine/core/KCFileLayer.h"

#include "engine/base/KCAppHooks.h"
#include "engine/core/KCPackedFile.h"
#include "engine/core/KCResource.h"

#include <unzip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;

namespace {

std::string withForwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Closes a zip archive (and its open entry) on every way out.
class ZipReader {
public:
    explicit ZipReader(const std::string& path) : m_zip(unzOpen64(path.c_str())) {}
    ~ZipReader()
    {
        if (m_entryOpen)
            unzCloseCurrentFile(m_zip);
        if (m_zip)
            unzClose(m_zip);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    unzFile handle() const { return m_zip; }

    // The current entry's stored name and header, or false when unreadable.
    bool currentEntry(std::string& name, unz_file_info64& info) const
    {
        // A stored name is at most 65,535 bytes long.
        static thread_local std::vector<char> buffer(65536);
        if (unzGetCurrentFileInfo64(m_zip, &info, buffer.data(), buffer.size(),
                                    nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        name.assign(buffer.data(), std::min<size_t>(info.size_filename, buffer.size()));
        return true;
    }

    bool openEntry()
    {
        m_entryOpen = unzOpenCurrentFile(m_zip) == UNZ_OK;
        return m_entryOpen;
    }

    // The entry's stored bytes as they are, encryption header included.
    bool openRawEntry(int* method, int* level)
    {
        m_entryOpen = unzOpenCurrentFile2(m_zip, method, level, 1) == UNZ_OK;
        return m_entryOpen;
    }

    // False when the entry's CRC did not match what was read.
    bool closeEntry()
    {
        m_entryOpen = false;
        return unzCloseCurrentFile(m_zip) == UNZ_OK;
    }

private:
    unzFile m_zip;
    bool m_entryOpen = false;
};

// Reads the open entry until it ends or `limit` bytes have arrived. The
// buffer grows with what actually arrives rather than trusting a header.
bool readOpenEntry(unzFile zip, size_t limit, std::vector<uint8_t>& out)
{
    constexpr size_t kChunk = 65536;
    out.clear();
    out.reserve(std::min(limit, size_t(1) << 20));
    size_t total = 0;
    while (total < limit) {
        size_t want = std::min(kChunk, limit - total);
        out.resize(total + want);
        int got = unzReadCurrentFile(zip, out.data() + total, static_cast<unsigned>(want));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    out.resize(total);
    return true;
}

// Traditional PKWARE decryption, done here because the installed minizip is
// built without it.
void decryptTraditional(const std::string& password, uint8_t* data, size_t size)
{
    const z_crc_t* table = get_crc_table();
    auto crc = [table](uint32_t c, uint8_t b) { return uint32_t(table[(c ^ b) & 0xFF]) ^ (c >> 8); };
    uint32_t keys[3] = {305419896u, 591751049u, 878082192u};
    auto update = [&](uint8_t c) {
        keys[0] = crc(keys[0], c);
        keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
        keys[2] = crc(keys[2], uint8_t(keys[1] >> 24));
    };
    for (char c : password)
        update(static_cast<uint8_t>(c));
    for (size_t i = 0; i < size; ++i) {
        uint32_t temp = (keys[2] & 0xFFFF) | 2;
        data[i] ^= uint8_t(((temp * (temp ^ 1)) >> 8) & 0xFF);
        update(data[i]);
    }
}

// Inflates a raw deflate stream, never producing more than `limit` bytes.
bool inflateBounded(const uint8_t* in, size_t inSize, size_t limit, std::vector<uint8_t>& out)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    constexpr size_t kChunk = 65536;
    out.clear();
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    int rc = Z_OK;
    while (rc == Z_OK && stream.total_out < limit) {
        size_t have = stream.total_out;
        out.resize(have + std::min(kChunk, limit - have));
        stream.next_out = out.data() + have;
        stream.avail_out = static_cast<uInt>(out.size() - have);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && stream.avail_out != 0)
            break; // input ran out
    }
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR;
}

// An encrypted entry opened raw (compression `method`): its bytes are
// decrypted with the password, then stored or inflated. False on any
// failure, a CRC mismatch included.
bool readEncryptedEntry(ZipReader& zip, const unz_file_info64& info, int method,
                        const std::string& password, size_t limit, std::vector<uint8_t>& out)
{
    constexpr size_t kCryptHeader = 12;
    std::vector<uint8_t> raw;
    if (info.compressed_size >= std::numeric_limits<uint32_t>::max() ||
        !readOpenEntry(zip.handle(), static_cast<size_t>(info.compressed_size) + 1, raw) ||
        raw.size() != info.compressed_size || raw.size() < kCryptHeader)
        return false;
    decryptTraditional(password, raw.data(), raw.size());
    const uint8_t* body = raw.data() + kCryptHeader;
    const size_t bodySize = raw.size() - kCryptHeader;
    if (method == 0)
        out.assign(body, body + std::min(bodySize, limit));
    else if (method != Z_DEFLATED || !inflateBounded(body, bodySize, limit, out))
        return false;
    return crc32(0L, out.data(), static_cast<uInt>(out.size())) == info.crc;
}

int loadZipEntry(const std::string& archivePath, KCResource& resource)
{
    if (resource.name.empty())
        return LOAD_OK;
    ZipReader zip(archivePath);
    if (!zip.isOpen())
        return LOAD_NOT_FOUND;
    if (unzGoToFirstFile(zip.handle()) != UNZ_OK)
        return LOAD_NOT_FOUND;

    std::string entryName;
    unz_file_info64 info{};
    bool found = false;
    do {
        if (!zip.currentEntry(entryName, info))
            return LOAD_NOT_FOUND;
        if (entryName == resource.name) {
            found = true;
            break;
        }
    } while (unzGoToNextFile(zip.handle()) == UNZ_OK);
    if (!found)
        return LOAD_NOT_FOUND;

    const uint64_t stated = info.uncompressed_size;
    if (stated >= std::numeric_limits<uint32_t>::max())
        return LOAD_SHORT_READ;
    // One byte more than stated is asked for, so that a longer entry shows.
    const size_t limit = static_cast<size_t>(stated) + 1;
    std::vector<uint8_t> buffer;

    // The password goes only to entries that say they are encrypted. An
    // encrypted entry read without it fails its CRC check.
    const bool encrypted = (info.flag & 1u) != 0;
    if (encrypted && !resource.password.empty()) {
        // An entry that does not open is not found, as without a password.
        int method = 0;
        int level = 0;
        if (!zip.openRawEntry(&method, &level))
            return LOAD_NOT_FOUND;
        if (!readEncryptedEntry(zip, info, method, resource.password, limit, buffer))
            return LOAD_SHORT_READ;
    } else {
        if (!zip.openEntry())
            return LOAD_NOT_FOUND;
        if (!readOpenEntry(zip.handle(), limit, buffer))
            return LOAD_SHORT_READ;
        if (buffer.size() == stated && !zip.closeEntry())
            return LOAD_SHORT_READ;
    }
    if (buffer.size() != stated)
        return LOAD_SHORT_READ;

    resource.raw = std::move(buffer);
    resource.size = static_cast<uint32_t>(stated);
    resource.kind = KCResource::KIND_RAW;
    return LOAD_OK;
}

int loadFolderFile(const std::string& path, KCResource& resource)
{
    KCPackedFile file;
    if (!file.open(path))
        return LOAD_CANNOT_OPEN;
    // A stated size that no stream of the file's length can yield is a read
    // that comes up short, found before any memory is set aside for it.
    if (!file.readable())
        return LOAD_SHORT_READ;
    // The size is now below 0xFFFFFFFF, so size + 1 fits.
    const size_t size = file.size();
    std::vector<uint8_t> buffer(size + 1, 0);
    if (!file.read(buffer.data()))
        return LOAD_SHORT_READ;
    file.close();
    resource.raw = std::move(buffer);
    resource.size = static_cast<uint32_t>(size + 1);
    resource.kind = KCResource::KIND_RAW;
    return LOAD_OK;
}

bool matchFrom(const char* p, const char* n)
{
    // Iterative glob with one backtrack point for the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' ||
                   (*p && std::tolower(static_cast<unsigned char>(*p)) ==
                              std::tolower(static_cast<unsigned char>(*n)))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == 0;
}

} // namespace

KCPaths& filePaths()
{
    static KCPaths paths;
    return paths;
}

const std::string& initPathsOnce()
{
    KCPaths& paths = filePaths();
    if (!paths.ready)
        initPaths();
    return paths.installPath;
}

void initPaths()
{
    KCPaths& paths = filePaths();
    const std::string current = getCurrentDirectory();
    paths.installPath = withForwardSlashes(current + "/");
    paths.resourcesFolder = withForwardSlashes(current + "/Resources/");
    paths.ready = true;

    std::error_code ec;
    if (!fs::exists(paths.resourcesFolder, ec)) {
        bool created = createDirectories(paths.resourcesFolder);
        reportFileLayerError(created ? nullptr : "Cant create \"Resources\"directory");
    }
    fs::current_path(paths.resourcesFolder, ec);
    paths.currentDirectory = paths.resourcesFolder;
}

bool createDirectories(const std::string& path)
{
    std::error_code ec;
    if (fs::exists(path, ec))
        return true;
    fs::create_directories(path, ec);
    return !ec && fs::is_directory(path, ec);
}

std::string getCurrentDirectory()
{
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    return ec ? std::string() : current.string();
}

bool matchWildcard(const std::string& pattern, const std::string& name)
{
    if (matchFrom(pattern.c_str(), name.c_str()))
        return true;
    // The Windows search sees a name without a dot as ending in one, which
    // is how "*.*" takes every name.
    return name.find('.') == std::string::npos && matchFrom(pattern.c_str(), (name + ".").c_str());
}

void scanFolderEntries(const std::string& folder, std::vector<std::string>& list, int mode,
                       const std::string& pattern)
{
    if (mode != SCAN_FILES && mode != SCAN_FOLDERS)
        return;
    const std::string wildcard = "*." + pattern;
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code typeError;
        bool wanted = mode == SCAN_FILES ? it->is_regular_file(typeError) : it->is_directory(typeError);
        if (wanted && !typeError && matchWildcard(wildcard, name))
            found.push_back(std::move(name));
    }
    std::sort(found.begin(), found.end());
    list.insert(list.end(), found.begin(), found.end());
}

std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> list;
    scanFolderEntries(folder, list, SCAN_FILES, "*");
    return list;
}

void listZipEntries(const std::string& archivePath, std::vector<std::string>& list)
{
    ZipReader zip(archivePath);
    if (!zip.isOpen() || unzGoToFirstFile(zip.handle()) != UNZ_OK)
        return;
    std::string name;
    unz_file_info64 info{};
    do {
        if (!zip.currentEntry(name, info))
            return;
        list.push_back(name);
    } while (unzGoToNextFile(zip.handle()) == UNZ_OK);
}

KCFileRead readWholeFile(const std::string& path, std::string& bytes, int& failure, size_t most)
{
    bytes.clear();
    // Not blocking: a pipe in the file's place must not hang the loading.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = errno;
        // A folder on the way that is a file: there is no such file either.
        return failure == ENOENT || failure == ENOTDIR ? KCFileRead::Missing : KCFileRead::Failed;
    }
    struct stat info {};
    KCFileRead result = KCFileRead::Read;
    if (::fstat(fd, &info) != 0) {
        failure = errno;
        result = KCFileRead::Failed;
    } else if (S_ISDIR(info.st_mode)) {
        result = KCFileRead::Folder;
    } else if (!S_ISREG(info.st_mode)) {
        result = KCFileRead::NotAFile;
    } else if (static_cast<uint64_t>(info.st_size) > most) {
        result = KCFileRead::TooLarge;
    } else {
        bytes.reserve(static_cast<size_t>(info.st_size));
        char chunk[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failure = errno;
                result = KCFileRead::Failed;
                break;
            }
            if (n == 0)
                break;
            // It may grow while it is read.
            if (static_cast<size_t>(n) > most - bytes.size()) {
                bytes.clear();
                result = KCFileRead::TooLarge;
                break;
            }
            bytes.append(chunk, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

int32_t readFileSignature(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    // The first line, at most three bytes of it.
    char bytes[4] = {0, 0, 0, 0};
    in.getline(bytes, sizeof bytes);
    uint32_t value = uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 |
                     uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24;
    return value == uint32_t(ZIP_SIGNATURE) ? ZIP_SIGNATURE : 0;
}

int loadFileData(KCResource& resource)
{
    initPathsOnce();
    const std::string repository = filePaths().resourcesFolder + resource.repositoryPath;
    std::error_code ec;
    fs::file_status status = fs::status(repository, ec);
    if (ec || !fs::exists(status))
        return LOAD_NOT_FOUND;
    if (!fs::is_directory(status))
        return loadZipEntry(repository, resource);
    return loadFolderFile(repository + "/" + resource.name, resource);
}

std::string& engineMessageText()
{
    static std::string text;
    return text;
}

void reportFileLayerError(const char* message)
{
    if (message)
        engineMessageText() = message;
    callHook(g_appHooks.hookError);
}
