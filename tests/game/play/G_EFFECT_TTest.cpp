// Effect queues: stages run one after another, each reporting its item when
// it ran out; the per-frame sweep that deletes finished queues; a bonus
// flying to its target in a queue of stages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/base/KCAppCallback.h"
#include "engine/core/KC_BOT_MOVE_QUADBEZIER.h"
#include "engine/core/KC_BOT_SLEEP.h"
#include "game/play/GG_EFFECT_BONUS.h"
#include "game/play/G_EFFECT_T.h"
#include "game/play/gcElement.h"

namespace {

// 0.125 is exact in binary floating point, so sleeps of 0.125 and 0.25 run out after exactly one
// and two frames.
constexpr float kFrame = 0.125f;

using CellQueue = KEV::G_EFFECT_T<gcElement*>;

struct Reports {
    std::vector<std::string> log;
    // The frame number stamps each report, so a test can see on which update a stage ran out.
    int frame = 0;
};

void reportCell(void* context, gcElement* cell)
{
    auto* r = static_cast<Reports*>(context);
    // Logs column then row. gcElement(FILL, 0, 1) reports as "1,0", so the constructor takes the
    // row before the column.
    r->log.push_back(std::to_string(r->frame) + ": " + std::to_string(cell->column) + "," +
                     std::to_string(cell->row));
}

// Adds a sleep of `seconds` to the queue's last stage.
void sleepIn(KEV::G_EFFECT_BASE& queue, float seconds)
{
    // The sleep is added to whichever stage was pushed last.
    queue.lastStage()->add(new KEV::KC_BOT_SLEEP(nullptr, seconds));
}

TEST(EffectQueue, StagesRunInOrderAndReportTheirItems)
{
    gcElement a(GEElement::FILL, 0, 1), b(GEElement::FILL, 0, 2), c(GEElement::FILL, 0, 3);
    Reports reports;
    CellQueue queue;
    EXPECT_FALSE(queue.update());  // no stage: never done

    // The two sleeps below share this stage; it runs out when the longer one (0.25 s, two frames)
    // does.
    queue.push(&a, {&reports, &reportCell});
    sleepIn(queue, 0.25f);
    sleepIn(queue, 0.125f);
    queue.push(&b, {&reports, &reportCell});  // no bots: runs out at once
    queue.pushStage();                        // no callback, no item
    queue.push(&c, {&reports, &reportCell});
    sleepIn(queue, 0.125f);
    // Four stages: a's, b's, the empty one from pushStage, and c's.
    ASSERT_EQ(queue.stageCount(), 4u);

    std::vector<bool> done;
    g_frameDt = kFrame;
    for (reports.frame = 1; reports.frame <= 6; ++reports.frame)
        done.push_back(queue.update());
    EXPECT_EQ(reports.log, (std::vector<std::string>{"2: 1,0", "3: 2,0", "5: 3,0"}));
    // Traced frame by frame: a's stage ends on frame 2. The next stages end one per update: b's on
    // frame 3, the empty stage on frame 4, c's on frame 5. Only the update that empties the queue
    // returns true. Frame 6 finds no stage and returns false again.
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_EQ(queue.stageCount(), 0u);
}

struct Chain {
    CellQueue queue;
    gcElement cell{GEElement::FILL, 4, 2};
    int calls = 0;
};

// Each report queues one more stage, until the third.
void pushAgain(void* context, gcElement* cell)
{
    auto* c = static_cast<Chain*>(context);
    // The first two reports each push a new stage, and the third pushes nothing.
    if (++c->calls < 3)
        c->queue.push(cell, {context, &pushAgain});
}

TEST(EffectQueue, CallbackMayPushTheNextStage)
{
    Chain chain;
    chain.queue.push(&chain.cell, {&chain, &pushAgain});
    int updates = 0;
    // The cap of 10 stops the loop if the queue never reports done.
    while (!chain.queue.update() && updates < 10)
        ++updates;
    EXPECT_EQ(chain.calls, 3);
    // Each stage has no bots, so each ends on one update. A stage pushed inside a callback runs on
    // the next update, and only the third update empties the queue and returns true.
    EXPECT_EQ(updates, 2);
}

// A queue that answers done after a number of updates and counts what
// happens to it.
class CountedQueue : public KEV::G_EFFECT_BASE {
public:
    CountedQueue(int doneAfter, std::vector<std::string>& log, std::string name)
        : m_left(doneAfter), m_log(log), m_name(std::move(name))
    {
    }
    ~CountedQueue() override { m_log.push_back("delete " + m_name); }
    bool update() override
    {
        m_log.push_back("update " + m_name);
        // Returns true on exactly the doneAfter-th update. The log is a reference, so the test's
        // vector must outlive every queue.
        return --m_left == 0;
    }

private:
    int m_left;
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(EffectQueue, SweepUpdatesEachQueueOnceAndDeletesFinishedOnes)
{
    std::vector<std::string> log;
    std::vector<KEV::G_EFFECT_BASE*> queues = {new CountedQueue(1, log, "a"),
                                               new CountedQueue(2, log, "b"),
                                               new CountedQueue(1, log, "c")};
    // Each queue returning true from update is deleted and leaves the vector.
    updateOwnedPointerVector(queues);
    // The queue moving into a freed place is still updated in this sweep.
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "delete a", "update b", "update c",
                                             "delete c"}));
    ASSERT_EQ(queues.size(), 1u);
    log.clear();
    queues.push_back(new CountedQueue(5, log, "d"));
    // A bare G_EFFECT_BASE has no stage, so its update never returns true and the sweep keeps it.
    queues.push_back(new KEV::G_EFFECT_BASE());  // no stage: never deleted
    updateOwnedPointerVector(queues);
    EXPECT_EQ(log, (std::vector<std::string>{"update b", "delete b", "update d"}));
    EXPECT_EQ(queues.size(), 2u);
    log.clear();
    // Deletes every queue that is left and empties the vector; the bare queue logs nothing when
    // deleted.
    deleteOwnedPointerVector(queues);
    EXPECT_EQ(log, (std::vector<std::string>{"delete d"}));
    EXPECT_TRUE(queues.empty());
}

TEST(EffectQueue, BonusFliesToItsTargetThenShowsItsAmount)
{
    struct Flight {
        std::vector<std::string> log;
        std::vector<GG_EFFECT_BONUS*> inFlight;
    } flight;
    auto* bonus = new GG_EFFECT_BONUS();
    bonus->text = L"+%d";
    bonus->animation.transform->position[0] = 100.0f;
    bonus->animation.transform->position[1] = 120.0f;
    flight.inFlight.push_back(bonus);

    // Runs when the flight stage ends: the amount is set, and the logged position shows the move
    // has reached its end point.
    auto arrived = [](void* context, GG_EFFECT_BONUS* b) {
        auto* f = static_cast<Flight*>(context);
        b->setValueText(25);
        f->log.push_back("arrived at " + std::to_string(int(b->animation.transform->position[0])) +
                         "," + std::to_string(int(b->animation.transform->position[1])));
    };
    auto removed = [](void* context, GG_EFFECT_BONUS* b) {
        auto* f = static_cast<Flight*>(context);
        // The bonus is removed from the list before it is deleted. The vector then holds no
        // pointer to freed memory.
        std::erase(f->inFlight, b);
        delete b;
        f->log.push_back("removed");
    };

    std::vector<KEV::G_EFFECT_BASE*> queues;
    auto* queue = new KEV::G_EFFECT_T<GG_EFFECT_BONUS*>();
    queue->push(bonus, {&flight, arrived});
    // Moves the bonus's own transform to (300, 40) over 0.5 s, which is four frames of 0.125 s.
    queue->lastStage()->add(new KEV::KC_BOT_MOVE_QUADBEZIER(
        bonus->animation.transform, {200.0f, 0.0f, 0.0f}, {300.0f, 40.0f, 0.0f}, 0.5f, 0.0f, 0.0f));
    // The second stage reuses the same bonus. Its 0.25 s sleep delays the removal by two frames
    // after arrival.
    queue->push(bonus, {&flight, removed});
    sleepIn(*queue, 0.25f);
    queues.push_back(queue);

    g_frameDt = kFrame;
    int frames = 0;
    while (!queues.empty() && frames < 20) {
        // The sweep deletes the queue once its last stage ends, which also ends the loop; the cap
        // of 20 only guards against a queue that never finishes.
        updateOwnedPointerVector(queues);
        ++frames;
        if (frames == 3) {
            EXPECT_TRUE(flight.log.empty());
            EXPECT_FALSE(bonus->textShown);
        }
    }
    EXPECT_EQ(flight.log, (std::vector<std::string>{"arrived at 300,40", "removed"}));
    EXPECT_TRUE(flight.inFlight.empty());
    EXPECT_EQ(frames, 6);  // 4 frames of flight, 2 of waiting
}

} // namespace
