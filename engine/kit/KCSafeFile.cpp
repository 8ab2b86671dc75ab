#include "engine/kit/KCSafeFile.h"

#include "engine/base/WideText.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pugixml.hpp>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Earlier versions wrote through one fixed temporary name without a lock:
// one of those not renamed within this long was interrupted.
constexpr auto kLegacyStaleAfter = std::chrono::minutes(10);
constexpr size_t kSuffixLength = 6;

// 0 when every byte went out, else the errno of the failure.
int writeAll(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

// The content's way into the temporary file: gathered into pieces of a
// useful size; the first failure is kept and everything after it dropped.
// Content past kLargestSave is such a failure (tooLarge).
class FileOutput : public pugi::xml_writer {
public:
    explicit FileOutput(int fd) : m_fd(fd) { m_buffer.reserve(kPiece); }

    void write(const void* data, size_t size) override
    {
        if (m_failure)
            return;
        m_written += size;
        if (m_written > kLargestSave) {
            m_tooLarge = true;
            m_failure = EFBIG;
            return;
        }
        const auto* bytes = static_cast<const char*>(data);
        if (m_buffer.size() + size > kPiece) {
            flush();
            if (size >= kPiece) {
                if (!m_failure)
                    m_failure = writeAll(m_fd, bytes, size);
                return;
            }
        }
        m_buffer.append(bytes, size);
    }

    // 0 when everything reached the file, else the errno of the failure.
    int finish()
    {
        flush();
        return m_failure;
    }
    // The content went past kLargestSave.
    bool tooLarge() const { return m_tooLarge; }

private:
    static constexpr size_t kPiece = size_t(1) << 16;

    void flush()
    {
        if (!m_failure && !m_buffer.empty())
            m_failure = writeAll(m_fd, m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

    int m_fd;
    std::string m_buffer;
    int m_failure = 0;
    size_t m_written = 0;
    bool m_tooLarge = false;
};

class StringOutput : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

class CountingOutput : public pugi::xml_writer {
public:
    void write(const void*, size_t size) override { bytes += size; }
    size_t bytes = 0;
};

// The children of an element of the root, as a list's file holds them: the
// text made XML text, one tab deeper than the root.
void printListChildren(pugi::xml_node parent, pugi::xml_writer& out)
{
    cleanXmlText(parent);
    for (pugi::xml_node child : parent.children())
        child.print(out, "\t", pugi::format_default, pugi::encoding_utf8, 1);
}

std::string folderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The rename itself reaches the disk only with its folder; a failure here
// leaves a complete file in place, so it is not reported.
void syncFolderOf(const std::string& path)
{
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether the open file is still the one under that name (nothing removed
// or replaced it meanwhile).
bool stillNamed(int fd, const std::string& name)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(name.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

std::string randomSuffix()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random(std::random_device{}() ^ (uint64_t(::getpid()) << 32) ^
                                        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string suffix;
    for (size_t i = 0; i < kSuffixLength; ++i)
        suffix.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    return suffix;
}

void say(std::string* error, const std::string& what, int code)
{
    if (error)
        *error = what + ": " + std::strerror(code);
}

// One write's temporary file: created beside the target under a name of its
// own and locked before anything goes into it, so that no clean-up takes it
// for the leftover of an interrupted write. Private (0600) while it is
// written; removed again unless it was renamed over the target.
class Temporary {
public:
    Temporary(const std::string& path, std::string* error)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = safeFileTemporaryPrefix(path) + randomSuffix();
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0) {
                say(error, "cannot create a file in " + folderOf(path), errno);
                return;
            }
            // A clean-up that found the file in the moment before the lock
            // may have removed it: then start again under another name.
            if (::flock(fd, LOCK_EX) == 0 && stillNamed(fd, name))
                return;
            ::close(fd);
            fd = -1;
        }
        say(error, "cannot create a file in " + folderOf(path), EEXIST);
    }
    ~Temporary()
    {
        if (fd < 0)
            return;
        if (!renamed)
            ::unlink(name.c_str());
        ::close(fd);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    std::string name;
    int fd = -1;
    bool renamed = false;
};

// The permissions the new file takes: those of the file it replaces, or
// those the user's umask leaves of 0666 for a file that did not exist.
mode_t permissionsFor(const std::string& path)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 0777;
    // The umask can only be read by setting it; this thread puts it back at
    // once, and only files created in between would miss it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::string safeFileTemporaryPrefix(const std::string& path)
{
    return path + ".tmp-";
}

void removeInterruptedWrites(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(safeFileTemporaryPrefix(path)).filename().string();
    const std::string legacyName = fs::path(path).filename().string() + ".tmp";
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if ((name.size() == prefix.size() + kSuffixLength && name.rfind(prefix, 0) == 0) || name == legacyName)
            found.push_back(it->path());
    }
    const auto now = fs::file_time_type::clock::now();
    for (const fs::path& each : found) {
        const std::string name = each.string();
        std::error_code statError;
        if (!fs::is_regular_file(fs::symlink_status(each, statError)))
            continue;
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        const bool legacy = each.filename() == legacyName;
        if (fd < 0 || legacy) {
            // Without a lock to ask, only its age tells.
            const auto written = fs::last_write_time(each, statError);
            if (!statError && now - written > kLegacyStaleAfter)
                fs::remove(each, statError);
        } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, name)) {
            // No write holds it: the one that made it has ended without
            // renaming it.
            ::unlink(name.c_str());
        }
        if (fd >= 0)
            ::close(fd);
    }
}

bool writeFileSafely(const std::string& path, const SafeFileContent& content, std::string* error)
{
    Temporary temporary(path, error);
    if (temporary.fd < 0)
        return false;

    FileOutput out(temporary.fd);
    content(out);
    if (const int failure = out.finish()) {
        if (out.tooLarge() && error)
            *error = "cannot write " + path + ": it would be larger than " + std::to_string(kLargestSave >> 20) +
                     " MiB, more than the game reads";
        else
            say(error, "cannot write " + temporary.name, failure);
        return false;
    }
    if (::fsync(temporary.fd) != 0) {
        say(error, "cannot write " + temporary.name, errno);
        return false;
    }
    // A file system without permissions (FAT, say) refuses this; the content
    // is what matters.
    ::fchmod(temporary.fd, permissionsFor(path));
    // Renamed while still open and locked: until then no clean-up takes it.
    if (std::rename(temporary.name.c_str(), path.c_str()) != 0) {
        say(error, "cannot replace " + path, errno);
        return false;
    }
    temporary.renamed = true;
    syncFolderOf(path);
    removeInterruptedWrites(path);
    return true;
}

bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* error)
{
    return writeFileSafely(
        path, [&bytes](pugi::xml_writer& out) { out.write(bytes.data(), bytes.size()); }, error);
}

void cleanXmlText(pugi::xml_node node)
{
    struct Cleaner : pugi::xml_tree_walker {
        static void clean(pugi::xml_node each)
        {
            for (pugi::xml_attribute attribute : each.attributes())
                if (!isXmlText(attribute.value()))
                    attribute.set_value(toXmlText(attribute.value()).c_str());
            if (each.type() == pugi::node_pcdata || each.type() == pugi::node_cdata)
                if (!isXmlText(each.value()))
                    each.set_value(toXmlText(each.value()).c_str());
        }
        bool for_each(pugi::xml_node& each) override
        {
            clean(each);
            return true;
        }
    } cleaner;
    Cleaner::clean(node);
    node.traverse(cleaner);
}

bool saveXmlSafely(pugi::xml_document& document, const std::string& path, std::string* error)
{
    cleanXmlText(document);
    return writeFileSafely(
        path, [&document](pugi::xml_writer& out) { document.save(out); }, error);
}

bool saveXmlListSafely(pugi::xml_document& head, size_t count, const XmlChildMaker& makeChild,
                       const std::string& path, std::string* error)
{
    cleanXmlText(head);
    const pugi::xml_node root = head.document_element();
    if (count == 0 || !root)
        return saveXmlSafely(head, path, error);
    return writeFileSafely(
        path,
        [&](pugi::xml_writer& out) {
            // The root alone prints as an empty element, "<root ... />" and
            // a line break; with children its start tag ends in ">" instead.
            StringOutput start;
            head.save(start);
            const std::string empty = " />\n";
            if (start.text.size() >= empty.size() &&
                start.text.compare(start.text.size() - empty.size(), empty.size(), empty) == 0)
                start.text.replace(start.text.size() - empty.size(), empty.size(), ">\n");
            out.write(start.text.data(), start.text.size());

            // One element to make each child in, emptied again after it: its
            // memory serves the next child.
            pugi::xml_document scratch;
            pugi::xml_node parent = scratch.append_child(root.name());
            for (size_t i = 0; i < count; ++i) {
                parent.remove_children();
                makeChild(i, parent);
                printListChildren(parent, out);
            }
            const std::string end = std::string("</") + root.name() + ">\n";
            out.write(end.data(), end.size());
        },
        error);
}

size_t xmlListChildBytes(size_t index, const XmlChildMaker& makeChild)
{
    pugi::xml_document scratch;
    pugi::xml_node parent = scratch.append_child("list");
    makeChild(index, parent);
    CountingOutput counted;
    printListChildren(parent, counted);
    return counted.bytes;
}
