#include "engine/kit/KCSafeFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A write that has not been renamed within this long was interrupted: no
// save takes anywhere near it.
constexpr auto kStaleAfter = std::chrono::minutes(10);

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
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

// Temporary files of this target left by writes that never finished (a
// crash, a kill, a power cut), and the fixed name earlier versions used.
void removeStaleTemporaries(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(safeFileTemporaryPrefix(path)).filename().string();
    const std::string oldName = fs::path(path).filename().string() + ".tmp";
    std::error_code ec;
    std::vector<fs::path> stale;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool ours = (name.size() == prefix.size() + 6 && name.starts_with(prefix)) || name == oldName;
        if (!ours || !it->is_regular_file(ec))
            continue;
        const auto written = fs::last_write_time(it->path(), ec);
        if (!ec && now - written > kStaleAfter)
            stale.push_back(it->path());
    }
    for (const fs::path& each : stale)
        fs::remove(each, ec);
}

void say(std::string* error, const std::string& what, int code)
{
    if (error)
        *error = what + ": " + std::strerror(code);
}

} // namespace

std::string safeFileTemporaryPrefix(const std::string& path)
{
    return path + ".tmp-";
}

bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* error)
{
    std::string temporary = safeFileTemporaryPrefix(path) + "XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        say(error, "cannot create a file in " + folderOf(path), errno);
        return false;
    }
    temporary = name.data();
    // A unique temporary file is private at first; the saved file keeps the
    // permissions it always had.
    ::fchmod(fd, 0644);

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok)
        say(error, "cannot write " + temporary, code);
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        say(error, "cannot replace " + path, errno);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(path);
    removeStaleTemporaries(path);
    return true;
}

bool saveXmlSafely(const pugi::xml_document& document, const std::string& path, std::string* error)
{
    std::ostringstream out;
    document.save(out);
    return writeFileSafely(path, out.str(), error);
}
