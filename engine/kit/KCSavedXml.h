#pragma once
// Reading an XML save from the user's folder. Whatever a damaged, edited or
// hostile file holds, reading it never harms the game, and the progress it
// holds is never lost to the next save: a file the game cannot take is moved
// aside and the player told, once.
#include <cstddef>
#include <string>

#include <pugixml.hpp>

#include "engine/kit/KCSafeFile.h"

// What reading a save found.
enum class KCSaveRead {
    Read,       // parsed; the document holds it
    Missing,    // no such file: the game begins anew and saves as usual
    Damaged,    // no save the game can take: kept aside as <name>.damaged (or
                // ".damaged.1", ...), the game begins anew and saves as usual
    Unreadable, // there, but not readable (permissions, I/O, a folder), or it
                // could not be set aside: left as it is and never saved over
};

// One save file, whose root element has the name the game writes. The
// player is told about a file that is damaged or cannot be read in a box:
// "<why> It was kept as <name>.damaged and <anew>." or "<why> It is left as
// it is and nothing will be saved over it: <lost> will not be kept."
class KCSavedXml {
public:
    struct Telling {
        std::string caption; // the box's caption
        std::string kind;    // what the file holds: "<name> holds no <kind>"
        std::string anew;    // what begins instead of a damaged save
        std::string lost;    // what is not kept while the file is left as it is
    };

    // A save of a realistic size is small: a profile that has played every
    // level of the game writes some 60 KiB, so this holds about a thousand of
    // them. A larger file is no save the game wrote.
    // The game writes no larger file either (writeFileSafely).
    static constexpr size_t kLargest = kLargestSave;
    // How deep elements nest in a save the game writes: five levels. The XML
    // library parses any depth, but frees, copies and removes subtrees
    // recursively, and a few hundred thousand levels overflow the stack.
    static constexpr size_t kDeepest = 1000;

    KCSavedXml(std::string path, std::string root, Telling telling);
    KCSavedXml(const KCSavedXml&) = delete;
    KCSavedXml& operator=(const KCSavedXml&) = delete;

    // Removes what interrupted saves of this file left, then reads and parses
    // it. A file larger than kLargest, that does not parse, has no element,
    // nests deeper than kDeepest or whose root element is not named `root`
    // is damaged. Every outcome but Read and Missing has been told to the
    // player; only Read leaves a document.
    KCSaveRead read();

    // For a file read whole that the caller finds is no save of its kind:
    // moved aside as damaged (Damaged), or when that fails left as it is
    // (Unreadable); either is told, starting with `why`. The document is
    // emptied.
    KCSaveRead setAside(const std::string& why);

    // For a file read whole of which the caller keeps only a part: a copy of
    // it as it stands is kept as damaged and the player told, starting with
    // `why` (Read); when no copy can be made it is left as it is and must not
    // be saved over (Unreadable, told as well). The document is emptied.
    KCSaveRead keepCopy(const std::string& why);

    // Parses the file again into `spelled`, with every text as the file
    // spells it: character references unread ("&#x41;" stays as it is, not
    // "A"), tabs and line breaks inside attribute values as they stand. The
    // document read parses in its own text, which reading changes. False
    // when the file no longer reads as a save of its kind.
    bool readAsSpelled(pugi::xml_document& spelled, std::string& text) const;

    const std::string& path() const { return m_path; }

private:
    KCSaveRead leaveAsItIs(const std::string& why);

    std::string m_path;
    std::string m_root;
    Telling m_telling;
    // The file's text; the document is parsed in it and points into it.
    std::string m_bytes;

public:
    pugi::xml_document document;
};

// How deep the nodes below `top` nest (its children are at depth 1), counted
// without recursion; the count stops once it passes `most`.
size_t xmlNestingDepth(const pugi::xml_node& top, size_t most);
