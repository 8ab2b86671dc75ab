#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayFixtures.h"
#include "engine/base/KCInput.h"

using playtest::Board;
using playtest::LevelSpec;
using playtest::Recorder;

namespace {

using Strings = std::vector<std::string>;

std::string runText(const gcElementList& run)
{
    std::string out;
    for (const gcElement* cell : run)
        out += (out.empty() ? "" : " ") + playtest::cellText(cell);
    return out;
}

// A 6 x 6 board without gaps: cell (c, r) spans [30c, 30c + 30) x [30r, 30r + 30).
LevelSpec openBoard()
{
    LevelSpec spec;
    spec.cols = spec.rows = 6;
    spec.block = "6 6";
    spec.shiftBlock = "0 0";
    spec.position = "90 90";
    spec.picture = "##...." "......" "..###." "......" "......" "......";
    return spec;
}

} // namespace

TEST(gcStroke, StraightRuns)
{
    Board board;
    ASSERT_TRUE(board.start(openBoard()));
    struct Case {
        int c, r;
        const char* run;
    };
    const Case cases[] = {
        {5, 4, "2,2 3,2 4,2 5,2"},  // |dy| 2 < |dx| 3: along the row
        {4, 4, "2,2 3,2 4,2"},      // a tie takes the row
        {2, 2, "2,2"},
        {1, 5, "2,2 2,3 2,4 2,5"},  // along the column
        {0, 2, "2,2 1,2 0,2"},
        {2, 0, "2,2 2,1 2,0"},
        {0, 1, "2,2 1,2 0,2"},
    };
    const gcElement* first = board.cell(2, 2);
    for (const Case& c : cases)
        EXPECT_EQ(runText(board.process.straightRun(first, c.c, c.r)), c.run) << c.c << "," << c.r;

    int dx = 9, dy = 9;
    gcProcess::stepDirection(0, 0, 4, 4, dx, dy);
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 0);
    gcProcess::stepDirection(3, 3, 3, 0, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -1);
    gcProcess::stepDirection(1, 1, 1, 1, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST(gcStroke, BeginExtendShrinkAndIdleMoves)
{
    Board board;
    ASSERT_TRUE(board.start(openBoard()));
    Recorder rec(board.hub);
    gcProcess& p = board.process;

    EXPECT_TRUE(p.beginSelection(GEElement::FILL, 2, 2, false));
    EXPECT_EQ(rec.take(), (Strings{"12 2,2 100", "13 2,2 100"}));
    EXPECT_TRUE(p.selecting);

    EXPECT_TRUE(p.extendSelection(GEElement::FILL, 5, 4, false));
    EXPECT_EQ(rec.take(), (Strings{"14 5,2 100", "15 5,2 100"}));
    EXPECT_EQ(runText(p.list(gcProcess::LIST_SELECTION)), "2,2 3,2 4,2 5,2");

    // Within the cell that ends the run: nothing.
    EXPECT_FALSE(p.extendSelection(GEElement::FILL, 5, 2, false));
    EXPECT_TRUE(rec.take().empty());

    // Back over the first cell: the stroke shrinks to it.
    EXPECT_TRUE(p.extendSelection(GEElement::CROSS, 2, 2, false));
    EXPECT_EQ(rec.take(), (Strings{"14 2,2 101", "15 2,2 101"}));
    EXPECT_EQ(runText(p.list(gcProcess::LIST_SELECTION)), "2,2");
    EXPECT_EQ(p.tool, GEElement::CROSS);

    // Off the board: no cell, no change.
    EXPECT_FALSE(p.extendSelection(GEElement::FILL, 6, 2, false));
    EXPECT_TRUE(rec.take().empty());

    // Without a stroke, the selection is the single hovered cell.
    ASSERT_TRUE(p.resetSelection(true));
    EXPECT_TRUE(p.extendSelection(GEElement::FILL, 1, 1, false));
    EXPECT_TRUE(p.extendSelection(GEElement::FILL, 4, 3, false));
    EXPECT_EQ(runText(p.list(gcProcess::LIST_SELECTION)), "4,3");
    EXPECT_FALSE(p.selecting);
    EXPECT_EQ(rec.take(), (Strings{"14 1,1 100", "15 1,1 100", "14 4,3 100", "15 4,3 100"}));
}

TEST(gcStroke, BlockedCells)
{
    Board board;
    ASSERT_TRUE(board.start(openBoard()));
    Recorder rec(board.hub);
    gcProcess& p = board.process;
    board.cell(3, 2)->blocked = true;
    board.cell(5, 2)->blocked = true;

    // A blocked target is refused; blocked cells inside a run are taken.
    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 2, 2, false));
    EXPECT_FALSE(p.extendSelection(GEElement::FILL, 5, 2, false));
    EXPECT_TRUE(p.extendSelection(GEElement::FILL, 4, 2, false));
    EXPECT_EQ(runText(p.list(gcProcess::LIST_SELECTION)), "2,2 3,2 4,2");
    EXPECT_TRUE(p.extendSelection(GEElement::FILL, 5, 2, true));
    rec.take();

    // A stroke cannot start on a blocked cell, and a release then opens nothing.
    ASSERT_TRUE(p.resetSelection(true));
    EXPECT_FALSE(p.beginSelection(GEElement::FILL, 3, 2, false));
    EXPECT_TRUE(rec.take().empty());
    EXPECT_FALSE(p.openSelection(GEElement::FILL, false));
    EXPECT_TRUE(p.beginSelection(GEElement::FILL, 3, 2, true));
    rec.take();

    // A stroke whose first cell is blocked opens only when forced, and a
    // plain reset of it is refused.
    EXPECT_FALSE(p.openSelection(GEElement::FILL, false));
    EXPECT_FALSE(p.resetSelection(false));
    EXPECT_EQ(p.list(gcProcess::LIST_SELECTION).size(), 1u);
    EXPECT_TRUE(p.resetSelection(true));
    EXPECT_TRUE(p.list(gcProcess::LIST_SELECTION).empty());
    EXPECT_TRUE(rec.take().empty());

    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 3, 2, true));
    EXPECT_TRUE(p.openSelection(GEElement::FILL, true));
    EXPECT_TRUE(board.cell(3, 2)->isPending());

    // The level start unblocks every cell.
    board.hub.dispatch(4);
    for (gcElement* cell : p.list(gcProcess::LIST_ALL))
        EXPECT_FALSE(cell->blocked);
}

TEST(gcStroke, Reset)
{
    Board board;
    ASSERT_TRUE(board.start(openBoard()));
    Recorder rec(board.hub);
    gcProcess& p = board.process;
    EXPECT_FALSE(p.resetSelection(false));
    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 0, 0, false));
    ASSERT_TRUE(p.extendSelection(GEElement::FILL, 3, 0, false));
    rec.take();
    EXPECT_TRUE(p.resetSelection(false));
    EXPECT_EQ(rec.take(), (Strings{"16", "17"}));
    EXPECT_FALSE(p.selecting);
    EXPECT_TRUE(p.list(gcProcess::LIST_SELECTION).empty());
    EXPECT_FALSE(p.openSelection(GEElement::FILL, false));

    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 0, 0, false));
    rec.take();
    p.onCommand({"reset_selection"});
    EXPECT_TRUE(rec.take().empty());
    EXPECT_TRUE(p.list(gcProcess::LIST_SELECTION).empty());
}

TEST(gcStroke, PointerDrivesTheStroke)
{
    Board board;
    ASSERT_TRUE(board.start(openBoard()));
    Recorder rec(board.hub);
    gcProcess& p = board.process;
    KCInput input;
    KCInput* previous = g_input;
    g_input = &input;

    input.onMouseMove(200, 10);  // off the board
    EXPECT_FALSE(p.onMouseDown(GEElement::FILL));
    input.onMouseMove(65, 65);
    EXPECT_FALSE(p.onMouseMove(GEElement::FILL));  // hover
    EXPECT_EQ(runText(p.list(gcProcess::LIST_SELECTION)), "2,2");
    input.onMouseMove(200, 10);
    p.onMouseMove(GEElement::FILL);  // leaving empties it silently
    EXPECT_TRUE(p.list(gcProcess::LIST_SELECTION).empty());
    EXPECT_EQ(rec.take(), (Strings{"14 2,2 100", "15 2,2 100"}));

    input.onMouseMove(65, 65);
    EXPECT_TRUE(p.onMouseDown(GEElement::CROSS));
    input.onMouseMove(170, 130);  // over (5, 4)
    p.onMouseMove(GEElement::CROSS);
    input.onMouseMove(200, 130);  // off the board while stroking: kept
    p.onMouseMove(GEElement::CROSS);
    EXPECT_EQ(runText(p.list(gcProcess::LIST_SELECTION)), "2,2 3,2 4,2 5,2");
    EXPECT_EQ(rec.take(), (Strings{"12 2,2 101", "13 2,2 101", "14 5,2 101", "15 5,2 101"}));

    board.cell(0, 0)->blocked = true;
    input.onMouseMove(5, 5);
    p.resetSelection(true);
    EXPECT_FALSE(p.onMouseDown(GEElement::FILL));
    g_input = previous;
}
