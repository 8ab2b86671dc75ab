#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/KCBotList.h"

namespace KEV {

// A queue of stages run one after another: only the first stage's bots run;
// when they have all ended the stage is dropped and the next one runs from
// the next update on.
class G_EFFECT_BASE {
public:
    G_EFFECT_BASE() = default;
    G_EFFECT_BASE(const G_EFFECT_BASE&) = delete;
    G_EFFECT_BASE& operator=(const G_EFFECT_BASE&) = delete;
    virtual ~G_EFFECT_BASE() = default;

    // False when there is no stage; otherwise runs the first stage's tick
    // pass and answers whether that stage is now empty.
    virtual bool update();
    // Appends an empty stage.
    virtual void pushStage();

    // The stage the caller fills: the last one (null when there is none).
    KCBotList* lastStage() { return stages.empty() ? nullptr : stages.back().get(); }
    size_t stageCount() const { return stages.size(); }

protected:
    void popStage() { stages.pop_front(); }

    // Each stage owns its bots; a stage dropped or destroyed deletes them.
    std::deque<std::unique_ptr<KCBotList>> stages;
};

// An effect queue whose stages each concern one item: when a stage has run
// out, its callback receives the item.
template <class T>
class G_EFFECT_T : public G_EFFECT_BASE {
public:
    struct Callback {
        void* context = nullptr;
        void (*fn)(void* context, T item) = nullptr;
    };

    // Appends a new, empty stage with its callback and item; the caller
    // then adds the stage's bots to lastStage().
    void push(T item, Callback callback)
    {
        G_EFFECT_BASE::pushStage();
        callbacks.push_back(callback);
        items.push_back(item);
    }

    // A stage without callback or item.
    void pushStage() override { push(T(), Callback()); }

    // True once the last stage has run out (the queue is done); a queue
    // without stages is never done.
    bool update() override
    {
        if (!G_EFFECT_BASE::update())
            return false;
        // The finished stage is dropped before its callback runs, so that
        // the callback may push further stages onto this queue.
        const Callback callback = callbacks.front();
        const T item = items.front();
        popStage();
        callbacks.pop_front();
        items.pop_front();
        if (callback.fn)
            callback.fn(callback.context, item);
        return stages.empty();
    }

    std::deque<Callback> callbacks;
    std::deque<T> items;
};

} // namespace KEV

// Updates every owned object once and deletes those that answer true. The
// object that moves into a freed place is updated in the same sweep, so each
// object is updated exactly once per call.
template <class P>
void updateOwnedPointerVector(std::vector<P*>& objects)
{
    for (size_t i = 0; i < objects.size();) {
        P* object = objects[i];
        if (!object || !object->update()) {
            ++i;
            continue;
        }
        delete object;
        // An update may have added or dropped objects: find its place again;
        // the object behind it moves into that place and is visited next.
        for (size_t j = 0; j < objects.size(); ++j)
            if (objects[j] == object) {
                objects.erase(objects.begin() + std::ptrdiff_t(j));
                i = j;
                break;
            }
    }
}

// Deletes every owned object and empties the list.
template <class P>
void deleteOwnedPointerVector(std::vector<P*>& objects)
{
    std::vector<P*> doomed;
    doomed.swap(objects);
    for (P* object : doomed)
        delete object;
}
