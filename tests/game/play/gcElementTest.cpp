#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameTime.h"
#include "game/play/gcElement.h"

namespace {

struct Reveal {
    gcElement* cell;
    bool correct;
};

void record(void* target, gcElement* cell, bool correct)
{
    static_cast<std::vector<Reveal>*>(target)->push_back({cell, correct});
}

// Updates until the cell opens; the number of updates it took, or -1.
int updatesUntilOpened(gcElement& cell, float dt, int limit = 50)
{
    g_frameDt = dt;
    for (int i = 1; i <= limit; ++i) {
        cell.update();
        if (cell.opened)
            return i;
    }
    return -1;
}

} // namespace

TEST(gcElement, ParseTool)
{
    const std::pair<const char*, GEElement::Type> cases[] = {
        {"cross", GEElement::CROSS}, {"fill", GEElement::FILL},  {"Cross", GEElement::FILL},
        {"crosss", GEElement::FILL}, {" cross", GEElement::FILL}, {"", GEElement::FILL},
    };
    for (const auto& [token, type] : cases)
        EXPECT_EQ(gcElement::parseTool(token), type) << '"' << token << '"';
}

TEST(gcElement, OpenRevealsAfterItsDelayNotAtOnce)
{
    // The open timer is a bot in the cell's queue: a delay of 0 reveals on
    // an update, never at once; a longer delay reveals once the timer has
    // counted it, one frame time per update.
    auto updatesFor = [](float delay) {
        gcElement cell(GEElement::FILL, 0, 0);
        std::vector<Reveal> reveals;
        EXPECT_TRUE(cell.open(GEElement::FILL, &reveals, &record, delay));
        EXPECT_FALSE(cell.opened);
        EXPECT_TRUE(cell.isPending());
        int updates = updatesUntilOpened(cell, 0.125f);
        EXPECT_EQ(reveals.size(), 1u);
        if (!reveals.empty()) {
            EXPECT_EQ(reveals[0].cell, &cell);
            EXPECT_TRUE(reveals[0].correct);
        }
        EXPECT_FALSE(cell.isPending());
        return updates;
    };
    const int first = updatesFor(0.0f);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 2);
    struct Case {
        float delay;
        int later;
    };
    for (Case c : {Case{0.125f, 0}, Case{0.25f, 1}, Case{0.5f, 3}, Case{1.0f, 7}})
        EXPECT_EQ(updatesFor(c.delay), first + c.later) << c.delay;
}

TEST(gcElement, OpenIsRefusedWhilePendingAndOnceOpened)
{
    gcElement cell(GEElement::CROSS, 2, 3);
    std::vector<Reveal> reveals;
    ASSERT_TRUE(cell.open(GEElement::FILL, &reveals, &record, 0.5f));
    EXPECT_FALSE(cell.correct);
    // A second open before the first fires changes nothing: not the tool,
    // not the callback.
    EXPECT_FALSE(cell.open(GEElement::CROSS, nullptr, nullptr, 0.0f));
    EXPECT_FALSE(cell.correct);
    EXPECT_GT(updatesUntilOpened(cell, 0.125f), 0);
    ASSERT_EQ(reveals.size(), 1u);
    EXPECT_FALSE(reveals[0].correct);
    EXPECT_FALSE(cell.open(GEElement::CROSS, &reveals, &record, 0.0f));

    // Undo closes it; it may then be opened again.
    g_frameDt = 0.125f;
    cell.update();
    cell.opened = false;
    EXPECT_TRUE(cell.open(GEElement::CROSS, &reveals, &record, 0.0f));
    EXPECT_TRUE(cell.correct);
}

TEST(gcElement, RevealShowsTheSolutionNotTheTool)
{
    struct Case {
        int type;
        GEElement::Type tool;
        bool squarePlays, crossPlays, correct;
    };
    const Case cases[] = {
        {100, GEElement::FILL, true, false, true},
        {100, GEElement::CROSS, true, false, false},
        {101, GEElement::CROSS, false, true, true},
        {101, GEElement::FILL, false, true, false},
        {7, GEElement::FILL, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.tool);
        gcElement cell(GEElement::Type(c.type), 0, 0);
        cell.square.frameCount = 5;
        cell.square.reverese = false;
        cell.square.loop = false;
        std::vector<Reveal> reveals;
        ASSERT_TRUE(cell.open(c.tool, &reveals, &record, 0.0f));
        g_frameDt = 0.0f;  // reveal without advancing the animations
        cell.update();
        cell.update();
        ASSERT_TRUE(cell.opened);
        EXPECT_EQ(cell.square.playing, c.squarePlays);
        EXPECT_EQ(cell.cross.playing, c.crossPlays);
        if (c.squarePlays) {
            EXPECT_EQ(cell.square.currentFrame, 4);  // not reversed: the last frame
        }
        ASSERT_EQ(reveals.size(), 1u);  // other types still report
        EXPECT_EQ(reveals[0].correct, c.correct);
    }
}
