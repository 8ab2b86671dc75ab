// A person drags a stroke over the board of the first main level: the real
// entry, headless, from a copy of the generated install folder. A drawn frame
// redraws only where its picture changed and keeps the rest from the frame
// before; what the window shows must be what a whole redraw would show: the
// stroke while it is held and the opened cells after, the rest of the screen
// as it was.
#include "PlaythroughRig.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace playtest;

namespace {

// Pixels of a cell (its inside, away from the grid lines) that differ.
int cellDifferences(const kevtest::Frame& a, const kevtest::Frame& b, Point centre, int half)
{
    int count = 0;
    for (int y = int(centre.y) - half; y < int(centre.y) + half; ++y)
        for (int x = int(centre.x) - half; x < int(centre.x) + half; ++x)
            count += a.argb(x, y) != b.argb(x, y);
    return count;
}

TEST_F(Playthrough, ADraggedStrokeShowsWhileTheRestOfTheScreenStaysAsItWas)
{
    Player p;
    openFirstMainLevel(p);

    // The pictures: as the window shows them (the frame before, drawn where
    // it changed), and drawn whole for the same moment.
    kevtest::Frame before, held, heldWhole, after, afterWhole;
    Player::Run stroke{};
    std::vector<Area> moving;
    Area board{};
    int half = 0;
    std::vector<Point> cells;
    p.then("the board", [&] {
        const std::deque<Player::Run> runs = closedRuns(p);
        if (runs.empty() || runs.front().to - runs.front().from < 2) {
            p.fail("no run of three closed cells");
            return true;
        }
        stroke = runs.front();
        const gcBoardLayout& layout = p.game()->gameplay.layout;
        const gcBoardView& view = p.game()->boardView;
        // The board with its clue strips, whose row and column light up.
        board = {int(layout.left) - view.leftEar.size - 4, int(layout.top) - view.upEar.size - 4,
                 int(layout.left + float(layout.width)) + 4, int(layout.top + float(layout.height)) + 4};
        // What a stroke changes besides the board: the controls down the
        // left side (the reset button wakes, the hint and store follow the
        // coins) and the coin counter.
        moving = {board, {0, 0, 160, 768},
                  {view.coins.posX - 40, view.coins.posY - 20, view.coins.posX + 80, view.coins.posY + 20}};
        half = std::max(2, int(layout.elW) / 2 - 4);
        for (int c = stroke.from; c <= stroke.to; ++c)
            cells.push_back(p.cell(c, stroke.row));
        p.moveTo(cells.front());
        return true;
    });
    p.then("at rest", stillFrame(before));
    p.then("drag", [&] {
        p.press();
        for (size_t c = 1; c < cells.size(); ++c)
            p.moveTo(cells[c]);
        return true;
    });
    p.then("held", stillFrame(held, &heldWhole));
    p.then("let go", [&] {
        p.release();
        return true;
    });
    p.then("opened", stillFrame(after, &afterWhole));
    p.then("quit", [&] {
        onAppQuit(0);
        return true;
    });
    EXPECT_EQ(run(p), 100500);
    EXPECT_EQ(p.failure, "");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(after.empty());
    kevtest::saveFrame(before, "drag_before");
    kevtest::saveFrame(held, "drag_held");
    kevtest::saveFrame(after, "drag_after");

    // What the window shows is what a whole redraw shows.
    EXPECT_EQ(differences(held, heldWhole), 0);
    EXPECT_EQ(differences(after, afterWhole), 0);
    // The stroke shows on every cell it went over, while held and once opened.
    ASSERT_GE(cells.size(), 3u);
    for (size_t c = 0; c < cells.size(); ++c) {
        EXPECT_GT(cellDifferences(before, held, cells[c], half), 0) << "cell " << c << " while held";
        EXPECT_GT(cellDifferences(before, after, cells[c], half), 0) << "cell " << c << " opened";
    }
    // Away from the board the screen is as it was.
    EXPECT_EQ(differences(before, held, moving), 0);
    EXPECT_EQ(differences(before, after, moving), 0);
}

// The pointer moves about inside one cell of the board: only the game's
// cursor follows it, drawn over the scene the frame before kept; no frame of
// the whole is drawn. The window shows what a whole frame shows. Onto the next
// cell the lit row and column move with it: a whole frame.
TEST_F(Playthrough, APointerMovingInsideOneCellRedrawsOnlyTheCursor)
{
    Player p;
    openFirstMainLevel(p);
    const KCAppSettings& settings = appSettings();
    Point centre;
    uint64_t whole = 0, overlays = 0;
    kevtest::Frame before, moved, redrawn;
    const Point offsets[] = {{3, 0}, {0, 3}, {-3, 0}, {0, -3}, {2, 2}};
    p.then("over a cell", [&] {
        centre = p.cell(1, 1);
        p.moveTo(centre);
        return true;
    });
    // Until nothing on screen has moved for half a second of frames.
    int still = 0;
    p.then("at rest", [&] {
        still = settings.framesDrawn == whole ? still + 1 : 0;
        whole = settings.framesDrawn;
        return still >= 30;
    });
    p.then("settled", [&] {
        before = kevtest::readShownFrame();
        whole = settings.framesDrawn;
        overlays = settings.overlayFramesDrawn;
        for (const Point& d : offsets)
            p.moveTo({centre.x + d.x, centre.y + d.y});
        p.idle(3);
        return true;
    });
    p.then("moved inside the cell", [&] {
        EXPECT_EQ(settings.framesDrawn, whole) << "no whole frame for a move inside a cell";
        EXPECT_GE(settings.overlayFramesDrawn - overlays, std::size(offsets)) << "the cursor follows every move";
        moved = kevtest::readShownFrame();
        requestRedraw(); // the same moment, drawn whole
        p.idle(3);
        return true;
    });
    p.then("drawn whole", [&] {
        redrawn = kevtest::readShownFrame();
        whole = settings.framesDrawn;
        p.moveTo(p.cell(2, 1));
        p.idle(3);
        return true;
    });
    p.then("next cell", [&] {
        EXPECT_GT(settings.framesDrawn, whole) << "the lit row and column moved";
        onAppQuit(0);
        return true;
    });
    g_ownFrame = &frameOnRequest;
    g_player = &p;
    EXPECT_EQ(runTheGame(p, &wrapOwnFrame), 100500);
    EXPECT_EQ(p.failure, "");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(moved.empty());
    ASSERT_FALSE(redrawn.empty());
    // The cursor moved on the window, and what it shows is the whole frame's picture.
    EXPECT_GT(differences(before, moved), 0);
    EXPECT_EQ(differences(moved, redrawn), 0);
}

} // namespace
