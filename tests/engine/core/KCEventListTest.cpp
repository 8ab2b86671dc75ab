/*
 * Tests the event hub: listeners subscribe to an event id with a callback, and the hub calls them
 * in the order they were added. Adds and removes made during a delivery wait until the outermost
 * delivery ends. Queued events wait for dispatchQueued. A typed post whose argument list does not
 * match the callback throws std::bad_cast. A shared log vector records who heard what, and each
 * Probe can run an action from its callback to change the hub mid-delivery.
 */
#include <gtest/gtest.h>

#include "engine/core/KCEventList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A listener that records what it hears in a shared log and can run an
// action from inside its callback.
struct Probe : KEV::gListener {
    // The log is not owned; it must outlive the probe.
    Probe(std::string tag_, std::vector<std::string>* log_) : tag(std::move(tag_)), log(log_) {}

    // Logs before running the action, so a change made by the action comes after this listener's
    // entry.
    void hear() { log->push_back(tag); if (action) action(); }
    void hearNumber(int n) { log->push_back(tag + ":" + std::to_string(n)); }
    // Runs the action before reading cells, so a test can destroy the poster's data and still
    // check what the listener receives.
    void hearList(const std::vector<int>& cells)
    {
        if (action)
            action();  // may destroy the poster's list
        std::string text = tag + ":";
        for (int c : cells)
            text += std::to_string(c);
        log->push_back(text);
    }

    std::string tag;
    std::vector<std::string>* log;
    std::function<void()> action;
};

struct EventListTest : ::testing::Test {
    // Probes live in unique_ptrs so the returned reference stays valid as the vector grows; each
    // subscribes to id with hear.
    Probe& probe(const std::string& tag, int32_t id = 1)
    {
        probes.push_back(std::make_unique<Probe>(tag, &log));
        probes.back()->listen(id, KEV::makeCallback<&Probe::hear>(probes.back().get()));
        return *probes.back();
    }

    KCEventList hub;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Probe>> probes;
};

TEST_F(EventListTest, DeliversInOrderOfAdditionAndSkipsOthers)
{
    Probe& a = probe("a");
    Probe& b = probe("b", 2);
    Probe& c = probe("c");
    KEV::gListener silent;  // no callback at all
    // A listener whose callback is empty is skipped, not called.
    silent.listen(1, KEV::gCallback<>{});  // an empty function is skipped
    for (KEV::gListener* l : {(KEV::gListener*)&a, (KEV::gListener*)&b, &silent,
                              (KEV::gListener*)&c})
        hub.add(l);
    hub.dispatch(1);
    // b listens to id 2 only, so id 1 reaches a and c in order of addition.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(EventListTest, FirstSubscriptionStaysAndDuplicateAddIsIgnored)
{
    Probe& a = probe("a");
    // A second listen for the same id leaves the first callback in place.
    a.listen(1, KEV::makeCallback<&Probe::hearNumber>(&a));  // second listen: ignored
    hub.add(&a);
    hub.add(&a);
    // Adding the same listener twice keeps one entry.
    EXPECT_EQ(hub.listeners().size(), 1u);
    hub.dispatch(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventListTest, TypedPostPassesArguments)
{
    Probe a("a", &log);
    a.listen(7, KEV::makeCallback<&Probe::hearNumber>(&a));
    hub.add(&a);
    // The int argument 42 reaches hearNumber.
    hub.post<int>(7, 42);
    EXPECT_EQ(log, (std::vector<std::string>{"a:42"}));
}

TEST_F(EventListTest, WrongArgumentListIsABadCast)
{
    Probe& a = probe("a");
    hub.add(&a);
    try {
        // hear takes no arguments, so posting an int to it throws.
        hub.post<int>(1, 3);
        FAIL() << "no exception";
    } catch (const std::bad_cast& e) {
        EXPECT_STREQ(e.what(), "bad cast");
    }
    // The hub is usable afterwards: the delivery depth was unwound.
    EXPECT_FALSE(hub.isDelivering());
    Probe& b = probe("b");
    hub.add(&b);
    EXPECT_EQ(hub.listeners().size(), 2u);
}

TEST_F(EventListTest, PayloadOutlivesThePosterDuringDelivery)
{
    auto cells = std::make_unique<std::vector<int>>(std::vector<int>{1, 2, 3});
    Probe a("a", &log);
    a.listen(22, KEV::makeCallback<&Probe::hearList>(&a));
    // a's callback destroys the poster's vector before either listener reads its argument.
    a.action = [&] { cells.reset(); };  // e.g. the listener undoes the command
    Probe b("b", &log);
    b.listen(22, KEV::makeCallback<&Probe::hearList>(&b));
    hub.add(&a);
    hub.add(&b);
    hub.post<const std::vector<int>&>(22, *cells);
    // b still reads 1, 2, 3 after the vector is gone, so the payload outlives the poster during
    // delivery.
    EXPECT_EQ(log, (std::vector<std::string>{"a:123", "b:123"}));
}

// Listener changes made from inside a delivery.
struct ChangeCase {
    // change runs once, from a's callback during the first dispatch; x is the probe outside the
    // hub, and the two vectors give the log of each dispatch.
    const char* what;
    std::function<void(KCEventList&, Probe& self, Probe& other)> change;
    std::vector<std::string> firstDelivery;
    std::vector<std::string> secondDelivery;
};

TEST_F(EventListTest, ListenerChangesDuringDelivery)
{
    const std::vector<ChangeCase> cases = {
        {"self removal still hears the current event",
         [](KCEventList& h, Probe& self, Probe&) { h.remove(&self); },
         {"a", "b"}, {"b"}},
        {"an addition first hears the next delivery",
         [](KCEventList& h, Probe&, Probe& other) { h.add(&other); },
         {"a", "b"}, {"a", "b", "x"}},
        {"added then removed ends unregistered",
         [](KCEventList& h, Probe&, Probe& other) { h.add(&other); h.remove(&other); },
         {"a", "b"}, {"a", "b"}},
        {"added twice ends registered once",
         [](KCEventList& h, Probe&, Probe& other) { h.add(&other); h.add(&other); },
         {"a", "b"}, {"a", "b", "x"}},
        {"removed then re-added stays registered",
         [](KCEventList& h, Probe& self, Probe&) { h.remove(&self); h.add(&self); },
         {"a", "b"}, {"a", "b"}},
        {"removed twice is removed once",
         [](KCEventList& h, Probe& self, Probe&) { h.remove(&self); h.remove(&self); },
         {"a", "b"}, {"b"}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh hub per case so no change leaks into the next.
        KCEventList h;
        log.clear();
        Probe a("a", &log), b("b", &log), x("x", &log);
        for (Probe* p : {&a, &b, &x})
            p->listen(1, KEV::makeCallback<&Probe::hear>(p));
        h.add(&a);
        h.add(&b);
        bool once = true;
        // The once flag keeps the second dispatch from repeating the change, so it shows only the
        // settled listener set.
        a.action = [&] { if (once) { once = false; c.change(h, a, x); } };
        h.dispatch(1);
        EXPECT_EQ(log, c.firstDelivery);
        log.clear();
        h.dispatch(1);
        // For example, self removal: a is already being called, so the first dispatch logs a and b
        // and the second logs only b.
        EXPECT_EQ(log, c.secondDelivery);
    }
}

TEST_F(EventListTest, NestedDeliveryKeepsChangesDeferredUntilTheOuterEnds)
{
    Probe& a = probe("a");
    Probe& b = probe("b");
    Probe& late = probe("late");
    Probe& inner = probe("inner", 2);
    hub.add(&a);
    hub.add(&inner);
    hub.add(&b);
    bool once = true;
    a.action = [&] {
        if (!once)
            return;
        once = false;
        hub.dispatch(2);     // a nested delivery that ends before b is called
        // The nested delivery has ended, but the outer one has not, so this add must wait.
        hub.add(&late);      // must stay pending: the outer delivery still runs
        EXPECT_TRUE(hub.isDelivering());
    };
    hub.dispatch(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "inner", "b"}));  // "late" not yet
    // late was added when the outer delivery ended, but it heard nothing; four listeners are
    // registered.
    EXPECT_EQ(hub.listeners().size(), 4u);
}

TEST_F(EventListTest, QueuedEventsWaitAndCallbacksMayQueueMore)
{
    Probe& a = probe("a");
    Probe& b = probe("b", 2);
    b.listen(1, KEV::makeCallback<&Probe::hear>(&b));
    hub.add(&a);
    hub.add(&b);
    bool once = true;
    // Queues event 2 from inside the handling of queued event 1.
    a.action = [&] { if (once) { once = false; hub.dispatch(2, true); } };
    hub.dispatch(1, true);
    // With the queue flag, dispatch only queues, so nothing is heard yet.
    EXPECT_TRUE(log.empty());
    hub.dispatchQueued();
    // Every listener hears an event before any hears the next queued one.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_TRUE(hub.queue().empty());
    hub.dispatchQueued();  // nothing left
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EventListTest, NullsAndRepeatedRemovalsAreHarmless)
{
    Probe& a = probe("a");
    // Dispatching with no listeners is a no-op.
    hub.dispatch(5);
    hub.add(&a);
    hub.remove(nullptr);
    hub.add(nullptr);
    // Null adds and removes change nothing.
    EXPECT_EQ(hub.listeners().size(), 1u);
    hub.remove(&a);
    // A second removal of the same listener is ignored.
    hub.remove(&a);
    EXPECT_TRUE(hub.listeners().empty());
}

} // namespace
