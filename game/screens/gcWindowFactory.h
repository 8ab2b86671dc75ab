#pragma once
#include <new>
#include <string>

namespace pugi {
class xml_document;
}
class KCWindow;
class KCWindowManager;

// One new window of a class, constructed only (not loaded); null when the
// allocation fails. The creator of a type's row.
template <class W>
KCWindow* gcCreateWindow()
{
    return new (std::nothrow) W();
}

// Turns the window types of the game that the window type registry does not
// hold into windows: a fixed chain of type names compared in order. The
// window manager holds create as its fallback creator.
class gcWindowFactory {
public:
    // A loaded and laid-out window of the type of the document's first
    // element; null when that element has no "_type" or no "_name", or the
    // type is none of the chain's.
    static KCWindow* create(const pugi::xml_document& document);

    static std::string typeOptions();
    static std::string typeSidebar();
    static std::string typeEditbox();
    static std::string typeLevel();
    static std::string typeHelp();
    static std::string typeTrophy();
    static std::string typeSimple();
    static std::string typeTrophyGet();
    static std::string typeBarMoney();
    static std::string typeShop();
    static std::string typeBarHealth();
    static std::string typeOfferwall();
};

// Enters the game's window types in the window type registry and makes
// gcWindowFactory::create the manager's fallback creator. The game's start-up
// calls it once, before the window list loads. (Explicit calls: static
// self-registration would be dropped with the static library's unused files.)
void gcRegisterWindowTypes(KCWindowManager& windows);
