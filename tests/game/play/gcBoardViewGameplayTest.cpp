// The board view shown by the gameplay: it is started, laid out, fed the
// error limit and the coins, obeys "ambient" commands and is cleared with
// the level.
#include <gtest/gtest.h>

#include "BoardViewFixture.h"
#include "GameplayRig.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCInput.h"
#include "support/ResourceSandbox.h"
#include "tests/engine/ui/WidgetRig.h"

namespace {

TEST(BoardViewInGameplay, FollowsTheLevelItShows)
{
    w2test::Recorder screen;
    playtest::RigOptions options;
    options.boardView = false;
    playtest::Rig rig(options);
    viewtest::writeLooks(*rig.sandbox);
    KCFonts fonts;
    fonts.fonts["digits"] = viewtest::digitFont();
    gcBoardView view(&rig.gameplay->layout, &rig.hub);
    view.setDocument("ambient.xml");
    view.setFonts(&fonts);
    rig.gameplay->setBoardView(&view);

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

} // namespace
