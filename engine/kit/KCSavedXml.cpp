/*
 * Reads one save file whole into m_bytes and parses the document in place over that text. The
 * checks run in order: file state and size, parse, root element, nesting depth, root name. Each
 * failure goes to setAside, which moves the file to a free ".damaged" name, or to leaveAsItIs,
 * which leaves the file alone and reports Unreadable. keepCopy copies the file instead of moving
 * it. readAsSpelled parses the file again into buffers the caller supplies, leaving this object's
 * document untouched.
 */
#include "engine/kit/KCSavedXml.h"

#include "engine/base/KCMessageBox.h"
#include "engine/core/KCFileLayer.h"
#include "engine/kit/KCSafeFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

enum class Keeping { Move, Copy };

// Moves a save out of the way of the next one, or copies it, under the first
// free name. The empty text when it could not be kept.
std::string keepDamaged(const std::string& path, Keeping how)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The names tried are path.damaged, then path.damaged.1 up to path.damaged.999. Once all 1000
    // are taken the result is empty, and the callers fall back to leaveAsItIs.
    for (int n = 0; n < 1000; ++n) {
        const std::string kept = path + ".damaged" + (n ? "." + std::to_string(n) : "");
        if (fs::exists(kept, ec))
            continue;
        if (how == Keeping::Move) {
            // A failed move gives up at once rather than trying the next free name.
            fs::rename(path, kept, ec);
            return ec ? std::string() : kept;
        }
        // A copy never replaces a file kept before.
        if (fs::copy_file(path, kept, fs::copy_options::none, ec))
            return kept;
        // What a full disk left of the copy is no copy.
        std::error_code ignored;
        // With copy_options::none, file_exists means a file appeared under that name after the
        // exists check. It is not this copy, so it is not removed.
        if (ec != std::errc::file_exists)
            fs::remove(kept, ignored);
        return {};
    }
    return {};
}

} // namespace

size_t xmlNestingDepth(const pugi::xml_node& top, size_t most)
{
    pugi::xml_node at = top.first_child();
    // depth is the level of the node at stands on: top's children are level 1. A top with no
    // children gives 0.
    size_t depth = at ? 1 : 0;
    size_t deepest = depth;
    while (at) {
        if (pugi::xml_node child = at.first_child()) {
            at = child;
            deepest = std::max(deepest, ++depth);
            // Stops as soon as the count passes most, so a chain a million levels deep is walked
            // only most + 1 levels down.
            if (deepest > most)
                return deepest;
            continue;
        }
        // Climbs until an ancestor has a next sibling, one level less per step. Reaching top ends
        // the walk, so top's own siblings are never visited. Example: top → a → b gives depths 1
        // and 2, then climbs b→a→top and returns 2.
        while (!at.next_sibling()) {
            at = at.parent();
            --depth;
            if (at == top)
                return deepest;
        }
        at = at.next_sibling();
    }
    return deepest;
}

KCSavedXml::KCSavedXml(std::string path, std::string root, Telling telling)
    : m_path(std::move(path)), m_root(std::move(root)), m_telling(std::move(telling))
{
}

KCSaveRead KCSavedXml::leaveAsItIs(const std::string& why)
{
    document.reset();
    m_bytes.clear();
    showMessageBox(m_telling.caption, why + " It is left as it is and nothing will be saved over it: " +
                                          m_telling.lost + " will not be kept.");
    return KCSaveRead::Unreadable;
}

KCSaveRead KCSavedXml::setAside(const std::string& why)
{
    // The document goes first: it points into the text. Its own destruction
    // frees whole memory pages, never node by node, so no depth harms it.
    document.reset();
    m_bytes.clear();
    const std::string kept = keepDamaged(m_path, Keeping::Move);
    // An empty name means the file was neither moved nor kept, so it stays in place.
    if (kept.empty())
        return leaveAsItIs(why + " It could not be set aside.");
    showMessageBox(m_telling.caption, why + " It was kept as " + std::filesystem::path(kept).filename().string() +
                                          " and " + m_telling.anew + ".");
    return KCSaveRead::Damaged;
}

KCSaveRead KCSavedXml::keepCopy(const std::string& why)
{
    document.reset();
    m_bytes.clear();
    const std::string kept = keepDamaged(m_path, Keeping::Copy);
    if (kept.empty())
        return leaveAsItIs(why + " It could not be kept aside.");
    showMessageBox(m_telling.caption, why + " The file as it was is kept as " +
                                          std::filesystem::path(kept).filename().string() + ".");
    // Read although the document is now empty: the part the caller keeps must already have been
    // taken out of it.
    return KCSaveRead::Read;
}

KCSaveRead KCSavedXml::read()
{
    // Clears any earlier read, so that only a Read outcome leaves a document.
    document.reset();
    m_bytes.clear();
    // Saves that a crash or a kill interrupted leave their temporary files.
    removeInterruptedWrites(m_path);
    const std::string name = std::filesystem::path(m_path).filename().string();

    int failure = 0;
    // Reading stops at kLargest. A file that is too large is moved aside as damaged; a folder, an
    // unusual file or a read error is left in place.
    switch (readWholeFile(m_path, m_bytes, failure, kLargest)) {
    case KCFileRead::Missing:
        return KCSaveRead::Missing;
    case KCFileRead::Folder:
        return leaveAsItIs(name + " is a folder, not a file.");
    case KCFileRead::NotAFile:
        return leaveAsItIs(name + " is not a plain file.");
    case KCFileRead::Failed:
        return leaveAsItIs(name + " could not be read (" + std::strerror(failure) + ").");
    case KCFileRead::TooLarge:
        return setAside(name + " is damaged (larger than " + std::to_string(kLargest >> 20) +
                        " MiB, far more than any save).");
    case KCFileRead::Read:
        break;
    }

    // Parses in place inside m_bytes, so m_bytes must outlive the document and must not change
    // while the document is in use.
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(m_bytes.data(), m_bytes.size());
    if (!parsed)
        return setAside(name + " is damaged (" + parsed.description() + ").");
    if (!document.document_element())
        return setAside(name + " is damaged (no element).");
    // Before anything walks the tree the usual, recursive way.
    if (xmlNestingDepth(document, kDeepest) > kDeepest)
        return setAside(name + " is damaged (its elements nest more than " + std::to_string(kDeepest) +
                        " deep).");
    const char* root = document.document_element().name();
    // The comparison is exact and case-sensitive.
    if (m_root != root)
        return setAside(name + " holds no " + m_telling.kind + " (its root is \"" + root + "\").");
    return KCSaveRead::Read;
}

bool KCSavedXml::readAsSpelled(pugi::xml_document& spelled, std::string& text) const
{
    // Every false return leaves spelled empty.
    spelled.reset();
    text.clear();
    int failure = 0;
    if (readWholeFile(m_path, text, failure, kLargest) != KCFileRead::Read)
        return false;
    // parse_minimal leaves character references and whitespace unconverted. The nodes point into
    // text, so the caller must keep text alive and unchanged while spelled is in use.
    if (!spelled.load_buffer_inplace(text.data(), text.size(), pugi::parse_minimal) ||
        !spelled.document_element() || xmlNestingDepth(spelled, kDeepest) > kDeepest ||
        m_root != spelled.document_element().name()) {
        spelled.reset();
        return false;
    }
    return true;
}
