/*
 * Plays small levels through the pointer and through commands, then checks the events the hub
 * records, the clue strings and the progress after each stroke, undo and hint. Player points the
 * global input at its own pointer while it lives. Each stroke ends with board steps so the
 * selected cells finish opening before the recorder is read.
 */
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

// Cells of 30 pixels from (0, 0), no gaps.
LevelSpec level(int cols, int rows, const std::string& picture)
{
    LevelSpec spec;
    spec.cols = cols;
    spec.rows = rows;
    // One block spans the whole board, so there are no block gaps, and the position is the board's
    // centre: for 3 by 3 this gives "3 3" and "45 45", a 90 by 90 board from the origin.
    spec.block = std::to_string(cols) + " " + std::to_string(rows);
    spec.shiftBlock = "0 0";
    spec.position = std::to_string(cols * 15) + " " + std::to_string(rows * 15);
    spec.picture = picture;
    return spec;
}

// Drives the board with the pointer as the player would: press over one
// cell, move to another, release, then lets the cells open.
class Player {
public:
    // Installs its own input as the global one and puts the previous one back on destruction, so
    // the swap lasts exactly as long as the Player.
    explicit Player(Board& board) : m_board(board), m_previous(g_input) { g_input = &m_input; }
    ~Player() { g_input = m_previous; }

    void stroke(GEElement::Type tool, int c0, int r0, int c1, int r1)
    {
        point(c0, r0);
        m_board.process.onMouseDown(tool);
        point(c1, r1);
        m_board.process.onMouseMove(tool);
        m_board.process.openSelection(tool, false);
        m_board.steps(12);
    }

private:
    // Aims at the cell's centre: cell (2, 1) is the point (75, 45).
    void point(int c, int r) { m_input.onMouseMove(c * 30 + 15, r * 30 + 15); }

    Board& m_board;
    KCInput m_input;
    KCInput* m_previous;
};

// Writes each clue as a space and its length, with x when crossed, and joins lines with " |": a
// line of 1 and 1 followed by a crossed 3 gives " 1 1 | 3x".
std::string clues(const gcClueLines& lines)
{
    std::string out;
    for (const gcClueLine& line : lines) {
        out += out.empty() ? "" : " |";
        for (const gcClue& c : line)
            out += " " + std::to_string(c.length) + (c.crossed ? "x" : "");
    }
    return out;
}

} // namespace

TEST(gcLevelPlay, ASmallLevelPlayedThrough)
{
    // #.#
    // ###
    // ..#
    Board board;
    ASSERT_TRUE(board.start(level(3, 3, "#.####..#")));
    board.layout.numbers.setFloat("open_delay", 0.25f);
    gcProcess& p = board.process;
    EXPECT_EQ(clues(p.clueTable.rowClues), " 1 1 | 3 | 1");
    EXPECT_EQ(clues(p.clueTable.columnClues), " 2 | 1 | 3");
    Recorder rec(board.hub);
    Player player(board);
    board.hub.dispatch(4);  // level started
    EXPECT_EQ(rec.take(), (Strings{"4"}));

    player.stroke(GEElement::FILL, 0, 1, 2, 1);
    EXPECT_EQ(rec.take(), (Strings{"12 0,1 100", "13 0,1 100", "14 2,1 100", "15 2,1 100",
                                   "18 0,1", "18 1,1", "18 2,1", "20 [0,1 1,1 2,1]"}));
    // Row 1 and column 1 are crossed because every filled cell they hold is now open; the picture
    // has 6 filled cells and 3 of them are open.
    EXPECT_EQ(clues(p.clueTable.rowClues), " 1 1 | 3x | 1");
    EXPECT_EQ(clues(p.clueTable.columnClues), " 2 | 1x | 3");
    EXPECT_FLOAT_EQ(p.progress(), 3.0f / 6.0f);

    player.stroke(GEElement::CROSS, 1, 0, 1, 0);
    EXPECT_EQ(rec.take(), (Strings{"12 1,0 101", "13 1,0 101", "18 1,0", "20 [1,0]"}));

    // Two wrong cells: each reported as it opens, the stroke with errors.
    player.stroke(GEElement::FILL, 0, 2, 1, 2);
    EXPECT_EQ(rec.take(), (Strings{"12 0,2 100", "13 0,2 100", "14 1,2 100", "15 1,2 100",
                                   "19 0,2", "19 1,2", "21 [0,2 1,2]"}));
    EXPECT_TRUE(board.cell(0, 2)->opened);
    EXPECT_FALSE(board.cell(0, 2)->correct);
    EXPECT_FLOAT_EQ(p.progress(), 3.0f / 6.0f);

    // Undo takes back the whole last stroke, and both wrong cells come back in one event.
    p.onCommand({"undo"});
    EXPECT_EQ(rec.take(), (Strings{"22 [0,2 1,2]"}));
    EXPECT_FALSE(board.cell(0, 2)->opened);

    // Over an open cell: it is left out of the command.
    player.stroke(GEElement::FILL, 2, 0, 2, 2);
    // (2, 1) was opened by the first stroke, so only the two ends appear in the events.
    EXPECT_EQ(rec.take(), (Strings{"12 2,0 100", "13 2,0 100", "14 2,2 100", "15 2,2 100",
                                   "18 2,0", "18 2,2", "20 [2,0 2,2]"}));
    EXPECT_EQ(clues(p.clueTable.rowClues), " 1 1x | 3x | 1x");
    EXPECT_EQ(clues(p.clueTable.columnClues), " 2 | 1x | 3x");
    EXPECT_FLOAT_EQ(p.progress(), 5.0f / 6.0f);

    // The last filled cell by hint: the only candidate.
    gcElement* hint = p.pickHintCell();
    ASSERT_EQ(hint, board.cell(0, 0));
    ASSERT_TRUE(p.openHintCell(hint->column, hint->row));
    board.steps(3);
    EXPECT_EQ(rec.take(), (Strings{"18 0,0", "20 [0,0]"}));
    EXPECT_FLOAT_EQ(p.progress(), 1.0f);
    EXPECT_EQ(clues(p.clueTable.rowClues), " 1x 1x | 3x | 1x");
    EXPECT_EQ(clues(p.clueTable.columnClues), " 2x | 1x | 3x");
    // Once every filled cell is open, no candidate is left.
    EXPECT_EQ(p.pickHintCell(), nullptr);

    // Undoing the hint takes the cell back out of the revealed ones.
    p.onCommand({"undo"});
    EXPECT_EQ(rec.take(), (Strings{"22 [0,0]"}));
    EXPECT_FLOAT_EQ(p.progress(), 5.0f / 6.0f);
    EXPECT_EQ(clues(p.clueTable.rowClues), " 1 1x | 3x | 1x");
    EXPECT_EQ(clues(p.clueTable.columnClues), " 2 | 1x | 3x");
}

TEST(gcLevelPlay, HintChoiceFollowsTheGenerator)
{
    Board board;
    ASSERT_TRUE(board.start(level(6, 1, "######")));
    gcProcess& p = board.process;
    board.cell(0, 0)->opened = true;  // not a candidate
    // Column 0 is open, so the candidates in column order are columns 1 to 5; each pick uses the
    // generator state modulo the candidate count as an index into them, so index 3 is column 4.
    p.setHintState(0);
    // Candidates: columns 1 to 5. States 1013904223 -> index 3, 1196435762 -> 2.
    EXPECT_EQ(p.pickHintCell(), board.cell(4, 0));
    EXPECT_EQ(p.pickHintCell(), board.cell(3, 0));
    board.cell(5, 0)->blocked = true;  // four candidates left
    // Blocked cells also leave the candidates: columns 1 to 4 remain, and index 1 is column 2.
    EXPECT_EQ(p.pickHintCell(), board.cell(2, 0));  // 3519870697 % 4 = 1
}
