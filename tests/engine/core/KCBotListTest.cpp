/*
 * Tests KCBotList, which owns KC_BASE objects and passes them tick (update), draw and other
 * messages, and KCBotQueue, which runs only its front object. Scripted objects write every message
 * and their own deletion into a shared Log, so one expected log shows the order of handling and
 * deletion together. Cases cover FINISHED answers (deletion), TAKEN answers (stopping a pass),
 * sorting by sortKey, group filters, locking, and handlers that change the container running them.
 */
#include <gtest/gtest.h>

#include "engine/core/KCBotList.h"
#include "engine/core/KCBotQueue.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A timed object that logs its messages and its deletion, answers a scripted
// result and can run an action from inside its handler.
struct Scripted : KEV::KC_BASE {
    Scripted(Log& log_, std::string n, float key = 0.0f, int32_t answer_ = 0)
        : log(log_), answer(answer_)
    {
        name = std::move(n);
        sortKey = key;
    }
    ~Scripted() override { log.push_back("~" + name); }
    int32_t onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void*) override
    {
        // Tick (message 1) logs the bare name and other messages add "#n", so draws show as "#2".
        // Answers for messages 1 and 2 are the scripted result; for others the message is added,
        // so a sendMessage result shows who answered.
        log.push_back(name + (message == 1 ? "" : "#" + std::to_string(message)));
        if (action)
            action();
        // Reading a field after the action: ASan catches a premature delete.
        return message == 1 || message == 2 ? answer : answer + message;
    }
    Log& log;
    int32_t answer;
    // Runs inside the handler, letting a test change the list or queue while it is mid-pass.
    std::function<void()> action;
};

struct BotListTest : ::testing::Test {
    Scripted* bot(const std::string& n, float key = 0.0f, int32_t answer = 0)
    {
        // The object is allocated here and handed to the list, which deletes it on FINISHED, clear
        // or destruction, but not on remove.
        auto* b = new Scripted(log, n, key, answer);
        list.add(b);
        return b;
    }
    Log names() const
    {
        Log out;
        for (KEV::KC_BASE* b : list.objects())
            out.push_back(b->name);
        return out;
    }
    Log log;
    KCBotList list;
};

TEST_F(BotListTest, FinishedObjectIsDeletedAndTheNextStillTicks)
{
    // a answers FINISHED, b is still ticked, and a's deletion is logged after b's tick. update
    // answers 0.
    bot("a", 0, KEV::RESULT_FINISHED);
    bot("b");
    EXPECT_EQ(list.update(), 0);
    // Deleted within the pass, once no handler of the list runs any more.
    EXPECT_EQ(log, (Log{"a", "b", "~a"}));
    EXPECT_EQ(names(), (Log{"b"}));
}

TEST_F(BotListTest, TakenStopsThePassAndSkipsTheSort)
{
    // The TAKEN answer ends the pass before b, and the out-of-order keys stay unsorted.
    bot("a", 1.0f, KEV::RESULT_TAKEN);
    bot("b", 5.0f);  // out of order
    EXPECT_EQ(list.update(), KEV::RESULT_TAKEN);
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_EQ(names(), (Log{"a", "b"}));
}

TEST_F(BotListTest, OutOfOrderObjectIsTickedInPlaceThenSortedStably)
{
    bot("low", 1.0f);
    bot("mid1", 2.0f);
    bot("mid2", 2.0f);
    bot("high", 3.0f);
    // After the tick the list is in descending key order, with mid1 and mid2 in their first order.
    // Draw walks from last to first, so the lowest key draws first. drawn() is cleared by the next
    // update.
    list.update();
    EXPECT_EQ(log, (Log{"low", "mid1", "mid2", "high"}));
    EXPECT_EQ(names(), (Log{"high", "mid1", "mid2", "low"}));
    list.draw();  // last first: the highest key ends on top
    EXPECT_EQ(Log(log.begin() + 4, log.end()), (Log{"low#2", "mid2#2", "mid1#2", "high#2"}));
    EXPECT_TRUE(list.drawn());
    list.update();
    EXPECT_FALSE(list.drawn());
}

TEST_F(BotListTest, KeyChangedDuringItsTickIsComparedWithTheNextObject)
{
    Scripted* a = bot("a", 5.0f);
    bot("b", 3.0f);
    // a's key falls from 5 to 1 inside its own tick, and the sort uses the new key, putting a
    // after b (key 3).
    a->action = [&] { a->sortKey = 1.0f; };
    list.update();
    EXPECT_EQ(names(), (Log{"b", "a"}));
}

TEST_F(BotListTest, SendMessageReachesEveryoneAndDeletesNobody)
{
    bot("a", 0, KEV::RESULT_FINISHED)->id = KEV::makeId("abcd");
    bot("b")->id = KEV::makeId("wxyz");
    // b is reached last and answers 0 + 45. The id filter reaches only a (FINISHED + 7), and an
    // unknown id reaches nobody and answers 0. a is deleted only by the later update, where its
    // tick answers FINISHED.
    EXPECT_EQ(list.sendMessage(45), 45);  // answer of the last one reached
    EXPECT_EQ(list.sendMessage(7, 0, 0, 0, nullptr, KEV::makeId("abcd")), KEV::RESULT_FINISHED + 7);
    EXPECT_EQ(list.sendMessage(7, 0, 0, 0, nullptr, KEV::makeId("none")), 0);
    EXPECT_EQ(log, (Log{"a#45", "b#45", "a#7"}));
    EXPECT_EQ(list.size(), 2u);
    list.update();
    EXPECT_EQ(names(), (Log{"b"}));
}

TEST_F(BotListTest, GroupFilters)
{
    struct Case {
        int mode;
        uint8_t value;
        Log ticked;  // objects of groups 0, 1, 2 are named g0, g1, g2
    };
    // Each object's group is compared with value 1: at most, equal, any, at least, different.
    // Unknown mode 99 reaches all three. Draw visits the same objects in reverse order.
    const std::vector<Case> cases = {
        {KCBotList::FILTER_AT_MOST, 1, {"g0", "g1"}},
        {KCBotList::FILTER_EQUAL, 1, {"g1"}},
        {KCBotList::FILTER_ANY, 1, {"g0", "g1", "g2"}},
        {KCBotList::FILTER_AT_LEAST, 1, {"g1", "g2"}},
        {KCBotList::FILTER_DIFFERENT, 1, {"g0", "g2"}},
        {99, 1, {"g0", "g1", "g2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Log l;
        KCBotList filtered;
        for (uint8_t g = 0; g < 3; ++g) {
            auto* b = new Scripted(l, "g" + std::to_string(g));
            b->tickGroup = b->drawGroup = g;
            filtered.add(b);
        }
        filtered.setFilterMode(c.mode);
        filtered.setTickFilter(c.value);
        filtered.setDrawFilter(c.value);
        filtered.update();
        EXPECT_EQ(l, c.ticked);
        l.clear();
        filtered.draw();
        Log drawn;
        for (auto it = c.ticked.rbegin(); it != c.ticked.rend(); ++it)
            drawn.push_back(*it + "#2");
        EXPECT_EQ(l, drawn);
        filtered.clear();
    }
}

TEST_F(BotListTest, TickAndDrawPassesEachUseTheirOwnFilterValueAndTheFirstMode)
{
    Scripted* both = bot("both");
    both->tickGroup = 1;
    both->drawGroup = 2;
    Scripted* neither = bot("neither");
    neither->tickGroup = 2;
    neither->drawGroup = 1;
    list.setFilterMode(KCBotList::FILTER_EQUAL);
    list.setTickFilter(1);
    list.setDrawFilter(2);
    // Tick uses tickGroup against filter 1 and draw uses drawGroup against filter 2, so only
    // "both" is reached, and the second mode changes neither pass.
    list.setSecondMode(KCBotList::FILTER_DIFFERENT);  // read by no pass
    list.update();
    list.draw();
    EXPECT_EQ(log, (Log{"both", "both#2"}));
}

TEST_F(BotListTest, DrawStopsAtTaken)
{
    bot("a");
    bot("b", 0, KEV::RESULT_TAKEN);
    bot("c");
    // Draw runs c then b, and b's TAKEN answer keeps a from being drawn.
    EXPECT_EQ(list.draw(), KEV::RESULT_TAKEN);
    EXPECT_EQ(log, (Log{"c#2", "b#2"}));
}

TEST_F(BotListTest, LockNullRemoveAndDestruction)
{
    // A null object is not added, and a locked list ticks nobody and answers 0.
    list.add(nullptr);
    EXPECT_TRUE(list.empty());
    Scripted* a = bot("a");
    bot("b");
    list.setLocked(true);
    EXPECT_EQ(list.update(), 0);
    EXPECT_TRUE(log.empty());
    list.setLocked(false);

    a->listWord = 7;
    // remove answers 1 and zeroes listWord the first time, and 0 for an object not in the list or
    // for null. The removed object is not deleted, so the test deletes it.
    EXPECT_EQ(list.remove(a), 1);
    EXPECT_EQ(a->listWord, 0u);
    EXPECT_EQ(list.remove(a), 0);
    EXPECT_EQ(list.remove(nullptr), 0);
    EXPECT_TRUE(log.empty());  // handed back, not deleted
    delete a;
    {
        KCBotList local;
        // Destroying the list deletes what it still holds.
        local.add(new Scripted(log, "c"));
    }
    EXPECT_EQ(log, (Log{"~a", "~c"}));
}

// Handlers changing the very list that runs them.
TEST_F(BotListTest, HandlerClearsTheListDuringTheTickPass)
{
    Scripted* a = bot("a");
    bot("b");
    // Clearing from inside a's handler deletes a only after the handler returns. b is not ticked,
    // and "fresh", added during the pass, is ticked in it.
    a->action = [&] {
        list.clear();
        bot("fresh");
    };
    list.update();
    // a is deleted only after its handler returned; b is not ticked any
    // more; the object added meanwhile is ticked in the same pass.
    EXPECT_EQ(log, (Log{"a", "fresh", "~a", "~b"}));
    EXPECT_EQ(names(), (Log{"fresh"}));
}

TEST_F(BotListTest, HandlerRemovesOthersWithoutSkippingOrRepeating)
{
    Scripted* a = bot("a");
    Scripted* b = bot("b");
    Scripted* c = bot("c");
    bot("d");
    // Removing a, already passed, must not shift d out of reach, and c, still ahead, is never
    // ticked. Both are handed back, so the test deletes them.
    b->action = [&] {
        list.remove(a);  // behind: must not shift d out of reach
        list.remove(c);  // ahead: not ticked any more
    };
    list.update();
    EXPECT_EQ(log, (Log{"a", "b", "d"}));
    EXPECT_EQ(names(), (Log{"b", "d"}));
    delete a;
    delete c;
}

TEST_F(BotListTest, FinishedObjectThatRemovedItselfIsNotDeletedByTheList)
{
    Scripted* a = bot("a", 0, KEV::RESULT_FINISHED);
    // An object that removed itself is not deleted for its FINISHED answer; the test deletes it.
    a->action = [&] { list.remove(a); };
    list.update();
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_TRUE(list.empty());
    delete a;
}

TEST_F(BotListTest, HandlerClearsDuringDrawAndMessagePasses)
{
    for (int message : {2, 45}) {
        SCOPED_TRACE(message);
        log.clear();
        Scripted* a = bot("a");
        bot("b");
        // Clearing from a handler in a draw or message pass empties the list, and b's deletion is
        // logged last in both passes.
        a->action = [&] { list.clear(); };
        if (message == 2)
            list.draw();
        else
            list.sendMessage(45);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(log.back(), "~b");
    }
}

TEST_F(BotListTest, NestedTickPassDoesNothing)
{
    Scripted* a = bot("a");
    bot("b");
    // A tick pass started from inside a handler answers 0 and ticks nobody, and the outer pass
    // goes on to b.
    a->action = [&] { EXPECT_EQ(list.update(), 0); };
    list.update();
    EXPECT_EQ(log, (Log{"a", "b"}));
}

// ---- queue ---------------------------------------------------------------

struct BotQueueTest : ::testing::Test {
    Scripted* bot(const std::string& n, int32_t answer = 0)
    {
        auto* b = new Scripted(log, n, 0.0f, answer);
        queue.add(b);
        return b;
    }
    Log log;
    KCBotQueue queue;
};

TEST_F(BotQueueTest, OnlyTheFrontRunsAndFinishedOnesChainInOneFrame)
{
    // An empty queue answers 0, and a null object is not added.
    EXPECT_EQ(queue.update(), 0);
    queue.add(nullptr);
    EXPECT_TRUE(queue.empty());
    bot("a", KEV::RESULT_FINISHED);
    bot("b", KEV::RESULT_FINISHED);
    bot("c", KEV::RESULT_FINISHED);
    bot("d");
    bot("e");
    // Each FINISHED front is deleted and the next one runs in the same update, until d answers 0.
    // dropLast deletes the back object e, and clear deletes the rest.
    EXPECT_EQ(queue.update(), 1);
    EXPECT_EQ(log, (Log{"a", "~a", "b", "~b", "c", "~c", "d"}));
    EXPECT_EQ(queue.size(), 2u);
    queue.dropLast();
    EXPECT_EQ(log.back(), "~e");
    queue.clear();
    EXPECT_EQ(log.back(), "~d");
    queue.dropLast();  // empty: nothing
    EXPECT_TRUE(queue.empty());
}

TEST_F(BotQueueTest, HandlerClearsOrDropsTheRunningObject)
{
    struct Case {
        const char* what;
        std::function<void(KCBotQueue&)> change;
        int32_t answer;
        Log firstUpdate;  // the next object runs in the same frame only
                          // when the dropped one answered finished
    };
    const std::vector<Case> cases = {
        {"clear", [](KCBotQueue& q) { q.clear(); }, 0, {"a", "~a"}},
        {"drop last (itself)", [](KCBotQueue& q) { q.dropLast(); }, 0, {"a", "~a"}},
        {"clear, finished", [](KCBotQueue& q) { q.clear(); }, KEV::RESULT_FINISHED,
         {"a", "~a", "next"}},
        {"drop last (itself), finished", [](KCBotQueue& q) { q.dropLast(); },
         KEV::RESULT_FINISHED, {"a", "~a", "next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Scripted* a = bot("a", c.answer);
        // The handler clears the queue or drops itself, then adds "next". a is deleted after its
        // handler returns, and "next" runs in the same update only if a answered FINISHED.
        a->action = [&] {
            c.change(queue);
            bot("next");
        };
        EXPECT_EQ(queue.update(), 1);
        // Deleted only after its handler has returned.
        EXPECT_EQ(log, c.firstUpdate);
        ASSERT_EQ(queue.size(), 1u);
        queue.clear();
    }
}

TEST_F(BotQueueTest, HandlerDropsAnObjectBehindIt)
{
    Scripted* a = bot("a", KEV::RESULT_FINISHED);
    bot("b");
    bot("c");
    // c is deleted at once from inside a's handler, a after that handler returns, and b then runs
    // because a finished.
    a->action = [&] { queue.dropLast(); };
    queue.update();
    EXPECT_EQ(log, (Log{"a", "~c", "~a", "b"}));
}

} // namespace

namespace {

TEST(KC_BASE, DefaultsAndCopy)
{
    // A fresh KC_BASE has fixed default names, id and groups 1, and answers 0 to a tick. A copy
    // carries words, sortKey, listWord and word. floatArg and argFloat round-trip -2.5.
    KEV::KC_BASE base;
    EXPECT_EQ(base.name, "nonamed");
    EXPECT_EQ(base.lastName, "nolastname");
    EXPECT_EQ(base.id, KEV::makeId("noid"));
    EXPECT_EQ(base.tickGroup, 1);
    EXPECT_EQ(base.drawGroup, 1);
    EXPECT_EQ(base.onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr), 0);
    base.words = {1, 2};
    base.sortKey = 4.5f;
    base.listWord = 9;
    base.word = 3;
    KEV::KC_BASE copy(base);
    EXPECT_EQ(copy.words, base.words);
    EXPECT_EQ(copy.sortKey, 4.5f);
    EXPECT_EQ(copy.listWord, 9u);
    EXPECT_EQ(copy.word, 3u);
    EXPECT_EQ(KEV::argFloat(KEV::floatArg(-2.5f)), -2.5f);
}

} // namespace
