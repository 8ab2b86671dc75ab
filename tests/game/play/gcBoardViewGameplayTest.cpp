// The board view shown by the gameplay: it is started, laid out, fed the
// error limit and the coins, obeys "ambient" commands and is cleared with
// the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "BoardViewFixture.h"
#include "GameplayRig.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCInput.h"
#include "support/ResourceSandbox.h"
#include "tests/engine/ui/WidgetRig.h"

namespace {

// A gameplay showing a real board view, its looks made on the spot.
class BoardViewInGameplay : public ::testing::Test {
protected:
    BoardViewInGameplay()
    {
        viewtest::writeLooks(*rig.sandbox);
        fonts.fonts["digits"] = viewtest::digitFont();
        view.setDocument("ambient.xml");
        view.setFonts(&fonts);
        rig.gameplay->setBoardView(&view);
    }
    static playtest::RigOptions withoutTestView()
    {
        playtest::RigOptions options;
        options.boardView = false;
        return options;
    }

    w2test::Recorder screen;
    playtest::Rig rig{withoutTestView()};
    KCFonts fonts;
    gcBoardView view{&rig.gameplay->layout, &rig.hub};
};

TEST_F(BoardViewInGameplay, FollowsTheLevelItShows)
{
    // Three cells of 30 from (0, 0); the middle one is empty.
    ASSERT_TRUE(rig.start(playtest::Rig::level(3, 1, "#.#")));
    EXPECT_EQ(view.errors.errorLimit, 3);  // the player's "error" item
    EXPECT_FLOAT_EQ(view.border.transform.position[0], 45.0f);
    EXPECT_FLOAT_EQ(view.border.transform.position[1], 15.0f);

    // Filling the whole row: two cells right (2 coins each), one wrong.
    rig.stroke(KCKey::LeftButton, 0, 0, 2, 0);
    EXPECT_EQ(view.coins.value, 4);
    EXPECT_EQ(view.errors.marksCount, 1);
    EXPECT_EQ(view.errors.marks.size(), 1u);

    rig.gameplay->postCommand("ambient::errors::is_visible::false");
    EXPECT_FALSE(view.errors.visible);

    ASSERT_TRUE(rig.gameplay->stopLevel());
    EXPECT_TRUE(view.errors.marks.empty());
    EXPECT_EQ(view.errors.marksCount, 0);
    EXPECT_EQ(view.coins.value, 0);
}

// The textures of the quads the gameplay draws in one frame.
std::set<uint32_t> texturesDrawn(w2test::Recorder& screen, gcGameplay& gameplay)
{
    screen.forget();
    gameplay.draw();
    std::set<uint32_t> out;
    for (const w2test::DrawnQuad& q : w2test::drawnQuads(screen))
        out.insert(q.texture);
    return out;
}

// The clock stands still while a level is paused: its board (block
// backgrounds, clue strips, frame) is not drawn then, while the error panel
// is; it shows again on resuming, and a level that has ended shows its
// board paused or not.
TEST_F(BoardViewInGameplay, APausedLevelShowsNoneOfItsBoardUntilItHasEnded)
{
    ASSERT_TRUE(rig.start(playtest::Rig::level(3, 1, "#.#")));
    rig.gameplay->resetState();

    // (A texture has its number once it has been drawn: the first frame
    // shows them all.)
    std::set<uint32_t> drawn = texturesDrawn(screen, *rig.gameplay);
    const std::vector<uint32_t> board = {view.upEar.background.texture->id, view.leftEar.background.texture->id,
                                         view.upEar.stick.texture->id, view.upEar.stickBlock.texture->id,
                                         view.border.parts[0].texture->id};
    const uint32_t lockedSlot = view.errors.lockedSlot.texture->id;
    auto boardShown = [&](const std::set<uint32_t>& textures) {
        return std::all_of(board.begin(), board.end(), [&](uint32_t t) { return textures.count(t) == 1; });
    };
    auto boardHidden = [&](const std::set<uint32_t>& textures) {
        return std::none_of(board.begin(), board.end(), [&](uint32_t t) { return textures.count(t) == 1; });
    };
    EXPECT_TRUE(boardShown(drawn));
    EXPECT_EQ(drawn.count(lockedSlot), 1u);

    rig.gameplay->pause();
    drawn = texturesDrawn(screen, *rig.gameplay);
    EXPECT_TRUE(boardHidden(drawn));
    EXPECT_EQ(drawn.count(lockedSlot), 1u) << "the error panel stays";

    rig.gameplay->resume();
    EXPECT_TRUE(boardShown(texturesDrawn(screen, *rig.gameplay)));

    // Won, then paused by the finish: the picture stays in view.
    rig.stroke(KCKey::LeftButton, 0, 0, 0, 0);
    rig.stroke(KCKey::LeftButton, 2, 0, 2, 0);
    ASSERT_TRUE(rig.gameplay->ended);
    rig.gameplay->pause();
    EXPECT_TRUE(boardShown(texturesDrawn(screen, *rig.gameplay)));
}

} // namespace
