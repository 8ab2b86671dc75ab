#pragma once
#include <string>

namespace pugi {
class xml_document;
}

// Replaces a file's content so that a reader only ever finds the old content
// or the whole new one: the bytes go to a temporary file beside it, are
// flushed to the disk, and the temporary file is renamed over the target.
// A failed or interrupted write leaves the old file untouched. False on any
// failure (the temporary file is then removed).
bool writeFileSafely(const std::string& path, const std::string& bytes);

// The document in the XML library's default format (UTF-8, declaration, one
// tab per level), written through writeFileSafely.
bool saveXmlSafely(const pugi::xml_document& document, const std::string& path);
