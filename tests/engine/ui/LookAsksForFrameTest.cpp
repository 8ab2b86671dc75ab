// Every widget kind the layout reader builds asks for a frame exactly when
// what it draws changes, whatever the pointer, the buttons and the updates
// do to it.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "support/LookSteps.h"
#include "tests/engine/ui/WidgetRig.h"

using namespace KEV;

namespace {

using looktest::Look;
using looktest::move;
using looktest::press;
using looktest::release;
using looktest::tick;

// One widget kind: a name for the trace, its layout text, and the pointer, button and tick steps
// played in order against the same widget.
struct KindCase {
    const char* name;
    const char* xml;
    std::vector<looktest::Step> steps;
};

// Button strips are 100 x 20 (20 x 20 frames), check-box strips 100 x 20;
// each widget stands alone at a place of its own.
const std::vector<KindCase>& kindCases()
{
    // Built once and reused. In the button case the 20 x 20 frame at (100, 100) holds (110, 110)
    // and (112, 111), so entering changes the look and moving within it does not. Some steps name
    // no Look, and their entries state no expectation here.
    static const std::vector<KindCase> cases = {
        {"button", R"(<BUTTON5 ID="1" TEXTURE="button.png"><POSITION>100 100</POSITION></BUTTON5>)",
         {move(50, 50, Look::Stays), move(110, 110, Look::Changes), move(112, 111, Look::Stays),
          tick(0.2f, Look::Stays), press(Look::Changes), release(Look::Changes), move(113, 112, Look::Stays),
          move(50, 50, Look::Changes), move(51, 50, Look::Stays), tick(0.2f, Look::Stays)}},
        {"check box", R"(<CHECKBOX ID="1" TEXTURE="check.png"><POSITION>100 100</POSITION></CHECKBOX>)",
         {move(50, 50, Look::Stays), move(110, 110, Look::Changes), move(112, 111, Look::Stays),
          move(50, 50, Look::Changes), move(110, 110, Look::Changes), press(Look::Changes),
          release(Look::Changes), move(112, 111, Look::Stays), move(50, 50, Look::Changes),
          move(51, 50, Look::Stays), move(110, 110, Look::Changes), press(Look::Changes),
          release(Look::Changes), move(50, 50, Look::Changes), tick(0.2f, Look::Stays)}},
        {"switch", R"(<CHECKBOX_IOS ID="1" TX_PANEL="switch.png" TX_BTN="knob.png"><POSITION>300 300</POSITION></CHECKBOX_IOS>)",
         {move(300, 300, Look::Stays), press(), tick(0.1f), tick(0.1f, Look::Changes),
          tick(0.2f), tick(0.1f, Look::Stays), release(Look::Stays), move(200, 200, Look::Stays)}},
        {"slider", R"(<SLIDER13 ID="1" TEXTURE="slider.png" START="300 400" END="500 400" RADIUS="1" BTN_DISTANCE="0"
                     MIN="0" MAX="20" STEP="2" VALUE="10"><POSITION>400 400</POSITION></SLIDER13>)",
         {move(50, 50, Look::Stays), move(400, 400, Look::Changes), move(401, 400, Look::Stays),
          tick(0.1f, Look::Stays), press(Look::Changes), move(440, 400, Look::Changes),
          move(460, 400, Look::Changes), tick(0.1f), release(), move(50, 50), move(51, 50, Look::Stays)}},
        {"simple slider", R"(<SIMPLESLIDER ID="1" PROGRESS="bar.png" RUNNER="runner.png"><POSITION>400 400</POSITION></SIMPLESLIDER>)",
         {move(50, 50, Look::Stays), move(360, 400, Look::Stays), press(), move(420, 400, Look::Changes),
          move(380, 400, Look::Changes), release(), move(300, 400, Look::Stays)}},
        {"list box", R"(<LISTBOX ID="1" LIST_TEXTURE="sel.png" PANEL_TEXTURE="panel.png" SLIDER12_TEXTURE="sel.png" FONT="font.xml"
                     FONT_TEXTURE="font.png" VISIBLE_COUNT="3"><POSITION>500 500</POSITION>
                     <ITEMS><I>one</I><I>two</I><I>three</I></ITEMS></LISTBOX>)",
         {move(500, 500, Look::Stays), move(505, 505, Look::Stays), press(Look::Changes), release(Look::Stays),
          move(50, 50, Look::Stays)}},
        {"line box", R"(<LINEBOX ID="1" TEXTURE="line.png" FONT="font.xml" FONT_TEXTURE="font.png" TEXT="ab"
                     CARRY_BLINK_TIME="0.25"><POSITION>300 100</POSITION></LINEBOX>)",
         {move(300, 100, Look::Stays), move(302, 101, Look::Stays), tick(0.3f), tick(0.3f), move(50, 50)}},
        {"panel", R"(<PANEL ID="1" TEXTURE="panel.png" MOVABLE="yes"><POSITION>200 600</POSITION></PANEL>)",
         {move(50, 50, Look::Stays), move(200, 600, Look::Stays), move(202, 601, Look::Stays), press(),
          move(210, 610, Look::Changes), release(), move(215, 615, Look::Stays)}},
        {"nine-part panel", R"(<PANEL9 ID="1" TX_1_1="corner.png" TX_1_2="edge.png" TX_1_3="corner.png"
                     TX_2_1="edge.png" TX_2_2="middle.png" TX_2_3="edge.png" TX_3_1="corner.png"
                     TX_3_2="edge.png" TX_3_3="corner.png" MOVABLE="no"><POSITION>600 200</POSITION></PANEL9>)",
         {move(50, 50, Look::Stays), move(600, 200, Look::Stays), press(), release(), move(601, 200, Look::Stays)}},
        {"image", R"(<IMAGE ID="1" TEXTURE="strip.png"><ANIMATION grid="2 1" frames="2" fps="4"/>
                     <POSITION>700 300</POSITION></IMAGE>)",
         {move(700, 300, Look::Stays), tick(0.3f, Look::Stays), press(Look::Stays), release(Look::Stays),
          move(50, 50, Look::Stays)}},
        {"page number", R"(<PAGE_NUMBER ID="1" FILE="dots.png">
                     <BUTTONS>
                       <PREV TEXTURE="button.png" ID="91"><TRANSFORM>-100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></PREV>
                       <NEXT TEXTURE="button.png" ID="92"><TRANSFORM>100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></NEXT>
                     </BUTTONS><POSITION>500 700</POSITION></PAGE_NUMBER>)",
         {move(50, 50, Look::Stays), move(610, 710, Look::Changes), move(611, 710, Look::Stays), press(),
          release(), tick(0.2f), move(50, 50), move(51, 50, Look::Stays)}},
        {"wide label", R"(<WLABEL ID="1" FONT="font.xml" FONT_TEXTURE="font.png" TEXT="abc"><POSITION>100 700</POSITION></WLABEL>)",
         {move(100, 700, Look::Stays), press(Look::Stays), release(Look::Stays), tick(0.2f, Look::Stays)}},
        {"progress bar", R"(<PROGRESS_BAR ID="1" TEXTURE="bar.png"><POSITION>800 600</POSITION></PROGRESS_BAR>)",
         {move(800, 600, Look::Stays), press(Look::Stays), release(Look::Stays), tick(0.2f, Look::Stays)}},
    };
    // Returned by reference to the static, so each call sees the same table.
    return cases;
}

class LookAsksForFrame : public ::testing::Test {
protected:
    // The picture sizes match the strips the table describes; the button strip of 100 x 20 holds
    // five 20 x 20 frames.
    void SetUp() override
    {
        rig.picture("button.png", 100, 20, 0xFFFF0000u);
        rig.picture("check.png", 100, 20, 0xFFFFFF00u);
        rig.picture("switch.png", 60, 20, 0xFF808080u);
        rig.picture("knob.png", 20, 20, 0xFFFFFFFFu);
        rig.picture("slider.png", 130, 30);
        rig.picture("bar.png", 200, 20);
        rig.picture("runner.png", 20, 20);
        rig.picture("sel.png", 100, 20);
        rig.picture("panel.png", 100, 60);
        rig.picture("line.png", 200, 40);
        rig.picture("font.png", 256, 256);
        // Font over lower-case letters with 8 as the size argument; it serves the labels, list
        // items and line-box text in the table.
        rig.file("font.xml", w2test::fontXml(L"abcdefghijklmnopqrstuvwxyz", 8));
        rig.picture("corner.png", 10, 8);
        rig.picture("edge.png", 10, 8);
        rig.picture("middle.png", 10, 8);
        rig.picture("strip.png", 40, 20);
        rig.picture("dots.png", 16, 8);
        // The resources must be mounted before any widget loads its textures.
        rig.mount();
        // A frame time left by another test would otherwise reach the first update; TearDown
        // clears it as well.
        g_frameDt = 0.0f;
    }
    void TearDown() override { g_frameDt = 0.0f; }

    w2test::Rig rig;
};

// Each case is built and torn down alone under its own root, so looks from one kind never mix with
// another's.
TEST_F(LookAsksForFrame, EveryKindAsksExactlyWhenWhatItDrawsChanges)
{
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        // A fresh document per case; the widget is built by the factory from the root element, as
        // a layout reader would.
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        // A bare root with id 0 is the parent; every dispatch goes through it, as it would in a
        // layout tree.
        KC_GUI_OBJECT root(0);
        std::unique_ptr<KC_GUI_OBJECT> widget = createGuiObject(doc.document_element());
        ASSERT_NE(widget, nullptr);
        root.attach(std::move(widget));
        // Textures are acquired for the whole tree before anything is drawn or compared.
        root.acquireTexturesTree();
        rig.age();
        rig.moveTo(0, 0);
        // The pointer is parked at (0, 0) and the move dispatched so that each widget starts
        // unhovered before the steps run.
        root.dispatchPointerMove();
        looktest::Subject subject;
        // Input stage: applies the step's pointer or button change to the rig and sets the frame
        // time to the step's dt, so an update step sees that much time pass.
        subject.input = [&](const looktest::Step& step) {
            looktest::applyInput(rig.input, step);
            g_frameDt = step.dt;
        };
        subject.dispatch = [&](const looktest::Step& step) {
            switch (step.what) {
            case looktest::Step::Move: root.dispatchPointerMove(); break;
            case looktest::Step::Press: root.dispatchPointerPress(); break;
            case looktest::Step::Release: root.dispatchPointerRelease(); break;
            case looktest::Step::Update: root.updateTree(); break;
            }
            // The frame time is zeroed after each dispatch, so a tick's dt is seen by only that
            // step's update.
            g_frameDt = 0.0f;
        };
        // Clears the recorder, draws the whole tree and hands play a summary of just those draws.
        subject.draw = [&] {
            rig.recorder.forget();
            root.drawTree();
            return looktest::lookOf(rig.recorder.draws());
        };
        looktest::play(subject, c.steps);
        // Releases the textures so each case returns its references before the next one acquires
        // them.
        root.releaseTexturesTree();
    }
}

} // namespace
