/*
 * Builds a window's paged card list from a child of its description and wires it up. loadPages
 * makes and reads the list with this window as the card maker, hands it to the content bots, and
 * keeps a pointer to it along with the indicator id. attachPageIndicator and setCurrentPageOnly
 * act on that list later and do nothing before it is loaded.
 */
#include "game/screens/gcPagedWindow.h"

#include <memory>

#include <pugixml.hpp>

#include "engine/core/XmlValues.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "game/screens/gcScreens.h"

void gcPagedWindow::loadPages(const pugi::xml_node& root, const char* child, bool slide)
{
    const pugi::xml_node node = root.child(child);
    const std::string file = node.attribute("file").value();
    // An absent node yields an empty file name, and either case leaves the window without a list.
    if (!node || file.empty())
        return;
    if (pugi::xml_attribute indicator = node.attribute("gui"))
        m_indicatorId = attributeInt(indicator);
    // Owned here until the window's bots take it, should the load fail.
    auto list = std::make_unique<KCPages>();
    // The delegate makes the cards, so it is in place before the load.
    list->delegate = this;
    list->loadFile(file);
    list->transform.parent = windowTransform.get();
    if (slide)
        enableSlide(*list);
    m_pages = list.get();
    contentBots.add(list.release());
}

void gcPagedWindow::attachPageIndicator()
{
    if (!m_pages)
        return;
    if (auto* indicator = gcScreens::widgetAs<KEV::KCGUI_PageNumber>(gui.get(), m_indicatorId))
        m_pages->setPageIndicator(indicator);
}

void gcPagedWindow::setCurrentPageOnly(bool only)
{
    if (!m_pages)
        return;
    m_pages->currentPageOnly = only;
    m_pages->placeItems();
}

void gcPagedWindow::enableSlide(KCPages& list)
{
    list.slideEffect().enabled = gcScreens::checkPlatform() && list.enabled;
}
