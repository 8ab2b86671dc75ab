#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A duration as a clock text: "mm:ss", or "hh:mm:ss" from one hour on.
std::wstring formatTime(float seconds);

// Hot-spot codes 0 to 8 ("HS_UL" ... "HS_DR", rows from the upper left);
// any other name is the centre, 4.
int32_t parseHotSpot(const std::string& name);

// The edition's platform code by the first character: O/o 1, I/i 2, A/a 3, else 0.
int32_t parsePlatform(const std::string& text);

struct KCPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const KCPoint&) const = default;
};

// Points written as "x y|x y|...", in the order written.
std::vector<KCPoint> parsePointList(const std::string& text);

// The text of the fatal load-error box for a file name (UTF-8).
std::string loadErrorText(const std::string& fileName);

// A required data file could not be loaded: tells the user in a box captioned
// with the file name, then ends the process with exit code -1. From another
// thread the main thread shows the box and ends the process.
[[noreturn]] void showLoadError(const std::string& fileName);

// The same box without ending the process, for a caller that ends the
// program in order itself (a failed loading job).
void reportLoadError(const std::string& fileName);
