// The way through the scenes and the start of a level, in the game over its
// generated install folder.
#include <gtest/gtest.h>

#include "GameRig.h"
#include "engine/ui/KCWindow_Confirm.h"

using namespace gametest;

// ---- levels and scenes --------------------------------------------------------------------

TEST(GameLevels, TheFirstMainLevelOffersTheTutorialAndWaitsPaused)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    // This is the first main level, and passedTutorial is still false, so the start pauses and
    // asks the tutorial question instead of showing the banner.
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.01_table"));
    EXPECT_TRUE(rig.game->gameplay.isPaused());
    EXPECT_TRUE(rig.shown("GP_Tutorial_Question"));
    EXPECT_FALSE(rig.shown("GP_Start"));

    // "No" goes on to the level's banner.
    auto* question = dynamic_cast<KCWindow_Confirm*>(rig.windows().find("GP_Tutorial_Question"));
    ASSERT_NE(question, nullptr);
    // Called as the window's callback would call it, with the flow as context; the cast above only
    // checks that the question is a confirm window.
    gcLevelFlow::onTutorialAnswer(&rig.game->levelFlow(), 0);
    EXPECT_TRUE(rig.shown("GP_Start"));
}

// A player who left the tutorial for the game (its start-game button) before
// finishing any of it is not asked again.
TEST(GameLevels, LeavingTheTutorialForTheGameEndsItsOffer)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gcPlayer* profile = rig.game->player();
    ASSERT_NE(profile, nullptr);
    ASSERT_FALSE(profile->passedTutorial);
    // Sets the flag on the current player, so the next start of the first level neither pauses nor
    // asks.
    rig.game->levelFlow().markTutorialPassed();
    EXPECT_TRUE(profile->passedTutorial);
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.01_table"));
    EXPECT_FALSE(rig.game->gameplay.isPaused());
    EXPECT_FALSE(rig.shown("GP_Tutorial_Question"));
    EXPECT_TRUE(rig.shown("GP_Start"));
}

TEST(GameLevels, OtherLevelsShowTheirBannerAndTutorialLevelsTheirFirstStep)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.07_cup"));
    EXPECT_FALSE(rig.game->gameplay.isPaused());
    EXPECT_TRUE(rig.shown("GP_Start"));
    EXPECT_FALSE(rig.shown("GP_Tutorial_Question"));

    ASSERT_TRUE(rig.game->levelFlow().startLevel("tutorial01.01_plus"));
    // A tutorial level hands the tutorial object one step, named by the level and step 0.
    EXPECT_EQ(rig.tutorial.steps, (std::vector<std::string>{"tutorial01.01_plus 0"}));

    // An unknown level in a known pack, and an unknown pack, both make the start fail.
    EXPECT_FALSE(rig.game->levelFlow().startLevel("pack01.no_such_level"));
    EXPECT_FALSE(rig.game->levelFlow().startLevel("nowhere.01_cup"));
}

TEST(GameLevels, SceneSwitchesLeaveTheLevelAndKeepOneScene)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.07_cup"));
    // Showing the level list stops the running level and brings up its scene together with Back
    // and Sidebar.
    rig.game->showLevels(1);
    EXPECT_FALSE(rig.game->gameplay.isRunning());
    for (const char* name : {"Level_Title", "Levels", "Back", "Sidebar"})
        EXPECT_TRUE(rig.shown(name)) << name;
    rig.game->levelFlow().showPacks();
    rig.frame();
    rig.frame();
    EXPECT_TRUE(rig.shown("Packs"));
    EXPECT_TRUE(rig.shown("Pack_Title"));
    // Showing the packs hides the level scene, so only one scene's windows stay up.
    EXPECT_FALSE(rig.shown("Levels"));
    EXPECT_FALSE(rig.shown("Level_Title"));
    // Also hides Back and Sidebar, which both scenes show.
    rig.game->levelFlow().hideLevelWindows();
    rig.frame();
    rig.frame();
    EXPECT_FALSE(rig.shown("Back"));
    EXPECT_FALSE(rig.shown("Sidebar"));
}

TEST(GameLevels, TheLevelPlayIsHandedTheChosenLevel)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    struct Case {
        const char* level;
        bool tutorial;
    };
    const Case cases[] = {{"pack01.07_cup", false}, {"tutorial01.01_plus", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(rig.game->levelFlow().startLevel(c.level));
        const gcChosenLevel& chosen = rig.game->gameplay.chosen;
        KCPack* pack = rig.state().packs.currentPack;
        KCLevel* level = pack->currentLevel;
        ASSERT_NE(chosen.pack, nullptr);
        // The chosen level points into the pack list's own property maps; the checks compare
        // addresses.
        EXPECT_EQ(&chosen.pack->properties(), &pack->properties);
        EXPECT_EQ(chosen.level, &level->properties);
        EXPECT_EQ(chosen.path, level->properties.getString("path"));
        EXPECT_EQ(chosen.tutorial, c.tutorial);
        EXPECT_EQ(rig.game->gameplay.isTutorial(), c.tutorial);
        // The start counts on the level it was handed.
        EXPECT_EQ(level->properties.getUInt("play_count"), 1u);
    }

    // A level plays what it was handed, wherever the pack list's selection
    // goes meanwhile; a restart plays it again.
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.07_cup"));
    // The level map is taken here so that later selections can be compared with it.
    KCPropertyMap* house = rig.game->gameplay.chosen.level;
    rig.state().packs.selectLevel("tutorial01.01_plus");
    EXPECT_FALSE(rig.game->gameplay.isTutorial());
    rig.game->gameplay.restart();
    EXPECT_EQ(rig.game->gameplay.chosen.level, house);
    EXPECT_FALSE(rig.game->gameplay.isTutorial());
    // Three starts of this level: once in the loop, once just above, once by the restart, 1 + 1 +
    // 1 = 3.
    EXPECT_EQ(house->getUInt("play_count"), 3u);
}
