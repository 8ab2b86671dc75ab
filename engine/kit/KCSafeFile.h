#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace pugi {
class xml_document;
class xml_node;
class xml_writer;
} // namespace pugi

// The largest save the game reads back (KCSavedXml), and so the largest it
// writes: a file the next start would refuse is never written.
constexpr size_t kLargestSave = size_t(64) << 20;

// Replaces a file's content so that a reader only ever finds the old content
// or the whole new one: the bytes go to a temporary file beside it (a name of
// its own for every write, so two writers never share one), are flushed to
// the disk, and the temporary file is renamed over the target. A failed or
// interrupted write leaves the old file untouched. False on any failure (the
// temporary file is then removed); `error`, when given, then says why.
// Content larger than kLargestSave is such a failure: the old file stays.
//
// The new file keeps the permissions of the file it replaces; a file that
// did not exist gets the permissions the user's umask gives new files.
// Temporary files that interrupted writes of the same target left behind are
// removed afterwards (see removeInterruptedWrites).
bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// The same with the content made while it is written, piece by piece into
// `out` (buffered): a large file is never held whole in memory.
using SafeFileContent = std::function<void(pugi::xml_writer& out)>;
bool writeFileSafely(const std::string& path, const SafeFileContent& content, std::string* error = nullptr);

// The document in the XML library's default format (UTF-8, declaration, one
// tab per level), written through writeFileSafely. Its text is made text
// every XML reader takes first (cleanXmlText).
bool saveXmlSafely(pugi::xml_document& document, const std::string& path, std::string* error = nullptr);

// A document of one root element with many children, written one child at a
// time: `makeChild(i, parent)` appends the i-th child (or children) to an
// empty element and is called for i from 0 to count - 1. `head` holds the
// root element with its attributes and no children. The bytes are those
// saveXmlSafely writes for the whole document, but only one child is ever
// held at once.
using XmlChildMaker = std::function<void(size_t index, pugi::xml_node parent)>;
bool saveXmlListSafely(pugi::xml_document& head, size_t count, const XmlChildMaker& makeChild,
                       const std::string& path, std::string* error = nullptr);

// The bytes saveXmlListSafely writes for what `makeChild` appends for one
// index: what that child adds to the file.
size_t xmlListChildBytes(size_t index, const XmlChildMaker& makeChild);

// Every attribute value and every text below `node` made text that a strict
// XML reader takes (toXmlText: what is not valid UTF-8, and the control
// characters XML does not allow, become U+FFFD).
void cleanXmlText(pugi::xml_node node);

// The temporary name of one write of `path`: the target's name, ".tmp-" and
// six characters. Also the pattern stale ones are recognised by.
std::string safeFileTemporaryPrefix(const std::string& path);

// Removes the temporary files of `path` that writes which never finished (a
// crash, a kill, a power cut) left behind: every one that no write holds any
// more (a write holds a lock on its file until it is renamed), whatever its
// age, and the fixed name earlier versions used once it is old. Run before
// the target is read at start-up and after every write.
void removeInterruptedWrites(const std::string& path);
