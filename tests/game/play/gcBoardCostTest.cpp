#include <gtest/gtest.h>

#include <string>

#include "PlayFixtures.h"

using playtest::Board;
using playtest::LevelSpec;

namespace {

// A square board with a full first row and a scattered rest.
LevelSpec square(int size)
{
    LevelSpec spec;
    spec.cols = spec.rows = size;
    spec.elSize = "8 8";
    std::string picture(size_t(size * size), '.');
    for (int c = 0; c < size; ++c)
        picture[size_t(c)] = '#';
    for (size_t i = size_t(size); i < picture.size(); i += 3)
        picture[i] = '#';
    spec.picture = picture;
    return spec;
}

} // namespace

// What a frame of the board costs follows what moves on it, not its size:
// an untouched board ticks no cell and no clue, a stroke ticks its own cells
// while they open and animate and none once they are still.
TEST(gcBoardCost, AFrameTicksOnlyTheCellsThatMove)
{
    for (int size : {10, 30, 50}) {
        Board board;
        // The reveal animations of the game: four frames that play once.
        for (const char* name : {"square", "cross"}) {
            KEV::G_ANIMATION& reveal = board.layout.animations[name];
            reveal.frameCount = 4;
            reveal.loop = false;
            reveal.speed = 30.0f;
        }
        ASSERT_TRUE(board.start(square(size))) << size;
        gcProcess& p = board.process;
        for (gcElement* cell : p.list(gcProcess::LIST_ALL))
            cell->attachSprites(board.layout); // as the gameplay does
        board.steps(3);
        EXPECT_EQ(p.watch().awake.size(), 0u) << size;
        EXPECT_EQ(p.watch().touched.size(), 0u) << size;
        EXPECT_EQ(p.clueTable.animatingCrosses(), 0u) << size;

        // The whole first row in one stroke.
        ASSERT_TRUE(p.beginSelection(GEElement::FILL, 0, 0, false)) << size;
        ASSERT_TRUE(p.extendSelection(GEElement::FILL, size - 1, 0, false)) << size;
        ASSERT_TRUE(p.openSelection(GEElement::FILL, false)) << size;
        EXPECT_EQ(p.watch().awake.size(), size_t(size)) << size << ": the pending opens";
        board.steps(size + 10, 1.0f); // long enough for every open and every cross to end
        EXPECT_EQ(p.watch().awake.size(), 0u) << size << ": all still again";
        EXPECT_EQ(p.watch().touched.size(), size_t(size)) << size;
        EXPECT_EQ(p.clueTable.animatingCrosses(), 0u) << size;
        for (int c = 0; c < size; ++c)
            EXPECT_TRUE(board.cell(c, 0)->opened) << size << " " << c;
        EXPECT_TRUE(p.clueTable.rowClues[0][0].crossed) << size;

        // Undoing the full line uncrosses what it crossed, and only that.
        p.onCommand({"undo"});
        EXPECT_FALSE(p.clueTable.rowClues[0][0].crossed) << size;
        for (const gcClueLine& line : p.clueTable.rowClues)
            for (const gcClue& c : line)
                EXPECT_FALSE(c.crossed) << size;
        for (int c = 0; c < size; ++c)
            EXPECT_FALSE(board.cell(c, 0)->opened) << size << " " << c;
    }
}

// The clue numbers are formatted when the clues are made, not at every draw.
TEST(gcBoardCost, ClueNumbersAreFormattedOnce)
{
    Board board;
    ASSERT_TRUE(board.start(square(30)));
    for (const gcClueLines* lines : {&board.process.clueTable.rowClues, &board.process.clueTable.columnClues})
        for (const gcClueLine& line : *lines)
            for (const gcClue& c : line)
                EXPECT_EQ(c.text, std::to_wstring(c.length));
}
