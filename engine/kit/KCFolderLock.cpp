#include "engine/kit/KCFolderLock.h"

#include "engine/core/KCFileLayer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct HeldLock {
    dev_t device;
    ino_t inode;
};

// The locks this process holds, whose descriptors are never closed: the
// kernel lets them go with the process.
std::mutex g_heldGuard;
std::vector<HeldLock> g_held;

KCFolderLock notLocked(std::string* why, const std::string& what, int code)
{
    if (why)
        *why = code ? what + ": " + std::strerror(code) : what;
    return KCFolderLock::NotLocked;
}

} // namespace

KCFolderLock lockSaveFolder(const std::string& folder, std::string* why)
{
    if (!createDirectories(folder))
        return notLocked(why, "cannot create the folder " + folder, 0);
    const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + "lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder the user may read but not write still takes a lock on a file
    // that is there. Where there is none, the reason is the one the file
    // could not be made for, not that it is missing.
    const int openError = errno;
    if (fd < 0 && (openError == EACCES || openError == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return notLocked(why, "cannot open " + path, openError);

    std::lock_guard<std::mutex> guard(g_heldGuard);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return notLocked(why, "cannot open " + path, code);
    }
    for (const HeldLock& held : g_held) {
        if (held.device == info.st_dev && held.inode == info.st_ino) {
            ::close(fd);
            return KCFolderLock::Held;
        }
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked == 0) {
        g_held.push_back({info.st_dev, info.st_ino});
        return KCFolderLock::Held;
    }
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK)
        return KCFolderLock::InUse;
    return notLocked(why, "cannot lock " + path, code);
}
