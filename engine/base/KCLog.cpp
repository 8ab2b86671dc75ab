/*
 * Formats a line into one string, appends the newline and hands it to standard error in a single
 * write, then flushes.
 */
#include "engine/base/KCLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void logLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first pass only measures and uses up args, hence the copy for the second; a format error
    // gives a negative length and an empty line.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(line.data(), line.size() + 1, format, again);
    va_end(again);
    line += '\n';
    // One write: a line is never split by another thread's.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
