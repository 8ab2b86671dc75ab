#pragma once
// The program's few lines for whoever runs it: what went wrong where no
// window can say it (no display, a lost window, a renderer that refuses).

// Writes one line, printf-style, to standard error (the newline is added)
// and flushes it, so that lines from several threads do not interleave.
[[gnu::format(printf, 1, 2)]] void logLine(const char* format, ...);
