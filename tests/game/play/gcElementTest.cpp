#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/FrameTime.h"
#include "game/play/gcBoardLayout.h"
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

TEST(gcElement, CellAnimationsFollowASmallerCellSize)
{
    // Cell pictures drawn for 32-pixel cells: on a board of 32 they keep
    // their size, on a board of 24 they shrink with the cells; the
    // templates stay as they were.
    struct Case {
        int32_t cell;
        float animationCell;
        float expected;
    };
    for (const Case c : {Case{32, 32.0f, 32.0f}, Case{24, 32.0f, 24.0f}, Case{24, 0.0f, 32.0f}}) {
        SCOPED_TRACE(c.cell);
        gcBoardLayout layout;
        layout.elW = layout.elH = c.cell;
        layout.animationCell = c.animationCell;
        for (const char* name : {"square", "cross"}) {
            KEV::G_ANIMATION& tmpl = layout.animations[name];
            tmpl.setGrid(4, 1);
            tmpl.setSize(32.0f, 32.0f);
        }
        gcElement cell(GEElement::FILL, 0, 0);
        cell.attachSprites(layout);
        EXPECT_FLOAT_EQ(cell.square.width, c.expected);
        EXPECT_FLOAT_EQ(cell.square.height, c.expected);
        EXPECT_FLOAT_EQ(cell.cross.width, c.expected);
        EXPECT_FLOAT_EQ(layout.animations["square"].width, 32.0f);
    }
}

TEST(gcElement, AttachedAnimationsAreWholeCopiesOfTheTemplates)
{
    // The cell's animations take the templates' frames, grid and flags, not
    // only their sprite part, and hang under the cell; the templates stay
    // as they were.
    gcBoardLayout layout;
    KEV::G_ANIMATION square;
    square.setGrid(4, 1);
    square.frameCount = 4;
    square.reverese = false;
    square.loop = false;
    square.speed = 12.0f;
    square.setSize(20.0f, 20.0f);
    KEV::G_ANIMATION cross;
    cross.setGrid(2, 1);
    cross.frameCount = 2;
    cross.setSize(16.0f, 16.0f);
    layout.animations["square"] = square;
    layout.animations["cross"] = cross;
    layout.selectionYes.setSize(30.0f, 30.0f);
    layout.selectionNo.setSize(26.0f, 26.0f);

    gcElement cell(GEElement::FILL, 1, 2);
    cell.transform.position[0] = 100.0f;
    cell.transform.position[1] = 50.0f;
    cell.attachSprites(layout);
    EXPECT_EQ(cell.square.frameCount, 4);
    EXPECT_EQ(cell.square.gridColumns, 4);
    EXPECT_FALSE(cell.square.reverese);
    EXPECT_FALSE(cell.square.loop);
    EXPECT_FLOAT_EQ(cell.square.speed, 12.0f);
    EXPECT_FLOAT_EQ(cell.square.width, 20.0f);
    EXPECT_EQ(cell.cross.frameCount, 2);
    EXPECT_TRUE(cell.cross.reverese);
    EXPECT_FLOAT_EQ(cell.selectionYes.width, 30.0f);
    EXPECT_FLOAT_EQ(cell.selectionNo.width, 26.0f);
    for (KEV::G_SPRITE* s : std::initializer_list<KEV::G_SPRITE*>{
             &cell.square, &cell.cross, &cell.selectionYes, &cell.selectionNo})
        EXPECT_EQ(s->transform->parent, &cell.transform);
    EXPECT_EQ(layout.animations["square"].transform->parent, nullptr);

    // Revealed, the square shows its end frame: the last of four, u 0.75..1.
    ASSERT_TRUE(cell.open(GEElement::FILL, nullptr, nullptr, 0.0f));
    g_frameDt = 0.0f;
    cell.update();
    cell.update();
    ASSERT_TRUE(cell.opened);
    EXPECT_TRUE(cell.square.playing);
    EXPECT_EQ(cell.square.currentFrame, 3);
    EXPECT_FLOAT_EQ(cell.square.vertexStorage[0].u, 0.75f);
    EXPECT_FLOAT_EQ(cell.square.vertexStorage[1].u, 1.0f);

    // The selection effect likewise copies its template whole.
    cell.playSelection(square);
    EXPECT_EQ(cell.selection.frameCount, 4);
    EXPECT_EQ(cell.selection.currentFrame, 3);
    EXPECT_TRUE(cell.selection.playing);
    EXPECT_EQ(cell.selection.transform->parent, &cell.transform);
}
