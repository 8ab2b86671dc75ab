/*
 * Tests the options window and the small bars and confirmations around it. The options window is
 * built from XML with buttons, two checkboxes, two sliders and a label. Each control mirrors a
 * player or game setting, applies it at once through an event, and cancel restores and reapplies
 * the old values. The hearts bar must refresh at most once a second, and the money bar reacts only
 * to the "money" property. The extended confirmation finds its font by a setting and reports its
 * answer through yesNoCallback. An event listener counts the option events so each change can be
 * matched to the event it posts.
 */
#include "ScreensRig.h"

#include "engine/core/KCProperty.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "engine/ui/KC_GUI_SIMPLE_SLIDER.h"

using namespace scrtest;

namespace {

// Counts the option events 0 to 3 it hears.
struct OptionEvents : KEV::gListener {
    OptionEvents()
    {
        // Each callback gets the address of its own counter, so event id n increments counts[n].
        for (int32_t id = 0; id < 4; ++id)
            listen(id, KEV::gCallback<>{&counts[id], [](void* n) { ++*static_cast<int*>(n); }});
    }
    int counts[4] = {0, 0, 0, 0};
};

class OptionsTest : public ScreensTest {
protected:
    OptionsTest()
    {
        // The slider pictures need real sizes so the sliders have a length to map values onto.
        rig.picture("bar.png", 220, 20);
        rig.picture("runner.png", 20, 20);
        plain("Help");
        plain("Credits");
        // Ids: buttons 3 to 6, checkboxes 7 (full screen) and 8 (game cursor), sliders 9 (sound)
        // and 10 (music), label 11.
        options = load<gcWindow_Options>(
            "Options", windowFile("GG_WINDOW_OPTIONS", "Options",
                                  button(3) + button(4) + button(5) + button(6) +
                                      R"(<CHECKBOX ID="7" TEXTURE="button.png"/><CHECKBOX ID="8" TEXTURE="button.png"/>)"
                                      R"(<SIMPLESLIDER ID="9" PROGRESS="bar.png" RUNNER="runner.png"><POSITION>200 100</POSITION></SIMPLESLIDER>)"
                                      R"(<SIMPLESLIDER ID="10" PROGRESS="bar.png" RUNNER="runner.png"><POSITION>200 200</POSITION></SIMPLESLIDER>)" +
                                      label(11)));
        // Removed again in the destructor, so the hub never keeps a pointer to this destroyed
        // member.
        state().eventHub.add(&events);
    }
    ~OptionsTest() override { state().eventHub.remove(&events); }

    float value(int id) { return gcScreens::widgetAs<KEV::KC_GUI_SIMPLE_SLIDER>(options->gui.get(), id)->value; }
    bool isChecked(int id) { return gcScreens::widgetAs<KEV::KC_GUI_CHECKBOX5>(options->gui.get(), id)->isChecked(); }
    void check(int id, bool on) { gcScreens::widgetAs<KEV::KC_GUI_CHECKBOX5>(options->gui.get(), id)->setChecked(on, true); }
    // Sets the slider directly, with no event; the change is applied only when onButton is called
    // with the slider's id.
    void slide(int id, float v) { gcScreens::widgetAs<KEV::KC_GUI_SIMPLE_SLIDER>(options->gui.get(), id)->value = v; }

    gcWindow_Options* options = nullptr;
    OptionEvents events;
};

} // namespace

TEST_F(OptionsTest, ControlsShowThePlayersSettings)
{
    ASSERT_NE(options, nullptr);
    // Before any player exists, the sound slider sits at 0.5, full screen is unchecked and the
    // game cursor checked.
    EXPECT_FLOAT_EQ(value(9), 0.5f);
    EXPECT_FALSE(isChecked(7));
    EXPECT_TRUE(isChecked(8));
    gcPlayer* player = addPlayer();
    player->soundVolume = 0.25f;
    player->musicVolume = 1.0f;
    player->gameCursor = false;
    gcGameData::instance().settings.setBool("fullscreen", true);
    windows().open("Options");
    EXPECT_NEAR(value(9), 0.25f, 0.01f);
    EXPECT_NEAR(value(10), 1.0f, 0.01f);
    EXPECT_FALSE(isChecked(8));
    EXPECT_TRUE(isChecked(7));
    EXPECT_TRUE(visible(options->gui.get(), 7));
}

TEST_F(OptionsTest, ASmallDesktopOffersNoFullScreen)
{
    addPlayer();
    appSettings().desktopWidth = 800;
    appSettings().desktopHeight = 600;
    windows().open("Options");
    // On an 800 x 600 desktop the full-screen checkbox and label 11 are hidden.
    EXPECT_FALSE(visible(options->gui.get(), 7));
    EXPECT_FALSE(visible(options->gui.get(), 11));
}

TEST_F(OptionsTest, ChangesApplyAtOnceAndCancelPutsThemBack)
{
    gcPlayer* player = addPlayer();
    player->soundVolume = 0.2f;
    player->musicVolume = 0.4f;
    player->gameCursor = true;
    windows().open("Options");
    frame();
    struct Step {
        int id;
        int event;
    };
    check(7, true);
    check(8, false);
    slide(9, 0.9f);
    slide(10, 0.1f);
    // Each control posts its own event: 7 posts 2, 8 posts 3, 9 posts 0, 10 posts 1.
    for (const Step& s : {Step{7, 2}, Step{8, 3}, Step{9, 0}, Step{10, 1}}) {
        SCOPED_TRACE(s.id);
        const int before = events.counts[s.event];
        options->onButton(s.id);
        EXPECT_EQ(events.counts[s.event], before + 1);
    }
    EXPECT_TRUE(gcGameData::instance().settings.getBool("fullscreen"));
    EXPECT_FALSE(player->gameCursor);
    EXPECT_FLOAT_EQ(player->soundVolume, 0.9f);
    EXPECT_FLOAT_EQ(player->musicVolume, 0.1f);

    options->onButton(gcWindow_Options::ID_CANCEL);
    EXPECT_FALSE(gcGameData::instance().settings.getBool("fullscreen"));
    EXPECT_TRUE(player->gameCursor);
    EXPECT_FLOAT_EQ(player->soundVolume, 0.2f);
    EXPECT_FLOAT_EQ(player->musicVolume, 0.4f);
    // Each restored setting is applied again.
    EXPECT_EQ((std::vector<int>(events.counts, events.counts + 4)), (std::vector<int>{2, 2, 2, 2}));
    // Cancel saves nothing: no game call at all.
    EXPECT_TRUE(game.calls.empty());
    frame();
    EXPECT_FALSE(shown("Options"));
}

TEST_F(OptionsTest, OtherButtons)
{
    addPlayer();
    windows().open("Options");
    frame();
    // Keep saves through the game, then the window closes on the next frame.
    options->onButton(gcWindow_Options::ID_KEEP);
    EXPECT_EQ(game.calls, std::vector<std::string>{"save"});
    frame();
    EXPECT_FALSE(shown("Options"));
    windows().open("Options");
    frame();
    options->onButton(gcWindow_Options::ID_HELP);
    // Two frames let Options close and Help open.
    frame();
    frame();
    EXPECT_TRUE(shown("Help"));
    EXPECT_FALSE(shown("Options"));
    options->onButton(gcWindow_Options::ID_CREDITS);
    frame();
    ASSERT_TRUE(shown("Credits"));
    // Credits ignores button 2 and closes on button 1, which takes two frames.
    windows().find("Credits")->buttonCallback(2);
    frame();
    EXPECT_TRUE(shown("Credits"));
    windows().find("Credits")->buttonCallback(1);
    frame();
    frame();
    EXPECT_FALSE(shown("Credits"));
}

TEST_F(ScreensTest, HeartsBarWritesAtMostOnceASecond)
{
    auto* bar = load<gcWindow_BarHealth>(
        "Heart", windowFile("GG_WINDOW_HEALTH", "Heart", label(1) + label(2, "full") + button(3)));
    ASSERT_NE(bar, nullptr);
    gcPlayer* player = addPlayer(0, 3);
    windows().open("Heart");
    EXPECT_EQ(text(bar, 1), L"3");
    EXPECT_EQ(text(bar, 2), L"full");
    // With a 600 s period, losing a life starts the heart timer, and the bar still shows 3 after
    // 0.8 s.
    player->health.period = 600;
    player->health.loseLife();
    for (int i = 0; i < 4; ++i)
        frame(0.2f);
    EXPECT_EQ(text(bar, 1), L"3");
    // At 1.1 s the second has passed, so the bar writes 2 and replaces "full".
    frame(0.3f);
    EXPECT_EQ(text(bar, 1), L"2");
    EXPECT_NE(text(bar, 2), L"full");
    // Any button shows the hearts' feedback, which closes itself.
    plain("FeedBack_Heart");
    bar->onButton(3);
    frame();
    frame();
    frame();
    EXPECT_FALSE(shown("FeedBack_Heart"));
}

TEST_F(ScreensTest, MoneyBarFollowsMoneyAndCountsStars)
{
    auto* bar = load<gcWindow_BarMoney>("Tokka", windowFile("GG_WINDOW_TOKKARI", "Tokka", label(1) + label(2)));
    ASSERT_NE(bar, nullptr);
    gcPlayer* player = addPlayer(25);
    windows().open("Tokka");
    EXPECT_EQ(text(bar, 2), L"25");
    EXPECT_EQ(text(bar, 1), L"0");
    player->statistics.setInt("money", 30);
    const KCProperty* money = player->statistics.find("money");
    // A "money_max" change is ignored; only a "money" change rewrites label 2.
    state().eventHub.post<std::string, const KCProperty*>(PLAYER_PROPERTY, "money_max", money);
    EXPECT_EQ(text(bar, 2), L"25");
    state().eventHub.post<std::string, const KCProperty*>(PLAYER_PROPERTY, "money", money);
    EXPECT_EQ(text(bar, 2), L"30");
}

TEST_F(ScreensTest, ExtendedConfirmationFindsItsFontAndKeepsItsLine)
{
    state().fonts.fonts["extra"] = std::make_unique<KCFont>();
    const std::string settings = "<settings>" + param("font_extra_text", "extra") + "</settings>";
    auto* ask = load<gcWindow_ConfirmEx>(
        "Players_Confirm_Del", windowFile("GG_WINDOW_CONFIRM_EX", "Players_Confirm_Del",
                                          label(2, "%s") + button(3) + button(4), settings));
    auto* plainAsk = load<gcWindow_ConfirmEx>(
        "Other", windowFile("GG_WINDOW_CONFIRM_EX", "Other", button(3)));
    ASSERT_NE(ask, nullptr);
    ASSERT_NE(plainAsk, nullptr);
    windows().open("Players_Confirm_Del");
    windows().open("Other");
    // The font comes from the font_extra_text setting; a window without that setting gets none.
    EXPECT_EQ(ask->font, state().fonts.find("extra"));
    EXPECT_EQ(plainAsk->font, nullptr);
    // The "%" in the text is kept as it stands, not read as a format.
    ask->setExtraText(L"100% sure");
    EXPECT_EQ(ask->extraText, L"100% sure");
    // Drawn as it stands (a font without glyphs draws nothing, and nothing fails).
    windows().draw();
    std::vector<std::string> answers;
    ask->yesNoCallback.set(&answers, [](void* a, int32_t v) {
        static_cast<std::vector<std::string>*>(a)->push_back(std::to_string(v));
    });
    // Button 3 answers yes, reported to yesNoCallback as 1.
    ask->onButton(3);
    EXPECT_EQ(answers, std::vector<std::string>{"1"});
}
