#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/play/gcClueTable.h"

namespace {

// Cells and a clue table built straight from a picture, no level file:
// rows of '#' (filled) and '.' (empty).
class Clues {
public:
    explicit Clues(const std::vector<std::string>& picture) : table(nullptr)
    {
        rows = int(picture.size());
        cols = rows ? int(picture[0].size()) : 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                auto type = picture[size_t(r)][size_t(c)] == '#' ? GEElement::FILL : GEElement::CROSS;
                owned.push_back(std::make_unique<gcElement>(type, r, c));
                cells.push_back(owned.back().get());
            }
        table.build(&cells, cols, rows);
    }

    gcElement* at(int c, int r) { return cells[size_t(r * cols + c)]; }
    // Opens the cells and lets the table look at each, as the board's
    // open events would.
    void open(std::initializer_list<std::pair<int, int>> positions)
    {
        for (auto [c, r] : positions) {
            at(c, r)->opened = true;
            table.onCellOpened(at(c, r));
        }
    }
    // The row's clues as text: lengths, a crossed one followed by 'x'.
    std::string row(int r) const { return text(table.rowClues[size_t(r)]); }
    std::string column(int c) const { return text(table.columnClues[size_t(c)]); }

    static std::string text(const gcClueLine& line)
    {
        std::string out;
        for (const gcClue& clue : line)
            out += (out.empty() ? "" : " ") + std::to_string(clue.length) + (clue.crossed ? "x" : "");
        return out;
    }

    int cols = 0;
    int rows = 0;
    std::vector<std::unique_ptr<gcElement>> owned;
    gcElementList cells;
    gcClueTable table;
};

} // namespace

TEST(gcClueTable, BuildsRunsOfEveryRowAndColumn)
{
    Clues clues({"#.##.", ".....", "##.##"});
    EXPECT_EQ(clues.row(0), "1 2");
    EXPECT_EQ(clues.row(1), "0");
    EXPECT_EQ(clues.row(2), "2 2");
    EXPECT_EQ(clues.column(0), "1 1");
    EXPECT_EQ(clues.column(1), "1");
    EXPECT_EQ(clues.column(4), "1");

    const gcClue& second = clues.table.rowClues[0][1];
    EXPECT_EQ(second.startCol, 2);
    EXPECT_EQ(second.endCol, 3);
    EXPECT_EQ(second.startRow, 0);
    EXPECT_EQ(second.endRow, 0);
    const gcClue& blank = clues.table.rowClues[1][0];
    EXPECT_EQ(blank.startCol, 0);
    EXPECT_EQ(blank.endCol, 4);
    EXPECT_EQ(blank.startRow, 1);
    EXPECT_EQ(blank.endRow, 1);
    EXPECT_EQ(blank.length, 0);
    const gcClue& col0 = clues.table.columnClues[0][1];
    EXPECT_EQ(col0.startCol, 0);
    EXPECT_EQ(col0.startRow, 2);
    EXPECT_EQ(col0.endRow, 2);

    struct Hit {
        int c, r;
        bool inside;
    };
    for (Hit h : {Hit{2, 0, true}, Hit{3, 0, true}, Hit{4, 0, false}, Hit{2, 1, false}})
        EXPECT_EQ(second.contains(h.c, h.r), h.inside) << h.c << "," << h.r;
    EXPECT_TRUE(blank.contains(4, 1));
    EXPECT_TRUE(clues.table.rowClues[0][0].contains(0, 0));
    EXPECT_FALSE(clues.table.rowClues[0][0].contains(1, 0));
}

TEST(gcClueTable, SettledLinesCrossAtOnce)
{
    Clues clues({"##..#", "....."});
    clues.open({{0, 0}, {1, 0}});
    EXPECT_EQ(clues.row(0), "2x 1");
    clues.open({{4, 0}});
    EXPECT_EQ(clues.row(0), "2x 1x");

    // A line without filled cells needs every cell opened.
    clues.open({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    EXPECT_EQ(clues.row(1), "0");
    clues.open({{4, 1}});
    EXPECT_EQ(clues.row(1), "0x");
}

TEST(gcClueTable, CrossingRules)
{
    struct Case {
        const char* rule;
        const char* row;
        std::vector<int> opened;
        const char* expected;
    };
    const Case cases[] = {
        {"a: unique longest", "##....#", {0, 1}, "2x 1"},
        {"no rule: a tie of longest, room on both sides", "#....#....", {5}, "1 1"},
        {"b: first and fixed", "#....#....", {0}, "1x 1"},
        {"c: last and fixed", "...#.....#", {9}, "1 1x"},
        {"d: the one before is crossed", "#...#....#", {0, 4}, "1x 1x 1"},
        {"f: shorter before and fixed", "#.##.##.....", {2, 3}, "1 2x 2"},
        {"g: shorter after and fixed", ".....##.##.#", {8, 9}, "2 2x 1"},
        {"not fixed: room before and after", "....##..##..#", {4, 5}, "2 2 1"},
        {"run not settled", "....###...", {4, 5}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Clues clues({c.row});
        for (int pos : c.opened)
            clues.open({{pos, 0}});
        EXPECT_EQ(clues.row(0), c.expected);
    }
}

TEST(gcClueTable, RuleELooksAtTheNextClue)
{
    // The last clue is crossed first; its neighbour then follows by rule e
    // when its own run is settled, although there is room around it.
    Clues clues({"...#.....#"});
    clues.open({{9, 0}});
    EXPECT_EQ(clues.row(0), "1 1x");
    clues.open({{3, 0}});
    EXPECT_EQ(clues.row(0), "1x 1x");
}

TEST(gcClueTable, AColumnCrossingRunsTheRowAgain)
{
    // Row 0 holds the clues 1 2 1 with the 2 already open but not yet
    // looked at. Opening (3, 0) crosses the 2 (unique longest) after the
    // first 1 was examined; only another pass crosses that 1 (rule e), and a
    // pass is repeated when the column step crossed a clue by rule.
    {
        Clues clues({"...#....##...#", "..............", "...#.........."});
        clues.at(8, 0)->opened = true;
        clues.at(9, 0)->opened = true;
        clues.open({{3, 0}});
        EXPECT_EQ(clues.column(3), "1x 1");  // rule b in the column
        EXPECT_EQ(clues.row(0), "1x 2x 1");
    }
    {
        // Column 3 is one run of 2 that stays unsettled: no second pass, so
        // the row's first clue waits for a later open in its line.
        Clues clues({"...#....##...#", "...#..........", ".............."});
        clues.at(8, 0)->opened = true;
        clues.at(9, 0)->opened = true;
        clues.open({{3, 0}});
        EXPECT_EQ(clues.column(3), "2");
        EXPECT_EQ(clues.row(0), "1 2x 1");
    }
}

TEST(gcClueTable, UndoUncrossesEveryClueHoldingAnUndoneCell)
{
    Clues clues({"##...", "#....", "....."});
    clues.open({{0, 0}, {1, 0}, {0, 1}});
    for (int c = 0; c < 5; ++c)
        clues.open({{c, 2}});
    EXPECT_EQ(clues.row(0), "2x");
    EXPECT_EQ(clues.row(1), "1x");
    EXPECT_EQ(clues.row(2), "0x");
    EXPECT_EQ(clues.column(0), "2x");
    EXPECT_EQ(clues.column(1), "1x");

    // Undo of (0, 0) and the empty (3, 2): the clues whose runs hold them
    // (row 0, column 0 and the zero clue spanning row 2) are uncrossed; the
    // others stay as they are and nothing is looked at again.
    gcElementList undone{clues.at(0, 0), clues.at(3, 2)};
    for (gcElement* cell : undone)
        cell->opened = false;
    clues.table.onOpenUndone(&undone);
    EXPECT_EQ(clues.row(0), "2");
    EXPECT_EQ(clues.column(0), "2");
    EXPECT_EQ(clues.row(2), "0");
    EXPECT_EQ(clues.column(3), "0");
    EXPECT_EQ(clues.row(1), "1x");
    EXPECT_EQ(clues.column(1), "1x");
    EXPECT_FALSE(clues.table.rowClues[0][0].crossAnimation.playing);
    EXPECT_TRUE(clues.table.rowClues[1][0].crossAnimation.playing);
}
