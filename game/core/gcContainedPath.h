#pragma once
#include <string>

// True when a relative path taken from data or settings stays inside the
// folder it is joined to: not absolute, and no ".." among its "/"-separated
// parts (an empty text stays inside too).
bool isContainedPath(const std::string& path);
