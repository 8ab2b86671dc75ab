#pragma once
#include "engine/core/KC_BASE.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// Runs owned timed objects one after another: only the front one is ticked;
// when it finishes it is deleted and the next one runs in the same frame.
// A handler may drop or clear objects of this very queue: the object whose
// handler is running is deleted only after its handler has returned.
class KCBotQueue {
public:
    KCBotQueue() = default;
    KCBotQueue(const KCBotQueue&) = delete;
    KCBotQueue& operator=(const KCBotQueue&) = delete;
    ~KCBotQueue();

    // Appends at the back; a null object is ignored.
    void add(KEV::KC_BASE* object);

    // 0 when empty (or when called from inside its own update), else 1.
    int32_t update();

    // Deletes the last object (nothing when empty).
    void dropLast();

    // Deletes every object from the front.
    void clear();

    bool empty() const { return m_objects.empty(); }
    size_t size() const { return m_objects.size(); }
    KEV::KC_BASE* front() const { return m_objects.empty() ? nullptr : m_objects.front(); }

private:
    void discard(KEV::KC_BASE* object);

    std::deque<KEV::KC_BASE*> m_objects;
    KEV::KC_BASE* m_running = nullptr;
    bool m_runningDropped = false;
};
