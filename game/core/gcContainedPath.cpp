/*
 * Rejects a path that starts with "/", holds a NUL, or has any "/"-separated part that is exactly
 * "..".
 */
#include "game/core/gcContainedPath.h"

bool isContainedPath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return false;
    if (path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Only a whole part counts: "a/..b" passes, while "a/../b" fails at its second part.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
