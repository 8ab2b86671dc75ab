#pragma once
#include <cstdint>
#include <string>

#include "engine/kit/KCPages.h"
#include "engine/ui/KCWindow.h"

namespace KEV {
class KCGUI_PageNumber;
}

// A window that shows its own paged list of cards: the list is read from the
// window file's child element (attribute "file", the list's description) and
// turned by the page indicator that the child's "gui" names. The list lives
// in the window's content bots, which update, draw and feed it, and hangs
// under the window's transform.
class gcPagedWindow : public KCWindow, public KIPagesDelegate {
public:
    // The list, with this window as its delegate; null before loading.
    KCPages* pages() const { return m_pages; }

protected:
    // Makes the list and reads it from the child `child` of the window's root
    // (nothing without that child or its "file"); `slide` lets its slide
    // effect run where the platform calls for it.
    void loadPages(const pugi::xml_node& root, const char* child, bool slide = true);
    // Gives the list the page indicator the child's "gui" named.
    void attachPageIndicator();
    // Shows only the current page (or every page) and places the cards.
    void setCurrentPageOnly(bool only);

    // The slide effect runs on platforms 2 and 3 while the list lets its
    // indicator turn pages.
    static void enableSlide(KCPages& list);

    KCPages* m_pages = nullptr;  // owned by the content bots
    int32_t m_indicatorId = -1;
};
