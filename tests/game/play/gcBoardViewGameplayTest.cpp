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
#include "engine/base/FrameTime.h"
#include "support/LookSteps.h"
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

// The board asks for a frame exactly when what it draws changes: the cell
// under the pointer lit with the row and column through it, the stroke, the
// cells it opens; a clicked cell stays lit under the pointer that clicked
// it, and the pointer moving inside one cell asks for nothing.
TEST_F(BoardViewInGameplay, TheBoardAsksForAFrameExactlyWhenItsLookChanges)
{
    using looktest::Look;
    using looktest::Step;
    // Cells of 30 from (0, 0), three by two.
    ASSERT_TRUE(rig.start(playtest::Rig::level(3, 2, "#.#" "##.")));
    gcBoardLayout& layout = rig.gameplay->layout;
    layout.selectionYes.setSize(30, 30);
    layout.selectionNo.setSize(26, 26);
    rig.gameplay->process.attachSprites();
    rig.frames(10);

    looktest::Subject subject;
    subject.input = [&](const Step& s) { looktest::applyInput(rig.input, s); };
    subject.dispatch = [&](const Step& s) {
        switch (s.what) {
        case Step::Move: rig.gameplay->onMouseMove(); break;
        case Step::Press: rig.gameplay->onMouseDown(s.key); break;
        case Step::Release: rig.gameplay->onMouseUp(s.key); break;
        case Step::Update:
            g_frameDt = s.dt;
            rig.gameplay->update();
            rig.game.windows.update();
            rig.hub.dispatchQueued();
            g_frameDt = 0.0f;
            break;
        }
    };
    subject.draw = [&] {
        screen.forget();
        rig.gameplay->draw();
        return looktest::lookOf(screen.draws());
    };
    auto at = [](int c, int r, int dx, int dy, Look look) { return looktest::move(c * 30 + 15 + dx, r * 30 + 15 + dy, look); };
    std::vector<Step> opening(12, looktest::tick(0.1f));
    const auto right = KCKey::RightButton;
    struct Row {
        const char* what;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"hover", {looktest::move(200, 200, Look::Stays), at(0, 0, 0, 0, Look::Changes), at(0, 0, 3, 2, Look::Stays),
                   at(0, 0, -4, 5, Look::Stays), at(1, 0, 0, 0, Look::Changes), at(1, 0, 1, 0, Look::Stays)}},
        {"fill stroke", {looktest::press(), at(2, 0, 0, 0, Look::Changes), at(2, 0, 2, 0, Look::Stays),
                         looktest::release(Look::Changes), at(2, 0, 2, 1, Look::Stays)}},
        {"fill opens", opening},
        {"after the fill", {at(2, 0, -2, 0, Look::Stays), at(0, 1, 0, 0, Look::Changes)}},
        {"cross click", {looktest::press(Look::Any, right), looktest::release(Look::Any, right),
                         at(0, 1, 1, 1, Look::Stays)}},
        {"cross opens", opening},
        {"after the cross", {at(0, 1, 2, -1, Look::Stays), looktest::move(200, 200, Look::Changes),
                             looktest::move(201, 200, Look::Stays)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        looktest::play(subject, row.steps);
    }
}

} // namespace
