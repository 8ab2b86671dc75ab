/*
 * Tests for the show and hide bots acting on a GUI root with one child, run through a KCBotList at
 * a fixed 0.25 s frame time. A bot takes effect on its first update, steps the alpha once per
 * later update, and leaves the list on the update after its fade ends. MSG_FINISH jumps straight
 * to the end state without any update.
 */
#include "GuiFixture.h"

#include "engine/core/KCBotList.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/ui/KCBot_GuiShow.h"

using namespace KEV;

class GuiBotTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        child = root.attach(std::make_unique<KC_GUI_OBJECT>(1));
        // With 0.25 s per update, a 1 s fade moves alpha 0, 0.25, 0.5, 0.75, 1 over five updates,
        // and the bot is removed on the sixth.
        g_frameDt = 0.25f;
    }
    KC_GUI_OBJECT root{0};
    KC_GUI_OBJECT* child = nullptr;
    KCBotList bots;
};

TEST_F(GuiBotTest, ShowHidesAtOnceThenFadesIn)
{
    auto* bot = new KCBot_GuiShow(&root, 1.0f, 0.0f);
    bots.add(bot);
    // By the time the bot is in the list, the tree is already hidden at alpha 0, before any update
    // has run.
    EXPECT_FALSE(child->visible);
    EXPECT_EQ(child->alpha, 0.0f);
    bots.update();  // starts: shown, alpha 0
    EXPECT_TRUE(root.visible);
    EXPECT_TRUE(child->visible);
    EXPECT_EQ(child->alpha, 0.0f);
    bots.update();
    EXPECT_FLOAT_EQ(child->alpha, 0.25f);
    bots.update();
    bots.update();
    EXPECT_FLOAT_EQ(root.alpha, 0.75f);
    bots.update();  // the fade ends at 1
    EXPECT_FLOAT_EQ(root.alpha, 1.0f);
    bots.update();
    EXPECT_TRUE(bots.empty());
}

TEST_F(GuiBotTest, HideWithTimeZeroHidesAtItsStartAndEndsNextTick)
{
    // With time 0, the hide happens on the first update, but the bot stays listed until the
    // second.
    bots.add(new KCBot_GuiHide(&root, 0.0f, 0.0f));
    EXPECT_TRUE(child->visible);
    bots.update();
    EXPECT_FALSE(child->visible);
    EXPECT_EQ(child->alpha, 0.0f);
    EXPECT_FALSE(bots.empty());
    bots.update();
    EXPECT_TRUE(bots.empty());
}

TEST_F(GuiBotTest, HideFadesOutThenHides)
{
    KCPropertyMap description;
    description.setFloat("time", 0.5f);
    description.setFloat("delay", 0.0f);
    // A 0.5 s fade out takes alpha from 1 to 0.5 to 0 over updates two and three. The tree is
    // hidden, and the bot removed, on the fourth update.
    bots.add(KCBot_GuiHide::create(description, &root));
    bots.update();
    EXPECT_EQ(root.alpha, 1.0f);
    bots.update();
    EXPECT_FLOAT_EQ(child->alpha, 0.5f);
    EXPECT_TRUE(child->visible);
    bots.update();  // fade done
    bots.update();
    EXPECT_FALSE(child->visible);
    EXPECT_TRUE(bots.empty());
}

TEST_F(GuiBotTest, FinishShowsOrHidesAtOnce)
{
    // The 5 s delay is never waited out: MSG_FINISH applies the final visibility and alpha at
    // once.
    KCBot_GuiShow showBot(&root, 1.0f, 5.0f);
    showBot.onMessage(MSG_FINISH, 0, 0, 0, nullptr);
    EXPECT_TRUE(child->visible);
    EXPECT_EQ(child->alpha, 1.0f);
    KCBot_GuiHide hideBot(&root, 1.0f, 5.0f);
    hideBot.onMessage(MSG_FINISH, 0, 0, 0, nullptr);
    EXPECT_FALSE(child->visible);
    EXPECT_EQ(child->alpha, 0.0f);
}
