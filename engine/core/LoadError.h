#pragma once
// A required data file that could not be loaded.
#include <string>

// The exit code of a program ended by a data file it could not load (255
// as the shell sees it), whether the box ended it at once or the program
// went on to end in order.
constexpr int kLoadErrorExitCode = -1;

// The text of the fatal load-error box for a file name (UTF-8).
std::string loadErrorText(const std::string& fileName);

// Tells the user in a box captioned with the file name, then ends the
// process with kLoadErrorExitCode. From another thread the main thread
// shows the box and ends the process.
[[noreturn]] void showLoadError(const std::string& fileName);

// The same box without ending the process, for a caller that ends the
// program in order itself (a failed loading job), and with the same code.
void reportLoadError(const std::string& fileName);
