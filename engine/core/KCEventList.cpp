/*
 * Keeps the listener set steady while events are delivered: add and remove change m_listeners
 * directly when no delivery runs, otherwise they record pending changes that cancel each other and
 * are applied by applyPending when the outermost Delivery ends. dispatchQueued drains the id queue
 * so that ids queued by its own callbacks are delivered in the same pass.
 */
#include "engine/core/KCEventList.h"

#include <algorithm>

namespace {

template <typename T>
bool contains(const std::vector<T>& items, const T& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

template <typename T>
bool eraseFirst(std::vector<T>& items, const T& item)
{
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end())
        return false;
    items.erase(found);
    return true;
}

} // namespace

bool KCEventList::isListed(const KEV::gListener* listener) const
{
    // The vector holds non-const pointers, so the const argument is cast to compare with them.
    return contains(m_listeners, const_cast<KEV::gListener*>(listener));
}

void KCEventList::add(KEV::gListener* listener)
{
    if (!listener)
        return;
    // Re-adding one whose removal is pending just cancels the removal.
    if (eraseFirst(m_pendingRemovals, listener))
        return;
    // A listener already listed or already pending addition is not added twice.
    if (isListed(listener) || contains(m_pendingAdditions, listener))
        return;
    if (isDelivering())
        m_pendingAdditions.push_back(listener);
    else
        m_listeners.push_back(listener);
}

void KCEventList::remove(KEV::gListener* listener)
{
    if (!listener)
        return;
    // Removing one whose addition is pending just cancels the addition.
    if (eraseFirst(m_pendingAdditions, listener))
        return;
    // A listener not listed, or already pending removal, has nothing to remove.
    if (!isListed(listener) || contains(m_pendingRemovals, listener))
        return;
    if (isDelivering())
        m_pendingRemovals.push_back(listener);
    else
        eraseFirst(m_listeners, listener);
}

void KCEventList::dispatch(int32_t id, bool queued)
{
    if (queued)
        m_queue.push_back(id);
    else
        post<>(id);
}

void KCEventList::dispatchQueued()
{
    // A nested call has nothing to add: the running pass delivers every id.
    if (m_queue.empty() || m_inQueuedPass)
        return;
    Delivery delivery(*this);
    m_inQueuedPass = true;
    struct PassEnd {
        KCEventList& hub;
        ~PassEnd()
        {
            hub.m_inQueuedPass = false;
            // Runs even when a callback throws, so the queue and the flag never stay stale.
            hub.m_queue.clear();
        }
    } passEnd{*this};
    // Indexed with size read each round because a callback may append to m_queue, which can
    // invalidate iterators.
    for (size_t i = 0; i < m_queue.size(); ++i)
        post<>(m_queue[i]);
}

void KCEventList::applyPending()
{
    // Called with the depth at zero by the Delivery destructor; mid-delivery calls do nothing.
    if (isDelivering())
        return;
    for (KEV::gListener* listener : m_pendingAdditions)
        m_listeners.push_back(listener);
    for (KEV::gListener* listener : m_pendingRemovals)
        eraseFirst(m_listeners, listener);
    m_pendingAdditions.clear();
    m_pendingRemovals.clear();
}
