#pragma once
// XML documents by name through the resource manager, counted per
// reference. Safe without a manager (tests of other layers), where no
// document can be had.
#include <string>

namespace pugi {
class xml_document;
}

namespace KEV::xml {

// The named XML document with one reference taken, or null.
pugi::xml_document* acquireXml(const std::string& name);
// The same for a file the program cannot run without: when it cannot be
// had, the process ends through the load-error box under `errorName`.
pugi::xml_document* requireXml(const std::string& name, const std::string& errorName);
// Gives the reference back; nothing for null.
void releaseXml(pugi::xml_document* document);

} // namespace KEV::xml
