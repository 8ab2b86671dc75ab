/*
 * Implements the list's passes around a depth counter: update, draw and sendMessage each open a
 * Pass, and while any pass is open a discarded object's slot is nulled rather than erased and a
 * destroyed object waits in m_doomed. When the depth returns to zero, endPass drops the null
 * slots, deletes the waiting objects and, if a tick pass found keys out of order, stable-sorts by
 * descending key. m_live counts only non-null slots, so size and empty ignore the holes.
 */
#include "engine/core/KCBotList.h"
#include "engine/base/KCRedraw.h"

#include <algorithm>
#include <utility>

// Counts the passes running on the list; when the outermost one ends, the
// emptied slots are swept, the given-up objects deleted and a due sort made.
class KCBotList::Pass {
public:
    explicit Pass(KCBotList& list) : m_list(list) { ++m_list.m_passDepth; }
    ~Pass()
    {
        // Only the outermost pass ends the batch; inner passes must not erase slots an outer loop
        // is still indexing.
        if (--m_list.m_passDepth == 0)
            m_list.endPass();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    KCBotList& m_list;
};

KCBotList::~KCBotList()
{
    clear();
}

bool KCBotList::passesFilter(int mode, uint8_t value, uint8_t group)
{
    switch (mode) {
    case FILTER_AT_MOST: return group <= value;
    case FILTER_EQUAL: return group == value;
    case FILTER_AT_LEAST: return group >= value;
    case FILTER_DIFFERENT: return group != value;
    default: return true;
    }
}

void KCBotList::add(KEV::KC_BASE* object)
{
    if (!object)
        return;
    m_objects.push_back(object);
    ++m_live;
}

// Erasing during a pass would shift later objects under the running loop index, so the slot is
// nulled instead; with destroy false the caller owns the object at once.
void KCBotList::discardAt(size_t index, bool destroy)
{
    KEV::KC_BASE* object = m_objects[index];
    if (m_passDepth > 0)
        m_objects[index] = nullptr;
    else
        m_objects.erase(m_objects.begin() + std::ptrdiff_t(index));
    --m_live;
    if (destroy)
        m_doomed.push_back(object);
}

// Returns 0 when every slot is null.
float KCBotList::firstLiveKey() const
{
    for (KEV::KC_BASE* object : m_objects)
        if (object)
            return object->sortKey;
    return 0.0f;
}

void KCBotList::endPass()
{
    // Removes every null slot left by discardAt during the pass.
    std::erase(m_objects, nullptr);
    // Destructors may touch the list again; they run with no pass open.
    while (!m_doomed.empty()) {
        std::vector<KEV::KC_BASE*> doomed;
        // Taking the batch out first lets objects queued while these destructors run be picked up
        // by the next round instead of disturbing this loop.
        doomed.swap(m_doomed);
        for (KEV::KC_BASE* object : doomed)
            delete object;
    }
    // The sort reorders slots, so it waits until no pass indexes into the deque.
    if (m_sortDue && m_passDepth == 0) {
        m_sortDue = false;
        std::stable_sort(m_objects.begin(), m_objects.end(),
                         [](const KEV::KC_BASE* a, const KEV::KC_BASE* b) {
                             return a->sortKey > b->sortKey;
                         });
    }
}

int32_t KCBotList::update()
{
    // m_ticking blocks a handler from starting a tick pass inside this one.
    if (m_live == 0 || m_locked || m_ticking)
        return 0;
    Pass pass(*this);
    // Animators move the picture while they run.
    bool moving = false;
    m_ticking = true;
    struct Ticking {
        bool& flag;
        ~Ticking() { flag = false; }
    } ticking{m_ticking};

    m_drawn = false;
    bool haveCurrent = false;
    float currentKey = 0.0f;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        KEV::KC_BASE* object = m_objects[i];
        if (!object)
            continue;
        // After a finished object haveCurrent is false, so the next object is compared with the
        // first live object's key rather than the removed one's.
        const float previousKey = haveCurrent ? currentKey : firstLiveKey();
        haveCurrent = true;
        currentKey = object->sortKey;
        // Keys should fall along the list; keys 5 then 7 count one object out of order, which
        // marks a sort due after a complete pass.
        if (currentKey > previousKey)
            ++m_unsorted;
        if (!passesFilter(m_filterMode, m_tickFilter, object->tickGroup))
            continue;
        if (!moving && object->movesPicture()) {
            moving = true;
            // Asked for once per pass, at the first object that moves the picture.
            requestRedraw();
        }

        const int32_t result = object->onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr);
        // The next object is compared with this one's key as it stands after
        // the tick (a handler may have moved it); an object already handed
        // back keeps the key it was visited with.
        if (m_objects[i] == object)
            currentKey = object->sortKey;
        if (result == KEV::RESULT_FINISHED) {
            // A handler may already have removed or cleared it.
            if (m_objects[i] == object)
                discardAt(i, true);
            haveCurrent = false;
        } else if (result == KEV::RESULT_TAKEN) {
            // Returns before m_sortDue is set and without resetting m_unsorted, so the count
            // carries into the next pass.
            return KEV::RESULT_TAKEN;
        }
    }
    // Set before the Pass destructor runs, so the sort happens in this call's endPass.
    if (m_unsorted > 0)
        m_sortDue = true;
    m_unsorted = 0;
    return 0;
}

int32_t KCBotList::draw()
{
    if (m_live == 0)
        return 0;
    Pass pass(*this);
    m_drawn = true;
    // Walks from the back, so the first object in list order is drawn last.
    for (size_t i = m_objects.size(); i-- > 0;) {
        KEV::KC_BASE* object = m_objects[i];
        if (!object || !passesFilter(m_filterMode, m_drawFilter, object->drawGroup))
            continue;
        if (object->onMessage(KEV::MSG_DRAW, 0, 0, 0, nullptr) == KEV::RESULT_TAKEN)
            return KEV::RESULT_TAKEN;
    }
    return 0;
}

int32_t KCBotList::sendMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                               void* data, uint32_t id)
{
    Pass pass(*this);
    int32_t result = 0;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        KEV::KC_BASE* object = m_objects[i];
        // An id of 0 matches every object.
        if (!object || (id != 0 && object->id != id))
            continue;
        result = object->onMessage(message, arg1, arg2, arg3, data);
    }
    return result;
}

int KCBotList::remove(KEV::KC_BASE* object)
{
    if (!object)
        return 0;
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found == m_objects.end())
        return 0;
    discardAt(size_t(found - m_objects.begin()), false);
    object->listWord = 0;
    return 1;
}

void KCBotList::clear()
{
    // Mid-pass the objects are only nulled and queued, to be deleted by endPass.
    if (m_passDepth > 0) {
        for (size_t i = 0; i < m_objects.size(); ++i)
            if (m_objects[i])
                discardAt(i, true);
        return;
    }
    std::deque<KEV::KC_BASE*> objects;
    // Swapped out first so destructors that reach this list find it already empty.
    objects.swap(m_objects);
    m_live = 0;
    for (KEV::KC_BASE* object : objects)
        delete object;
}

std::vector<KEV::KC_BASE*> KCBotList::objects() const
{
    std::vector<KEV::KC_BASE*> result;
    result.reserve(m_live);
    for (KEV::KC_BASE* object : m_objects)
        if (object)
            result.push_back(object);
    return result;
}
