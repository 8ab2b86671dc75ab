/*
 * Lists trophies as pages of gcPagesItem_Trophy cards loaded from the "pages" element, with a page
 * indicator attached once the GUI is loaded. setCurrentPageOnly is true while the window is
 * showing or hiding and goes back to false once either has ended.
 */
#include "game/screens/gcWindow_Trophy.h"

#include "game/screens/gcPagesItem_Trophy.h"
#include "game/screens/gcScreens.h"

void gcWindow_Trophy::onLoad(const pugi::xml_node& root)
{
    loadPages(root, "pages");
}

void gcWindow_Trophy::onGuiLoaded(const pugi::xml_node&)
{
    attachPageIndicator();
}

KCPagesItem* gcWindow_Trophy::createItem(const pugi::xml_node& element, int32_t index)
{
    return new gcPagesItem_Trophy(element, index);
}

void gcWindow_Trophy::onShow()
{
    gcScreens::open("Trophy_Title");
    setCurrentPageOnly(true);
}

void gcWindow_Trophy::onShown()
{
    setCurrentPageOnly(false);
}

void gcWindow_Trophy::onHide()
{
    setCurrentPageOnly(true);
}

void gcWindow_Trophy::onHidden()
{
    setCurrentPageOnly(false);
}

void gcWindow_Trophy::refresh()
{
    if (m_pages)
        m_pages->resetItems();
}

void gcWindow_Trophy::onButton(int32_t) {}
