#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kevtest {

// One entry of a zip archive built for a test.
struct ZipEntry {
    ZipEntry(std::string entryName, std::string bytes, bool deflate = false, std::string secret = {})
        : name(std::move(entryName)), data(std::move(bytes)), deflated(deflate), password(std::move(secret))
    {
    }

    std::string name;      // a name ending in "/" makes a folder entry
    std::string data;
    bool deflated = false; // stored when false
    std::string password;  // traditional encryption when not empty
};

// Writes a zip archive with the entries in order. False when minizip failed.
bool writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// The bytes of a zip archive (written through a scratch file).
std::string zipBytes(const std::vector<ZipEntry>& entries);

// The content of an entry's stored bytes as a zip reader makes it: decrypted
// with the password when `password` is not empty (the 12-byte encryption
// header dropped), then inflated when `deflated` (at most `limit` bytes; what
// a damaged stream yields up to its damage). False when there is nothing
// that a reader could make of them.
bool zipEntryContent(const std::string& stored, bool deflated, const std::string& password, size_t limit,
                     std::string& content);

// The engine's packed container of `content`: "kevlzo", the stated size
// (the content's length unless given), then the LZO1X-1 stream.
std::string packLzo(const std::string& content);
std::string packLzo(const std::string& content, uint32_t statedSize);

} // namespace kevtest
