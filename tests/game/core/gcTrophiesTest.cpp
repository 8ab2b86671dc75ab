// The trophies in the game over its generated install folder.
#include <gtest/gtest.h>

#include "GameRig.h"

using namespace gametest;

TEST(GameTrophies, AnAwardPaysItsBonusAndQueuesTheAnnouncement)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gcGame& game = *rig.game;
    KEV::G_TROPHY* trophy = rig.state().trophies.find("achievements_txt_hints01_name");
    ASSERT_NE(trophy, nullptr);
    const int32_t money = game.player()->statistics.getInt("money");
    EXPECT_TRUE(game.checkTrophy("achievements_txt_hints01_name", "hint_use", 1));
    game.awardTrophy("achievements_txt_hints01_name");
    EXPECT_EQ(game.player()->statistics.getInt("money"), money + trophy->bonus);
    EXPECT_TRUE(rig.shown("Trophy_Get"));
    EXPECT_FALSE(game.trophies().checkAllTrophies());

    // A change of player puts the marks back to what its statistics earn.
    game.trophies().checkAchievements(game.player());
    EXPECT_FALSE(trophy->earned);
    game.player()->statistics.setInt("hint_use", 2);
    game.trophies().checkAchievements(game.player());
    EXPECT_TRUE(trophy->earned);
}
