#pragma once
// The window files named by the game's window list, parsed once.
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace datatest {

class InstallFolder;

inline const std::string kWindowList = "data/share/main/windows windows.xml";

struct WindowFile {
    std::string resource; // the resource name the list gives
    std::string name;     // "_name"
    std::string type;     // "_type"
    std::shared_ptr<pugi::xml_document> document; // a copy: the resource manager may unload its own
    pugi::xml_node root;                           // the window element
};

// Every entry of the list, in list order; an entry whose file is missing or
// does not parse is reported as a test failure and left out.
std::vector<WindowFile> windowFiles(InstallFolder& folder);

} // namespace datatest
