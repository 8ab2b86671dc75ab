#pragma once
#include <any>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace KEV {

// The closure an event callback is held as: the object and the function to
// call with it. Its argument list is the event's payload; an event id is
// always posted with the argument list its subscribers registered.
template <typename... Args>
struct gCallback {
    void* object = nullptr;
    void (*function)(void* object, Args... args) = nullptr;
};

// Thrown when an event is posted with another argument list than the one a
// listener subscribed with.
class gBadCast : public std::bad_any_cast {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

namespace detail {
// The arguments go on to the method as they are (copied into a parameter the
// method takes by value), not moved: moving out of the trampoline's own
// by-value parameter leaves GCC 12's optimiser sure that a moved-to string
// "may be used uninitialized", which stops an optimised build.
template <auto Method, typename Object, typename Class, typename R, typename... Args>
gCallback<Args...> bindMethod(Object* object, R (Class::*)(Args...))
{
    return {static_cast<void*>(static_cast<Class*>(object)), [](void* self, Args... args) {
                (static_cast<Class*>(self)->*Method)(args...);
            }};
}
template <auto Method, typename Object, typename Class, typename R, typename... Args>
gCallback<Args...> bindMethod(Object* object, R (Class::*)(Args...) const)
{
    return {static_cast<void*>(const_cast<Class*>(static_cast<const Class*>(object))),
            [](void* self, Args... args) {
                (static_cast<const Class*>(self)->*Method)(args...);
            }};
}
} // namespace detail

// A closure calling a member function: makeCallback<&Board::onCell>(this).
template <auto Method, typename Object>
auto makeCallback(Object* object)
{
    return detail::bindMethod<Method>(object, Method);
}

// An event follower: one callback per event id, held by value.
class gListener {
public:
    // Subscribes; when the id already has a callback, the first one stays.
    template <typename... Args>
    void listen(int32_t id, gCallback<Args...> callback)
    {
        m_callbacks.try_emplace(id, callback);
    }

    // The holder of the callback for an id, or null.
    const std::any* callbackFor(int32_t id) const
    {
        const auto found = m_callbacks.find(id);
        return found == m_callbacks.end() ? nullptr : &found->second;
    }

private:
    std::map<int32_t, std::any> m_callbacks;
};

} // namespace KEV

// The event hub: numbered events, delivered at once to the listeners in the
// order they were added, or queued until the next dispatchQueued().
//
// Listener changes made while a delivery runs (at any nesting depth) are
// applied when the outermost delivery ends: a listener added during a
// delivery first hears the next one; one removed still hears the rest of the
// current one. The last request for a listener wins, and a listener is never
// registered twice.
class KCEventList {
public:
    void add(KEV::gListener* listener);
    void remove(KEV::gListener* listener);

    // Queued: appended to the queue; otherwise delivered at once without
    // arguments.
    void dispatch(int32_t id, bool queued = false);

    // Delivers at once with arguments to the callbacks registered as
    // gCallback<Args...>; the types are spelled out by the caller:
    //     hub.post<gcElement*, int>(12, cell, tool);
    // The hub holds its own copies of the arguments for the whole delivery,
    // so a payload passed by reference (e.g. post<const CellList&>) stays
    // valid even when a listener destroys whatever posted it.
    template <typename... Args>
    void post(int32_t id, std::type_identity_t<Args>... args);

    // Delivers every queued id, including ids queued by its own callbacks,
    // then empties the queue.
    void dispatchQueued();

    // Applies pending additions, then removals (deferred while delivering).
    void applyPending();

    bool isDelivering() const { return m_depth > 0; }
    const std::vector<KEV::gListener*>& listeners() const { return m_listeners; }
    const std::vector<int32_t>& queue() const { return m_queue; }

private:
    class Delivery;
    bool isListed(const KEV::gListener* listener) const;

    std::vector<int32_t> m_queue;
    std::vector<KEV::gListener*> m_listeners;
    int m_depth = 0;  // nested deliveries
    std::vector<KEV::gListener*> m_pendingAdditions;
    std::vector<KEV::gListener*> m_pendingRemovals;
    bool m_inQueuedPass = false;
};

// Counts a delivery; the outermost one applies the pending listener changes
// when it ends, even when a callback throws.
class KCEventList::Delivery {
public:
    explicit Delivery(KCEventList& hub) : m_hub(hub) { ++m_hub.m_depth; }
    ~Delivery()
    {
        if (--m_hub.m_depth == 0)
            m_hub.applyPending();
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

private:
    KCEventList& m_hub;
};

template <typename... Args>
void KCEventList::post(int32_t id, std::type_identity_t<Args>... args)
{
    std::tuple<std::decay_t<Args>...> payload(args...);
    Delivery delivery(*this);
    // The vector does not change during a delivery: changes are deferred.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        const std::any* holder = m_listeners[i]->callbackFor(id);
        if (!holder)
            continue;
        const auto* stored = std::any_cast<KEV::gCallback<Args...>>(holder);
        if (!stored)
            throw KEV::gBadCast();
        const KEV::gCallback<Args...> callback = *stored;
        if (callback.function)
            std::apply([&](auto&... values) { callback.function(callback.object, values...); },
                       payload);
    }
}
