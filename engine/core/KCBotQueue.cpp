#include "engine/core/KCBotQueue.h"
#include "engine/base/KCRedraw.h"

#include <utility>

KCBotQueue::~KCBotQueue()
{
    clear();
}

void KCBotQueue::add(KEV::KC_BASE* object)
{
    if (object)
        m_objects.push_back(object);
}

// The running object outlives its own handler; anything else goes at once.
void KCBotQueue::discard(KEV::KC_BASE* object)
{
    if (object == m_running)
        m_runningDropped = true;
    else
        delete object;
}

int32_t KCBotQueue::update()
{
    if (m_objects.empty() || m_running)
        return 0;
    while (!m_objects.empty()) {
        KEV::KC_BASE* object = m_objects.front();
        m_running = object;
        m_runningDropped = false;
        if (object->movesPicture())
            requestRedraw(); // the animator moves the picture while it runs
        struct Running {
            KEV::KC_BASE*& running;
            ~Running() { running = nullptr; }
        } running{m_running};
        const int32_t result = object->onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr);
        m_running = nullptr;
        if (m_runningDropped)
            delete object;  // a handler dropped it from the queue already
        // Only a finished object lets the next one run in this frame.
        if (result != KEV::RESULT_FINISHED)
            break;
        if (m_runningDropped)
            continue;
        // Only the back and the whole queue can be dropped, so an object
        // still held is still the front one.
        m_objects.pop_front();
        delete object;
    }
    return 1;
}

void KCBotQueue::dropLast()
{
    if (m_objects.empty())
        return;
    KEV::KC_BASE* object = m_objects.back();
    m_objects.pop_back();
    discard(object);
}

void KCBotQueue::clear()
{
    std::deque<KEV::KC_BASE*> objects;
    objects.swap(m_objects);
    for (KEV::KC_BASE* object : objects)
        discard(object);
}
