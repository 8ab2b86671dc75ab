/*
 * Builds boards from level specs and checks how the process lays out its cells, finds them by grid
 * place and by point, reads cell types, picks bonus cells and places the clue numbers. Each test
 * starts a Board, which reports whether the level was accepted. The malformed-level test also
 * shows that a failed or repeated start empties the cells, the filled list and both clue tables
 * instead of keeping earlier contents.
 */
#include <gtest/gtest.h>

#include <set>

#include "PlayFixtures.h"
#include "support/ResourceSandbox.h"
#include "game/play/gcElement.h"

using playtest::Board;
using playtest::LevelSpec;

namespace {

// Only the size is set; every other field keeps the fixture's default, and the expected pixel
// values in these tests depend on those defaults.
LevelSpec exampleLevel()
{
    LevelSpec spec;
    spec.cols = spec.rows = 10;
    return spec;
}

} // namespace

TEST(gcProcessCells, PlacesCellsWithBlockGaps)
{
    Board board;
    ASSERT_TRUE(board.start(exampleLevel()));
    ASSERT_EQ(board.process.list(gcProcess::LIST_ALL).size(), 100u);
    struct Place {
        int c, r;
        float x, y;
    };
    // First centre (376, 264); each block is 2 pixels further than the
    // uniform grid would put it.
    const Place places[] = {
        {0, 0, 376, 264}, {4, 0, 496, 264}, {5, 0, 528, 264},
        {0, 5, 376, 416}, {9, 9, 648, 536}, {5, 4, 528, 384},
    };
    // Columns 0 to 4 step by 30 from 376 to 496, then column 5 adds the 2-pixel gap: 496 + 30 + 2
    // = 528, and column 9 is 528 + 4 * 30 = 648. Rows work the same way, with row 5 at 384 + 32 =
    // 416.
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << p.c << "," << p.r);
        gcElement* cell = board.cell(p.c, p.r);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->column, p.c);
        EXPECT_EQ(cell->row, p.r);
        EXPECT_FLOAT_EQ(cell->centreX(), p.x);
        EXPECT_FLOAT_EQ(cell->centreY(), p.y);
        // Left and top are the centre minus half of the 30-pixel cell.
        EXPECT_FLOAT_EQ(cell->left, p.x - 15);
        EXPECT_FLOAT_EQ(cell->top, p.y - 15);
        EXPECT_EQ(cell->width, 30);
        EXPECT_EQ(cell->height, 30);
        EXPECT_FLOAT_EQ(cell->transform.scale[0], 1.0f);
    }
}

TEST(gcProcessCells, NoBlocksPlacesAUniformGrid)
{
    Board board;
    LevelSpec spec = exampleLevel();
    spec.block = "0 0";
    ASSERT_TRUE(board.start(spec));
    // Width 2, left 511, origin 513: no gaps anywhere.
    EXPECT_FLOAT_EQ(board.cell(0, 0)->centreX(), 528);
    // Neighbours on either side of where a block edge would fall are exactly one cell apart.
    EXPECT_FLOAT_EQ(board.cell(5, 0)->centreX() - board.cell(4, 0)->centreX(), 30);
    EXPECT_FLOAT_EQ(board.cell(0, 6)->centreY() - board.cell(0, 5)->centreY(), 30);
}

TEST(gcProcessCells, LookupByPositionAndPointer)
{
    Board board;
    LevelSpec spec;
    spec.cols = 4;
    spec.rows = 3;
    spec.block = "4 3";
    spec.shiftBlock = "0 0";
    spec.position = "60 45";  // one block, 120 x 90 from (0, 0)
    ASSERT_TRUE(board.start(spec));
    const gcElementList& all = board.process.list(gcProcess::LIST_ALL);
    // Cells are stored row by row: (3, 2) is at 2 * 4 + 3 = 11, and (1, 2) is at 9.
    EXPECT_EQ(board.process.cellAt(3, 2), all[11]);
    EXPECT_EQ(board.process.cellAt(1, 2), all[9]);
    // Each of these places is one step outside the 4 by 3 grid.
    for (auto [c, r] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}})
        EXPECT_EQ(board.process.cellAt(c, r), nullptr) << c << "," << r;

    EXPECT_EQ(board.process.cellAtPoint(0, 0), all[0]);
    // The board covers x from 0 to 120 and y from 0 to 90: a point just inside the far corner
    // finds the last cell, while x = 120 or y = 95 falls outside.
    EXPECT_EQ(board.process.cellAtPoint(119.9f, 89.9f), all[11]);
    EXPECT_EQ(board.process.cellAtPoint(120, 10), nullptr);
    EXPECT_EQ(board.process.cellAtPoint(-1, 10), nullptr);
    EXPECT_EQ(board.process.cellAtPoint(10, 95), nullptr);

    // Clearing empties the place lookup as well as the lists.
    board.process.clear();
    EXPECT_EQ(board.process.cellAt(0, 0), nullptr);
}

TEST(gcProcessCells, CellTypesAndFilledList)
{
    Board board;
    LevelSpec spec;
    spec.cols = 3;
    spec.rows = 2;
    // '#' makes a FILL cell, '.' a CROSS cell and 'x' a cell of type 7; the filled list holds only
    // the FILL cells, in row-major order.
    spec.picture = "#.x" ".##";
    ASSERT_TRUE(board.start(spec));
    EXPECT_EQ(board.cell(0, 0)->type, GEElement::FILL);
    EXPECT_EQ(board.cell(1, 0)->type, GEElement::CROSS);
    EXPECT_EQ(int(board.cell(2, 0)->type), 7);
    const gcElementList& filled = board.process.list(gcProcess::LIST_FILLED);
    ASSERT_EQ(filled.size(), 3u);
    EXPECT_EQ(filled[0], board.cell(0, 0));
    EXPECT_EQ(filled[1], board.cell(1, 1));
    EXPECT_EQ(filled[2], board.cell(2, 1));

    // A node without "type" is a cell of type 0.
    std::string xml = playtest::levelXml(spec);
    // The first node written with type 100 is cell (0, 0), and the length 15 covers exactly that
    // tag, so the rest of the XML is untouched.
    xml.replace(xml.find("<e type=\"100\"/>"), 15, "<e/>");
    ASSERT_TRUE(board.start(xml));
    EXPECT_EQ(int(board.cell(0, 0)->type), 0);
    // Without its type, (0, 0) is no longer FILL and leaves the filled list, which drops from 3 to
    // 2.
    EXPECT_EQ(board.process.list(gcProcess::LIST_FILLED).size(), 2u);
}

TEST(gcProcessCells, MalformedLevelsRefuseToStartAndLeaveNothing)
{
    Board board;
    LevelSpec good;
    good.cols = 3;
    good.rows = 2;
    good.picture = "##." "..#";
    ASSERT_TRUE(board.start(good));

    struct Bad {
        const char* what;
        LevelSpec spec;
    };
    std::vector<Bad> bad;
    // The grid has 6 cells, so 5 or 7 nodes do not match it; the other cases give a zero cell
    // size, no columns or a negative block count.
    LevelSpec fewer = good;
    fewer.nodes = 5;
    bad.push_back({"one node short", fewer});
    LevelSpec more = good;
    more.nodes = 7;
    bad.push_back({"one node too many", more});
    LevelSpec tiny = good;
    tiny.elSize = "0 0";
    bad.push_back({"cell size 0", tiny});
    LevelSpec empty = good;
    empty.cols = 0;
    bad.push_back({"no columns", empty});
    LevelSpec negative = good;
    negative.block = "2 -1";
    bad.push_back({"negative blocks", negative});

    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        // Each bad start follows a good one, so these checks show that a failed start clears what
        // the board held before.
        EXPECT_FALSE(board.start(b.spec));
        EXPECT_TRUE(board.process.list(gcProcess::LIST_ALL).empty());
        EXPECT_TRUE(board.process.list(gcProcess::LIST_FILLED).empty());
        EXPECT_TRUE(board.process.clueTable.rowClues.empty());
        EXPECT_TRUE(board.process.clueTable.columnClues.empty());
        EXPECT_EQ(board.process.cellAt(0, 0), nullptr);
    }

    // A process started twice never appends to what it held.
    ASSERT_TRUE(board.start(good));
    pugi::xml_node cells = board.doc.first_child().child("gElements");
    // Running init again on the same cell nodes replaces the 6 cells and 2 row clue lines instead
    // of adding to them.
    ASSERT_TRUE(board.process.init(cells));
    EXPECT_EQ(board.process.list(gcProcess::LIST_ALL).size(), 6u);
    EXPECT_EQ(board.process.clueTable.rowClues.size(), 2u);

    pugi::xml_node none;
    // A null node fails and leaves the board empty.
    EXPECT_FALSE(board.process.init(none));
    EXPECT_TRUE(board.process.list(gcProcess::LIST_ALL).empty());

    // The next good start begins from an empty board.
    ASSERT_TRUE(board.start(good));
    EXPECT_EQ(board.process.list(gcProcess::LIST_ALL).size(), 6u);
    EXPECT_EQ(board.process.list(gcProcess::LIST_FILLED).size(), 3u);
    EXPECT_EQ(board.process.clueTable.rowClues.size(), 2u);
    EXPECT_EQ(board.process.clueTable.columnClues.size(), 3u);
}

TEST(gcProcessCells, MissingClueStyleRefusesToStart)
{
    Board board;
    // With this clue file in the sandbox, start fails and builds no cells.
    board.sandbox->write("numbers.xml",
                         "<numbers><numbersLeft font=\"f\" font_color=\"0\" font_cross=\"0\" "
                         "interval=\"1\"/><numbersUp font=\"f\" font_color=\"0\" "
                         "font_cross=\"0\" interval=\"1\" shift_first=\"0 0\"/></numbers>");
    LevelSpec spec;
    spec.picture = "#";
    EXPECT_FALSE(board.start(spec));
    EXPECT_TRUE(board.process.list(gcProcess::LIST_ALL).empty());
}

TEST(gcProcessCells, BonusCellsAreDrawnFromTheFilledCells)
{
    LevelSpec spec;
    spec.cols = 5;
    spec.rows = 2;
    // The picture has 4 filled cells in the first row and 3 in the second, 7 in all, which is the
    // most bonuses can reach.
    spec.picture = "##.##" "#.#.#";
    auto bonusSet = [](Board& board) {
        std::set<std::pair<int, int>> set;
        for (gcElement* cell : board.process.list(gcProcess::LIST_ALL))
            if (cell->bonus) {
                EXPECT_EQ(cell->type, GEElement::FILL);
                set.insert({cell->column, cell->row});
            }
        return set;
    };
    struct Case {
        const char* bonuses;
        size_t expected;
    };
    // The requested count is capped at the number of filled cells, so 50 gives 7.
    for (Case c : {Case{"0", 0}, Case{"3", 3}, Case{"7", 7}, Case{"50", 7}}) {
        SCOPED_TRACE(c.bonuses);
        spec.bonuses = c.bonuses;
        Board a;
        Board b;
        // Two boards given the same seed must pick the same bonus set.
        a.process.setRandomSeed(42);
        b.process.setRandomSeed(42);
        ASSERT_TRUE(a.start(spec));
        ASSERT_TRUE(b.start(spec));
        EXPECT_EQ(bonusSet(a).size(), c.expected);
        EXPECT_EQ(bonusSet(a), bonusSet(b));
    }

    // No filled cell: no bonus, and the progress is complete, not 0 / 0.
    Board none;
    // This spec has no filled cell, so 4 requested bonuses give none.
    LevelSpec empty;
    empty.bonuses = "4";
    ASSERT_TRUE(none.start(empty));
    EXPECT_TRUE(bonusSet(none).empty());
    EXPECT_FLOAT_EQ(none.process.progress(), 1.0f);
}

TEST(gcProcessCells, ClueNumbersStayOnTheMiddleOfSmallerCells)
{
    // The same board as below, its clue places made for cells 8 pixels
    // larger than its own: the numbers move 4 pixels back along their
    // lines, and keep their distance from the board.
    Board board;
    LevelSpec spec = exampleLevel();
    spec.picture = "#.#..#....";
    ASSERT_TRUE(board.start(spec));
    const int32_t rowY = board.process.clueTable.rowClues[0][0].textY;
    const int32_t rowX = board.process.clueTable.rowClues[0][2].textX;
    const int32_t colX = board.process.clueTable.columnClues[5][0].textX;
    const int32_t colY = board.process.clueTable.columnClues[5][0].textY;

    Board smaller;
    // Setting animationCell to the cell height plus 8 makes layoutClues place the clues as for a
    // cell 8 pixels taller; half of that difference, 4, is how far each number moves along its
    // line.
    smaller.layout.animationCell = 0.0f;
    ASSERT_TRUE(smaller.start(spec));
    smaller.layout.animationCell = float(smaller.layout.elH + 8);
    smaller.process.layoutClues();
    EXPECT_EQ(smaller.process.clueTable.rowClues[0][0].textY, rowY - 4);
    EXPECT_EQ(smaller.process.clueTable.rowClues[0][2].textX, rowX);
    EXPECT_EQ(smaller.process.clueTable.columnClues[5][0].textX, colX - 4);
    EXPECT_EQ(smaller.process.clueTable.columnClues[5][0].textY, colY);
}

TEST(gcProcessCells, ClueNumbersStandBesideTheirLines)
{
    // Row side: shift_first 10 15, interval 20; column side: 15 12, 18.
    // Board corner (359, 247), block gaps of 2 every 5 lines.
    Board board;
    LevelSpec spec = exampleLevel();
    spec.picture = "#.#..#....";  // row 0: 1 1 1; columns 0, 2, 5: 1
    ASSERT_TRUE(board.start(spec));
    const gcClueLine& row0 = board.process.clueTable.rowClues[0];
    // The last clue's x is the board's left edge minus the first shift, 359 - 10 = 349, and its y
    // is the row's centre, the same as the cells use.
    ASSERT_EQ(row0.size(), 3u);
    // The last clue nearest the board, each earlier one 20 pixels further left.
    EXPECT_EQ(row0[2].textX, 349);
    EXPECT_EQ(row0[1].textX, 329);
    EXPECT_EQ(row0[0].textX, 309);
    EXPECT_EQ(row0[0].textY, 264);  // the row's centre line
    // Row 5 lies past a block gap, so its clue's y matches the centre of cell row 5, 416.
    EXPECT_EQ(board.process.clueTable.rowClues[5][0].textY, 416);
    EXPECT_EQ(board.process.clueTable.rowClues[5][0].textX, 349);
    const gcClue& col5 = board.process.clueTable.columnClues[5][0];
    // A column clue takes its column's centre, 528 for column 5, and sits the first shift above
    // the board: 247 - 12 = 235.
    EXPECT_EQ(col5.textX, 528);
    EXPECT_EQ(col5.textY, 235);
    // The crossing animation is placed on the clue's own point.
    EXPECT_FLOAT_EQ(col5.crossAnimation.transform->position[0], 528.0f);
    EXPECT_FLOAT_EQ(col5.crossAnimation.transform->position[1], 235.0f);
    EXPECT_EQ(col5.crossAnimation.frameCount, 4);
    // The colours of the row clue style are packed 32-bit values.
    EXPECT_EQ(board.process.rowStyle.plainColor, 0xFF102030u);
    EXPECT_EQ(board.process.rowStyle.crossedColor, 0x80FFFFFFu);
}
