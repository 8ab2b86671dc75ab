#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Reads one data file whole, plain or packed in the engine's container:
// the tag "kevlzo", the unpacked size (4 bytes, little-endian), then one
// LZO1X stream. A file without the tag is read unchanged. The file's bytes
// are read at open, as every whole file is (readWholeFile): a folder, a
// pipe or a device in the file's place does not open.
class KCPackedFile {
public:
    static constexpr size_t TAG_SIZE = 6;
    static constexpr size_t HEADER_SIZE = 10;

    KCPackedFile() = default;
    ~KCPackedFile();
    KCPackedFile(const KCPackedFile&) = delete;
    KCPackedFile& operator=(const KCPackedFile&) = delete;

    // Fails when a file is already open, the file cannot be opened or a
    // packed header is cut short.
    bool open(const std::string& path);

    // False for a packed file whose stated size no stream of its length can
    // unpack to (0xFFFFFFFF included): it opens, but reading it fails, and
    // nobody should set aside memory for that size.
    bool readable() const { return !m_impossible; }

    // Fills `destination` (room for at least size() bytes) with the content.
    // A packed file succeeds only when its stream unpacks without error to
    // exactly the stated size.
    bool read(uint8_t* destination);

    void close();

    // The plain file's length or the packed file's stated unpacked size.
    uint32_t size() const { return m_size; }
    bool isPacked() const { return m_packed; }

private:
    // The whole file, read at open (see readWholeFile).
    std::string m_bytes;
    bool m_open = false;
    uint32_t m_size = 0;
    bool m_packed = false;
    bool m_impossible = false;
};
