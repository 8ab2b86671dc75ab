#pragma once
#include <string>

namespace pugi {
class xml_document;
}

// Replaces a file's content so that a reader only ever finds the old content
// or the whole new one: the bytes go to a temporary file beside it (a name of
// its own for every write, so two writers never share one), are flushed to
// the disk, and the temporary file is renamed over the target. A failed or
// interrupted write leaves the old file untouched. False on any failure (the
// temporary file is then removed); `error`, when given, then says why.
// Temporary files that an interrupted write of the same target left behind
// long ago are removed.
bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// The document in the XML library's default format (UTF-8, declaration, one
// tab per level), written through writeFileSafely.
bool saveXmlSafely(const pugi::xml_document& document, const std::string& path, std::string* error = nullptr);

// The temporary name of one write of `path`: the target's name, ".tmp-" and
// six characters. Also the pattern stale ones are recognised by.
std::string safeFileTemporaryPrefix(const std::string& path);
