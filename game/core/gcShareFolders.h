#pragma once
// The shared data below "data/share": every folder and archive found there
// at any depth, mounted as resource repositories.
#include <deque>
#include <string>

class gcShareFolders {
public:
    // Scans "data/share" onto the list, then mounts every path on it.
    void mount();
    // Unmounts every path on the list; the list is kept.
    void unmount();
    // Appends the folder's entries at every depth to the list, each folder's
    // own entries after everything found below them.
    void scan(const std::string& folder);

    // Paths found below "data/share", in mount order.
    std::deque<std::string> repositories;
};
