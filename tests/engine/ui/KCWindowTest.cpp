/*
 * Checks how a KCWindow reads its XML file and how it runs its open and close effects, using the
 * WindowTest fixture. The fixture loads windows into its manager, steps frames of 0.25 s by
 * default and logs hooks and events. The tests cover root attributes, child elements (GUI,
 * background, bots, sounds and settings), where the effects place the window, and the
 * frame-by-frame course of an open and a close. They also cover repeated or crossing hides, the
 * once-a-second tick, the order of a click's callbacks, scripted animations, deferred unloading
 * and the quads the renderer draws. The screen centre works out at 512 x 384, so relative 0.5 maps
 * to those pixels.
 */
#include "WindowRig.h"

#include <cmath>

#include "engine/core/G_SPRITE.h"
#include "engine/ui/KC_GUI_BUTTON5.h"

using namespace wintest;
using KEV::KS_TRANSFORM3_AUTO;

namespace {

// Expected results of loading one root attribute string: effect types, position mode, times, modal
// flag and layer.
struct AttributeCase {
    const char* name;
    std::string attributes;
    int32_t openType, closeType, mode;
    float showTime, hideTime;
    bool modal;
    uint32_t layer;
};

// A transform block given both as a screen fraction and in pixels. Each pair agrees through the
// screen size, e.g. relY -0.5 is y -384 and relY 1.5 is y 1152.
struct Place {
    float relX, relY, x, y;
};

// Checks both the fraction and the pixel position. The trace names which block (rest, open start,
// close end or window) was off.
void expectPlace(const KS_TRANSFORM3_AUTO& block, const Place& p, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_FLOAT_EQ(block.relX, p.relX);
    EXPECT_FLOAT_EQ(block.relY, p.relY);
    EXPECT_FLOAT_EQ(block.position[0], p.x);
    EXPECT_FLOAT_EQ(block.position[1], p.y);
}

} // namespace

TEST_F(WindowTest, RootAttributes)
{
    // The cases cover several rules. A show time alone sets both times, but _timeHide overrides
    // the hide time. SH_MOMENTAL on both sides leaves the 0.5 s defaults even when times are
    // given. Unmatched type texts, including a lowercase one and an empty one, read as 6, and an
    // unmatched position mode reads as 2. _layer beats layer. Modal takes "Yes" or "1" but not
    // "on". A time that is not a number reads as 0 for both times.
    const std::vector<AttributeCase> cases = {
        {"defaults", "", 3, 3, 0, 0.5f, 0.5f, false, 0},
        {"show time sets both", R"(_typeOpen="SH_FADE" _timeShow="2")", 1, 3, 0, 2.0f, 2.0f, false, 0},
        {"hide time wins", R"(_timeHide="1.5" _timeShow="2")", 3, 3, 0, 2.0f, 1.5f, false, 0},
        {"momental ignores the times", R"(_typeOpen="SH_MOMENTAL" _typeClose="SH_MOMENTAL" _timeShow="2" _timeHide="3")",
         0, 0, 0, 0.5f, 0.5f, false, 0},
        {"unknown texts", R"(_typeOpen="sh_fade" _typeClose="" _typePos="POS_SOMEWHERE")", 6, 6, 2, 0.5f, 0.5f,
         false, 0},
        {"pixels", R"(_typePos="POS_IN_PIX" _typeClose="SH_MOVE_LEFT")", 3, 4, 1, 0.5f, 0.5f, false, 0},
        {"_layer wins", R"(_layer="7" layer="3")", 3, 3, 0, 0.5f, 0.5f, false, 7},
        {"layer alone", R"(layer="3")", 3, 3, 0, 0.5f, 0.5f, false, 3},
        {"modal Yes", R"(_modal="Yes")", 3, 3, 0, 0.5f, 0.5f, true, 0},
        {"modal 1", R"(_modal="1")", 3, 3, 0, 0.5f, 0.5f, true, 0},
        {"modal on", R"(_modal="on")", 3, 3, 0, 0.5f, 0.5f, false, 0},
        {"not a number", R"(_timeShow="soon" _typeOpen="SH_MOVE_UP")", 2, 3, 0, 0.0f, 0.0f, false, 0},
    };
    int n = 0;
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own name, so every load adds a separate window to the same manager.
        const std::string name = "A" + std::to_string(n++);
        LogWindow* w = load(name, windowFile(name, c.attributes));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->name, name);
        EXPECT_EQ(w->openType, c.openType);
        EXPECT_EQ(w->closeType, c.closeType);
        EXPECT_EQ(w->positionMode, c.mode);
        EXPECT_FLOAT_EQ(w->showTime, c.showTime);
        EXPECT_FLOAT_EQ(w->hideTime, c.hideTime);
        EXPECT_EQ(w->modal, c.modal);
        EXPECT_EQ(w->layer, c.layer);
        // Loading links the window back to the manager that loaded it.
        EXPECT_EQ(w->manager, &manager);
    }
}

TEST_F(WindowTest, ChildrenOfTheFile)
{
    rig.picture("bg.png", 64, 32);
    // The sounds list holds id 3 twice, an item without an id and an item without a sound, to test
    // how duplicates and gaps are read.
    LogWindow* w = load("Full", windowFile("Full", "",
                                           R"(<GUI><BUTTON5 ID="3" TEXTURE="button.png"/>
                                                   <BUTTON5 ID="4" TEXTURE="button.png"/></GUI>
                                              <background START_COLOR="0 10 20 30" END_COLOR="255 10 20 30"
                                                          SIZE="200 100">bg.png</background>
                                              <bots><a><p key="type" value="move"/><p key="gui" value="3"/></a>
                                                    <b><p key="type" value="hide"/><p key="gui" value="3|4"/></b></bots>
                                              <sounds><item id="3" sound="first"/><item id="3" sound="click"/>
                                                      <item sound="none"/><item id="5"/></sounds>
                                              <SETTINGS/>)"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gui->root->children.size(), 2u);
    ASSERT_NE(w->background, nullptr);
    // The four colour numbers pack first-to-last into the high-to-low bytes, so "255 10 20 30"
    // gives 0xFF0A141E.
    EXPECT_EQ(w->startColor, 0x000A141Eu);
    EXPECT_EQ(w->endColor, 0xFF0A141Eu);
    EXPECT_FLOAT_EQ(w->background->width, 200.0f);
    // Before any open, the background vertices carry the start colour.
    EXPECT_EQ(w->background->vertices[0].color, w->startColor);
    // The background is centred on the screen, not on the window.
    EXPECT_FLOAT_EQ(w->background->transform->position[0], 512.0f);
    EXPECT_FLOAT_EQ(w->background->transform->position[1], 384.0f);
    // Bots are only stored as property maps at load. A gui list such as "3|4" is kept as the raw
    // string.
    ASSERT_EQ(w->botDescriptions.size(), 2u);
    EXPECT_EQ(w->botDescriptions[1].getString("gui"), "3|4");
    // For duplicate ids the later item wins ("click" over "first"), an item without an id counts
    // as id 0, and an id that has no sound or no item at all gives an empty string.
    EXPECT_EQ(w->soundOf(3), "click");
    EXPECT_EQ(w->soundOf(0), "none");
    EXPECT_EQ(w->soundOf(5), "");
    EXPECT_EQ(w->soundOf(9), "");
    // "settings" is preferred over "SETTINGS"; neither means no call.
    load("Both", windowFile("Both", "", "<SETTINGS/><settings/>"));
    load("None", windowFile("None", ""));
    // Only Full and Both report a settings call, and each names the element it chose. None has no
    // settings element and logs nothing.
    EXPECT_EQ(logged([](const std::string& e) { return e.find("settings") != std::string::npos; }),
              (std::vector<std::string>{"Full:settings:SETTINGS", "Both:settings:settings"}));
}

TEST_F(WindowTest, LayoutOfTheEffects)
{
    struct Case {
        const char* name;
        std::string attributes;
        Place rest, open, close;
    };
    // The default mode is the screen middle, opening from one screen above (relY -0.5) and closing
    // to one below (relY 1.5). SH_MOVE_UP opens from below, and SH_MOVE_LEFT closes half a screen
    // to the left (0.25 becomes -0.25). In pixels, 256 192 is 0.25 0.25; SH_MOVE_RIGHT starts the
    // open to the left (-0.25) and ends the close to the right (0.75). The middle mode ignores
    // _position, and fade or instant effects keep all three blocks at rest.
    const std::vector<Case> cases = {
        {"middle, down and down", "", {0.5f, 0.5f, 512, 384}, {0.5f, -0.5f, 512, -384}, {0.5f, 1.5f, 512, 1152}},
        {"relative, up and left",
         R"(_typePos="POS_REL" _position="0.25 0.5" _typeOpen="SH_MOVE_UP" _typeClose="SH_MOVE_LEFT")",
         {0.25f, 0.5f, 256, 384}, {0.25f, 1.5f, 256, 1152}, {-0.25f, 0.5f, -256, 384}},
        {"pixels, right and right",
         R"(_typePos="POS_IN_PIX" _position="256 192" _typeOpen="SH_MOVE_RIGHT" _typeClose="SH_MOVE_RIGHT")",
         {0.25f, 0.25f, 256, 192}, {-0.25f, 0.25f, -256, 192}, {0.75f, 0.25f, 768, 192}},
        {"middle ignores a position, fade and instant",
         R"(_position="10 10" _typeOpen="SH_FADE" _typeClose="SH_MOMENTAL")",
         {0.5f, 0.5f, 512, 384}, {0.5f, 0.5f, 512, 384}, {0.5f, 0.5f, 512, 384}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "L" + std::to_string(n++);
        LogWindow* w = load(name, windowFile(name, c.attributes));
        ASSERT_NE(w, nullptr);
        expectPlace(w->rest, c.rest, "rest");
        expectPlace(w->openStart, c.open, "open start");
        expectPlace(w->closeEnd, c.close, "close end");
        // Right after load, the window transform already stands at the open start.
        expectPlace(*w->windowTransform, c.open, "window");
    }
}

// Each effect runs frame by frame (0.25 s) to its end; the window stands at
// its rest when open, input waits until the open has ended, and the close
// ends with the window off the stack and back at its open start.
TEST_F(WindowTest, OpenAndCloseEffectsFrameByFrame)
{
    struct Case {
        const char* name;
        std::string attributes;
        // These lag one frame behind the effect's clock. The first frame still shows the start
        // value, and the rest value arrives on the frame after the effect ends.
        std::vector<float> ys;      // window y after each frame of the open
        std::vector<float> alphas;  // root alpha after each frame of the open
        int framesToClose;
    };
    // With the 1 s delay, the instant open keeps y at -1000 for three frames and shows the window
    // at rest on the fourth (1 s of frame time). The 1 s move down covers 768 px at 192 per frame,
    // and the fade adds 0.25 alpha per frame. SH_STAY uses the 0.5 s default, so two frames.
    const std::vector<Case> cases = {
        {"instant after a delay of 1 s", R"(_typeOpen="SH_MOMENTAL" _typeClose="SH_MOMENTAL" _delayShow="1")",
         {-1000, -1000, -1000, 384}, {1, 1, 1, 1}, 1},
        {"move down over 1 s", R"(_timeShow="1")", {-384, -192, 0, 192}, {1, 1, 1, 1}, 4},
        {"fade over 1 s", R"(_typeOpen="SH_FADE" _typeClose="SH_FADE" _timeShow="1")", {384, 384, 384, 384},
         {0.0f, 0.25f, 0.5f, 0.75f}, 4},
        {"still over 0.5 s", R"(_typeOpen="SH_STAY" _typeClose="SH_STAY")", {384, 384}, {1, 1}, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const std::string name = "E" + std::to_string(n++);
        LogWindow* w = load(name, windowFile(name, c.attributes));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(manager.open(name), w);
        EXPECT_TRUE(w->effectRunning);
        for (size_t i = 0; i < c.ys.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            EXPECT_TRUE(w->effectRunning);
            // Each press while the open runs is taken by the window and reaches no widget.
            EXPECT_TRUE(down()) << "a press during the open is swallowed";
            frame();
            EXPECT_FLOAT_EQ(w->windowTransform->position[1], c.ys[i]);
            EXPECT_NEAR(w->gui->root->alpha, c.alphas[i], 1e-5f);
        }
        EXPECT_FALSE(w->effectRunning);
        // The shown hook runs exactly once per open.
        EXPECT_EQ(logged([&](const std::string& e) { return e == name + ":onShown"; }).size(), 1u);
        frame();
        EXPECT_FLOAT_EQ(w->windowTransform->position[1], 384.0f);
        EXPECT_FLOAT_EQ(w->gui->root->alpha, 1.0f);

        w->hide();
        // For framesToClose - 1 frames after the hide, the window stays on the stack and shown.
        // The next frame removes it.
        for (int i = 1; i < c.framesToClose; ++i)
            frame();
        EXPECT_EQ(names(), std::vector<std::string>{name});
        EXPECT_TRUE(w->shown);
        frame();
        EXPECT_TRUE(names().empty());
        EXPECT_TRUE(w->closed);
        EXPECT_FALSE(w->shown);
        // After the close the window returns to its open start, and a faded root gets alpha 1
        // back, so the next open starts from the same state.
        EXPECT_FLOAT_EQ(w->windowTransform->position[1], w->openStart.position[1]);
        EXPECT_FLOAT_EQ(w->gui->root->alpha, 1.0f) << "a faded-out tree is opaque for the next open";
        EXPECT_EQ(events(), (std::vector<std::string>{"open." + name, "close." + name}));
    }
}

TEST_F(WindowTest, BackgroundFadesWithTheEffects)
{
    rig.picture("bg.png", 8, 8);
    LogWindow* w = load("Bg", windowFile("Bg", R"(_typeOpen="SH_FADE" _typeClose="SH_FADE" _timeShow="1")",
                                         R"(<background START_COLOR="0 0 0 0" END_COLOR="200 0 0 0">bg.png</background>)"));
    manager.open("Bg");
    // The background fades from the start colour (alpha 0) to the end colour (alpha 200 = 0xC8)
    // along with a fade open.
    EXPECT_EQ(w->background->vertices[0].color, 0x00000000u);
    settle(6);
    EXPECT_EQ(w->background->vertices[0].color, 0xC8000000u);
    // The close starts from the end colour and fades toward the start.
    w->hide();
    EXPECT_EQ(w->background->vertices[0].color, 0xC8000000u);
    settle(3);
    // Halfway through the 1 s fade out, the alpha byte lies strictly between the end and start
    // values.
    const uint32_t alpha = w->background->vertices[0].color >> 24;
    EXPECT_LT(alpha, 200u);
    EXPECT_GT(alpha, 0u);
}

TEST_F(WindowTest, ShowWhileClosingHasNoEffectAndTheWindowIsRemoved)
{
    LogWindow* w = load("C", windowFile("C", R"(_timeShow="1")"));
    manager.open("C");
    settle(6);
    w->hide();
    frame();
    // While the window is closing, open returns the same window and starts nothing new. Neither
    // show nor a second hide restarts an effect, so the close runs out and onShow and onHide are
    // each logged once.
    EXPECT_EQ(manager.open("C"), w);
    w->show();
    w->hide();  // a second hide while closing is ignored
    settle(4);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(logged([](const std::string& e) { return e == "C:onHide" || e == "C:onShow"; }),
              (std::vector<std::string>{"C:onShow", "C:onHide"}));
}

// Two hides in one frame (a button's own and the game's, say) close the
// window once: its hide and hidden hooks run once each.
TEST_F(WindowTest, TwoHidesInOneFrameCloseTheWindowOnce)
{
    int n = 0;
    // The cases are a fade close, an instant close and the default close.
    for (const char* effects : {R"(_typeClose="SH_FADE")", R"(_typeClose="SH_MOMENTAL")", ""}) {
        SCOPED_TRACE(effects);
        const std::string name = "D" + std::to_string(n++);
        LogWindow* w = load(name, windowFile(name, effects));
        ASSERT_NE(w, nullptr);
        manager.open(name);
        settle(6);
        log.clear();
        w->hide();
        w->hide();
        settle(6);
        EXPECT_TRUE(names().empty());
        EXPECT_EQ(logged([&](const std::string& e) { return e == name + ":onHide" || e == name + ":onHidden"; }),
                  (std::vector<std::string>{name + ":onHide", name + ":onHidden"}));
    }
}

TEST_F(WindowTest, HideDuringTheOpenKeepsInputRefusedUntilTheCloseEnds)
{
    // The hide time of 2 s outlasts the 1 s open, so the two effects overlap.
    LogWindow* w = load("H", windowFile("H", R"(_typeOpen="SH_FADE" _typeClose="SH_FADE" _timeShow="1" _timeHide="2")"));
    manager.open("H");
    frame();
    w->hide();
    // After 1 s the open has finished and fired onShown, but effectRunning stays true while the
    // close goes on. A press is taken and the release is not.
    settle(4);  // the open has ended beside the close
    EXPECT_EQ(logged([](const std::string& e) { return e == "H:onShown"; }).size(), 1u);
    EXPECT_TRUE(w->effectRunning);
    EXPECT_TRUE(down());
    EXPECT_FALSE(up());
    // Four more frames bring the total to 2 s, which ends the close and removes the window.
    settle(4);
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(w->effectRunning);
}

TEST_F(WindowTest, TickEverySecondOfFrameTime)
{
    plain("T");
    manager.open("T");
    std::vector<int> ticks;
    for (int i = 1; i <= 6; ++i) {
        log.clear();
        // With 0.4 s frames, the tick arrives at frames 3 and 6, that is after 1.2 s and 2.4 s of
        // frame time.
        frame(0.4f);
        if (!logged([](const std::string& e) { return e == "T:onTick"; }).empty())
            ticks.push_back(i);
    }
    EXPECT_EQ(ticks, (std::vector<int>{3, 6}));
}

TEST_F(WindowTest, ClickReachesSoundHookButtonAndCallbackInOrder)
{
    // The click sound callback is called for every button press, with an empty string when the
    // sounds list has no entry for that id, as for button 8.
    manager.setClickSoundCallback(this, [](void* self, const std::string& sound) {
        static_cast<WindowTest*>(self)->log.push_back("sound:" + sound);
    });
    LogWindow* w = load("Options", windowFile("Options", R"(_typeOpen="SH_MOMENTAL" _typePos="POS_IN_PIX")",
                                              R"(<GUI><BUTTON5 ID="7" TEXTURE="button.png"/>
                                                      <BUTTON5 ID="8" TEXTURE="button.png"><POSITION>50 0</POSITION></BUTTON5></GUI>
                                                 <sounds><item id="7" sound="click"/></sounds>)"));
    w->buttonCallback.set(this, [](void* self, int32_t id) {
        static_cast<WindowTest*>(self)->log.push_back("callback" + std::to_string(id));
    });
    manager.open("Options");
    frame();
    log.clear();
    click(10, 10);
    click(60, 10);
    // For each click the order is: sound callback, the window's button hook, the buttonCallback,
    // then the manager's click event.
    EXPECT_EQ(log, (std::vector<std::string>{"sound:click", "Options:button7", "callback7", "click.Options.7",
                                             "sound:", "Options:button8", "callback8", "click.Options.8"}));
}

TEST_F(WindowTest, ScriptedAnimationsStartAtEachShow)
{
    // Only two of the four descriptions become bots. Description c names gui 42, which the window
    // lacks, and d has the type "spin". The hide description keeps id 4 from "4|99|x" and makes
    // one bot.
    LogWindow* w = load("S", windowFile("S", R"(_typeOpen="SH_MOMENTAL" _typeClose="SH_MOMENTAL")",
                                        R"(<GUI><BUTTON5 ID="3" TEXTURE="button.png"/><BUTTON5 ID="4" TEXTURE="button.png"/></GUI>
                                           <bots><a><p key="type" value="move"/><p key="gui" value="3"/><p key="time" value="0.5"/>
                                                    <p key="position_begin" value="0 0 0"/><p key="position_end" value="100 50 0"/></a>
                                                 <b><p key="type" value="hide"/><p key="gui" value="4|99|x"/></b>
                                                 <c><p key="type" value="move"/><p key="gui" value="42"/></c>
                                                 <d><p key="type" value="spin"/><p key="gui" value="3"/></d></bots>)"));
    ASSERT_NE(w, nullptr);
    KEV::KC_GUI_OBJECT* three = w->gui->root->findChild(3);
    KEV::KC_GUI_OBJECT* four = w->gui->root->findChild(4);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        manager.open("S");
        // The bots are rebuilt at each open, so the count is 2 in both rounds rather than growing.
        EXPECT_EQ(w->scriptedBots.size(), 2u);
        settle(4);
        // The 0.5 s move ends at position_end within the four frames.
        EXPECT_FLOAT_EQ(three->transform->position[0], 100.0f);
        EXPECT_FLOAT_EQ(three->transform->position[1], 50.0f);
        EXPECT_FALSE(four->visible);
        // The hidden button is made visible again, so the second round shows that the hide bot has
        // really run again.
        four->setVisible(true);
        w->hide();
        settle(2);
    }
}

TEST_F(WindowTest, UnloadDuringAnEffectWaitsForTheCloseToEnd)
{
    LogWindow* w = plain("U", R"(_typeClose="SH_FADE")");
    manager.open("U");
    frame();
    EXPECT_TRUE(w->loaded);
    EXPECT_EQ(rig.refs("button.png"), 1);
    w->hide();
    // Unloading while the close runs is deferred. Unload returns the window at once, but the
    // textures stay loaded with unloadPending set until the close has ended.
    EXPECT_EQ(manager.unload("U"), w);
    EXPECT_TRUE(w->loaded);
    EXPECT_TRUE(w->unloadPending);
    settle(4);
    EXPECT_FALSE(w->loaded);
    EXPECT_FALSE(w->unloadPending);
    // After the deferred unload, the button texture holds no reference, and opening the window
    // again loads it back.
    EXPECT_LT(rig.refs("button.png"), 1);
    EXPECT_EQ(manager.unload("nobody"), nullptr);
    // Opened again, the textures come back.
    manager.open("U");
    EXPECT_TRUE(w->loaded);
    EXPECT_EQ(rig.refs("button.png"), 1);
}

// One window drawn through the recording renderer: the background centred on
// the screen, the button placed by the window's transform, which the open
// moves down.
TEST_F(WindowTest, DrawnThroughTheRenderer)
{
    rig.picture("bg.png", 8, 8, 0xFF00FF00u);
    load("Drawn", windowFile("Drawn", R"(_typePos="POS_IN_PIX" _position="300 200" _timeShow="1")",
                             R"(<GUI><BUTTON5 ID="3" TEXTURE="button.png"><POSITION>10 20</POSITION></BUTTON5></GUI>
                                <background SIZE="200 100">bg.png</background>)"));
    manager.open("Drawn");
    settle(6);
    rig.recorder.forget();
    manager.draw();
    std::vector<w2test::DrawnQuad> quads = w2test::drawnQuads(rig.recorder);
    ASSERT_EQ(quads.size(), 2u);
    // The 200 x 100 background is centred on 512 x 384, so its top left corner is at 412, 334.
    EXPECT_FLOAT_EQ(quads[0].left(), 412.0f);
    EXPECT_FLOAT_EQ(quads[0].top(), 334.0f);
    EXPECT_FLOAT_EQ(quads[0].width(), 200.0f);
    EXPECT_FLOAT_EQ(quads[0].height(), 100.0f);
    // The button's 10 20 is added to the window's pixel position 300 200, giving 310, 220.
    EXPECT_FLOAT_EQ(quads[1].left(), 310.0f);
    EXPECT_FLOAT_EQ(quads[1].top(), 220.0f);
    EXPECT_FLOAT_EQ(quads[1].width(), 20.0f);
    EXPECT_NE(quads[0].texture, quads[1].texture);

    // Half-way through the close the button is half-way down to 3 x 200.
    manager.findShown("Drawn")->hide();
    frame();
    frame();
    frame();
    rig.recorder.forget();
    manager.draw();
    quads = w2test::drawnQuads(rig.recorder);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].top(), 200.0f + 0.5f * 400.0f + 20.0f);
}
