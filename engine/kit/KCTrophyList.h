#pragma once
#include "engine/kit/G_TROPHY.h"

#include <memory>
#include <string>
#include <vector>

class KCEventList;

// The game's trophies, in document order, and the event hub on which an
// earned trophy is announced (event -1, argument the trophy).
class KCTrophyList {
public:
    // The id of the trophy-earned event.
    static constexpr int32_t EVENT_TROPHY_EARNED = -1;

    KCTrophyList() = default;
    KCTrophyList(const KCTrophyList&) = delete;
    KCTrophyList& operator=(const KCTrophyList&) = delete;

    // Reads the child "trophies" of the named XML resource; the resource is
    // released afterwards. False when the document or the child is missing.
    bool load(const std::string& documentName);
    // One trophy per child element, appended in order; false for no node.
    bool loadNode(const pugi::xml_node& node);

    KEV::G_TROPHY* find(const std::string& name) const;
    // Tests the named trophy against the value; when it is earned now, the
    // hub (when set) announces it to every listener of event -1, called as
    // gCallback<KEV::G_TROPHY*>.
    bool check(const std::string& trophyName, const KEV::KS_TROPHY_CONDITION& value);
    void clear();

    const std::vector<std::unique_ptr<KEV::G_TROPHY>>& trophies() const { return m_trophies; }
    void setEventList(KCEventList* events) { m_events = events; }

private:
    std::vector<std::unique_ptr<KEV::G_TROPHY>> m_trophies;
    KCEventList* m_events = nullptr;
};
