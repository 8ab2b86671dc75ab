/*
 * Builds window records from the window list: each root child with a non-empty file attribute
 * names a resource, fetched through the install folder and deep-copied so a record outlives the
 * manager's own document.
 */
#include "WindowFiles.h"

#include <gtest/gtest.h>

#include "InstallFolder.h"

namespace datatest {

std::vector<WindowFile> windowFiles(InstallFolder& folder)
{
    std::vector<WindowFile> files;
    pugi::xml_document* list = folder.xml(kWindowList);
    // ADD_FAILURE does not stop the caller, which gets an empty list.
    if (!list) {
        ADD_FAILURE() << "no window list " << kWindowList;
        return files;
    }
    for (pugi::xml_node entry : list->document_element().children()) {
        const std::string resource = entry.attribute("file").value();
        if (resource.empty())
            continue;
        pugi::xml_document* doc = folder.xml(resource);
        if (!doc) {
            ADD_FAILURE() << "window file " << resource << " is missing or does not parse";
            continue;
        }
        auto copy = std::make_shared<pugi::xml_document>();
        copy->reset(*doc);
        // The root comes from the copy, the document the record owns.
        const pugi::xml_node root = copy->document_element();
        files.push_back({resource, root.attribute("_name").value(), root.attribute("_type").value(), copy, root});
    }
    return files;
}

} // namespace datatest
