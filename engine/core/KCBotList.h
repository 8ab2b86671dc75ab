#pragma once
#include "engine/core/KC_BASE.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Keeps timed objects, ticks them every frame, draws them from the last to
// the first, forwards messages to them and deletes the finished ones. The
// list owns what it holds.
//
// Any handler called by a pass may add to, remove from or clear this very
// list: slots emptied during a pass stay in place (so no other object is
// skipped or visited twice), and the objects the list gives up are deleted
// only when the outermost pass has ended, never while a handler runs.
class KCBotList {
public:
    // Group filter modes: an object is visited when its group is ...
    enum FilterMode : int {
        FILTER_AT_MOST = 2,
        FILTER_EQUAL = 3,
        FILTER_ANY = 4,
        FILTER_AT_LEAST = 5,
        FILTER_DIFFERENT = 6,
    };

    KCBotList() = default;
    KCBotList(const KCBotList&) = delete;
    KCBotList& operator=(const KCBotList&) = delete;
    // Deletes the objects still held. A list must not be destroyed from
    // inside one of its own passes.
    ~KCBotList();

    // Appends at the back; the order is repaired by the next tick pass.
    // A null object is ignored.
    void add(KEV::KC_BASE* object);

    // Tick pass: message 1 to every object passing the tick filter; deletes
    // objects answering RESULT_FINISHED; stops at RESULT_TAKEN and returns
    // it. Re-sorts by descending sort key (stable) after a complete pass that
    // met an object out of order. Does nothing while locked, or when called
    // from inside its own tick pass.
    int32_t update();

    // Draw pass: message 2 from the last object to the first, through the
    // draw filter; returns RESULT_TAKEN when an object stopped it.
    int32_t draw();

    // Sends a message to every object from the first to the last, no filter;
    // with a non-zero id only to the objects with that id. Returns the
    // answer of the last object reached, 0 when none was. Answers are not
    // acted upon.
    int32_t sendMessage(int32_t message, uint32_t arg1 = 0, uint32_t arg2 = 0,
                        uint32_t arg3 = 0, void* data = nullptr, uint32_t id = 0);

    // Hands the object back to the caller (not deleted) and clears its list
    // word: 1, or 0 when the list does not hold it.
    int remove(KEV::KC_BASE* object);

    // Deletes every object, from the first to the last.
    void clear();

    bool empty() const { return m_live == 0; }
    size_t size() const { return m_live; }
    // The objects held, in list order.
    std::vector<KEV::KC_BASE*> objects() const;

    void setFilterMode(int mode) { m_filterMode = mode; }
    void setTickFilter(uint8_t value) { m_tickFilter = value; }
    void setDrawFilter(uint8_t value) { m_drawFilter = value; }
    void setSecondMode(int mode) { m_secondMode = mode; }
    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    // Set by the draw pass, cleared by the tick pass.
    bool drawn() const { return m_drawn; }

    // Whether a filter (mode, value) lets an object of this group through.
    static bool passesFilter(int mode, uint8_t value, uint8_t group);

private:
    class Pass;
    void discardAt(size_t index, bool destroy);
    void endPass();
    float firstLiveKey() const;

    uint32_t m_unsorted = 0;
    uint8_t m_tickFilter = 1;
    int m_filterMode = FILTER_AT_LEAST;
    uint8_t m_drawFilter = 1;
    int m_secondMode = FILTER_AT_LEAST;  // kept for owners; no pass reads it
    bool m_drawn = false;
    std::deque<KEV::KC_BASE*> m_objects;  // a null slot was emptied mid-pass
    bool m_locked = false;

    size_t m_live = 0;
    int m_passDepth = 0;
    bool m_ticking = false;
    bool m_sortDue = false;
    std::vector<KEV::KC_BASE*> m_doomed;  // deleted when the last pass ends
};
