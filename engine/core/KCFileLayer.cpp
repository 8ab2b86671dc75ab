#include "engine/core/KCFileLayer.h"

#include "engine/core/KCPackedFile.h"
#include "engine/core/KCResource.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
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

    bool openEntry(const char* password)
    {
        m_entryOpen = (password ? unzOpenCurrentFilePassword(m_zip, password)
                                : unzOpenCurrentFile(m_zip)) == UNZ_OK;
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

    // The installed minizip decrypts with any password it is given, so the
    // password goes only to entries that say they are encrypted.
    bool encrypted = (info.flag & 1u) != 0;
    bool opened = false;
    if (encrypted && !resource.password.empty())
        opened = zip.openEntry(resource.password.c_str());
    if (!opened)
        opened = zip.openEntry(nullptr);
    if (!opened)
        return LOAD_NOT_FOUND;

    const uint64_t stated = info.uncompressed_size;
    if (stated >= std::numeric_limits<uint32_t>::max())
        return LOAD_SHORT_READ;

    // Read up to one byte more than stated so that a longer entry shows; the
    // buffer grows with what actually arrives rather than trusting the header.
    const size_t limit = static_cast<size_t>(stated) + 1;
    constexpr size_t kChunk = 65536;
    std::vector<uint8_t> buffer;
    buffer.reserve(std::min(limit, size_t(1) << 20));
    size_t total = 0;
    while (total < limit) {
        size_t want = std::min(kChunk, limit - total);
        buffer.resize(total + want);
        int got = unzReadCurrentFile(zip.handle(), buffer.data() + total, static_cast<unsigned>(want));
        if (got < 0)
            return LOAD_SHORT_READ;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    if (total != stated)
        return LOAD_SHORT_READ;
    if (!zip.closeEntry())
        return LOAD_SHORT_READ;

    buffer.resize(total);
    resource.raw = std::move(buffer);
    resource.size = static_cast<uint32_t>(total);
    resource.kind = KCResource::KIND_RAW;
    return LOAD_OK;
}

int loadFolderFile(const std::string& path, KCResource& resource)
{
    KCPackedFile file;
    if (!file.open(path))
        return LOAD_CANNOT_OPEN;
    // The size is below 0xFFFFFFFF (open refuses more), so size + 1 fits.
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

void reportFileLayerError(const char* message)
{
    (void)message;
}
