/*
 * Loads trophies from a shared XML resource and tests them by name, posting the trophy-earned
 * event on the event list when a test passes. Each trophy reads itself from its element; the list
 * only owns and orders them.
 */
#include "engine/kit/KCTrophyList.h"

#include "engine/core/XmlReferences.h"
#include "engine/core/KCEventList.h"

#include <pugixml.hpp>

bool KCTrophyList::load(const std::string& documentName)
{
    // acquireXml and releaseXml are paired; the document is released whether or not the node
    // loaded.
    pugi::xml_document* document = KEV::xml::acquireXml(documentName);
    if (!document)
        return false;
    const bool loaded = loadNode(document->child("trophies"));
    KEV::xml::releaseXml(document);
    return loaded;
}

bool KCTrophyList::loadNode(const pugi::xml_node& node)
{
    if (!node)
        return false;
    // Every child element becomes a trophy whatever its tag, appended after those already loaded.
    for (pugi::xml_node element = node.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element)
            continue;
        auto trophy = std::make_unique<KEV::G_TROPHY>();
        trophy->load(element);
        m_trophies.push_back(std::move(trophy));
    }
    return true;
}

KEV::G_TROPHY* KCTrophyList::find(const std::string& name) const
{
    // The first trophy of that name wins.
    for (const auto& trophy : m_trophies)
        if (trophy->name == name)
            return trophy.get();
    return nullptr;
}

bool KCTrophyList::check(const std::string& trophyName, const KEV::KS_TROPHY_CONDITION& value)
{
    KEV::G_TROPHY* trophy = find(trophyName);
    if (!trophy)
        return false;
    // The event is posted on every call where checkConditions returns true, and never without an
    // event list.
    const bool earned = trophy->checkConditions(value);
    if (earned && m_events)
        m_events->post<KEV::G_TROPHY*>(EVENT_TROPHY_EARNED, trophy);
    return earned;
}

void KCTrophyList::clear()
{
    m_trophies.clear();
}
