#pragma once
// A required data file that could not be loaded.
#include <string>

// The text of the fatal load-error box for a file name (UTF-8).
std::string loadErrorText(const std::string& fileName);

// Tells the user in a box captioned with the file name, then ends the
// process with exit code -1. From another thread the main thread shows the
// box and ends the process.
[[noreturn]] void showLoadError(const std::string& fileName);

// The same box without ending the process, for a caller that ends the
// program in order itself (a failed loading job).
void reportLoadError(const std::string& fileName);
