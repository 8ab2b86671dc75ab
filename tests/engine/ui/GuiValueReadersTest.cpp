/*
 * Checks the readers for widgets that hold values or text. Every element of one layout goes
 * through createGuiObject, and the ones made are attached to a root. The root's textures are then
 * acquired, and the tests read back the fields each reader filled. The last five elements each
 * lack keys that the full element of the same kind above them has, and must produce no widget.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/ui/GuiFactory.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "engine/ui/KC_GUI_PROGRESS_BAR.h"
#include "engine/ui/KC_GUI_SIMPLE_SLIDER.h"
#include "engine/ui/KC_GUI_SLIDER13.h"
#include "tests/engine/ui/WidgetRig.h"

using namespace KEV;

namespace {

// Elements 21 to 25 carry every key checked below. The last five lack, among others, FONT_TEXTURE,
// SLIDER12_TEXTURE, an ID, a TEXTURE and a RUNNER in turn.
const char* const kLayout = R"(<GUI>
  <LINEBOX ID="21" TEXTURE="line.png" FONT="font.xml" FONT_TEXTURE="font.png" MAXLEN="12"
           MAXLENPIX="150" TEXT="né" CARRY_BLINK_TIME="0.25" FONT_COLOR="255 10 20 30"
           ALIGNMENT="CENTER"><INPUT_AREA>1 2 3 4</INPUT_AREA><POSITION>300 100</POSITION></LINEBOX>
  <LISTBOX ID="22" LIST_TEXTURE="sel.png" PANEL_TEXTURE="panel.png" SLIDER12_TEXTURE="s12.png"
           FONT="font.xml" FONT_TEXTURE="font.png" SLIDER_BTN_DIST="2.5" VISIBLE_COUNT="2"
           LEFT_MARGIN="5" UPPER_MARGIN="-3" FONT_COLOR="255 1 2 3" FONT_SELECTED_COLOR="128 4 5 6"
           SLIDER_DISTANCE="10" DRAW_COUNT="4" ROW_TEXTURE="row.png" MAX_ROW="3">
    <ITEMS><I>one</I><I>two</I><I>three</I><I>four</I></ITEMS>
  </LISTBOX>
  <PROGRESS_BAR ID="23" TEXTURE="bar.png"><POSITION>50 60</POSITION></PROGRESS_BAR>
  <SLIDER13 ID="24" TEXTURE="slider.png" START="0 10" END="0 210" RADIUS="1" BTN_DISTANCE="0"
            MIN="0" MAX="20" STEP="2" VALUE="4">
    <SCRIPTS><S EVENT="OTHER">x</S><S EVENT="VALUE_CHANGED">volume</S></SCRIPTS>
  </SLIDER13>
  <SIMPLESLIDER ID="25" PROGRESS="bar.png" RUNNER="runner.png"><POSITION>400 400</POSITION></SIMPLESLIDER>
  <LINEBOX ID="31" TEXTURE="line.png" FONT="font.xml"/>
  <LISTBOX ID="32" LIST_TEXTURE="sel.png" PANEL_TEXTURE="panel.png" FONT="font.xml" FONT_TEXTURE="font.png"/>
  <PROGRESS_BAR TEXTURE="bar.png"/>
  <SLIDER13 ID="34"/>
  <SIMPLESLIDER ID="35" PROGRESS="bar.png"/>
</GUI>)";

class ValueReadersTest : public ::testing::Test {
protected:
    // Textures are acquired only after every widget is attached, so the sizes checked below, such
    // as the line box input width, come from these pictures.
    void SetUp() override
    {
        rig.picture("line.png", 200, 40);
        rig.picture("font.png", 256, 256);
        rig.file("font.xml", w2test::fontXml(L"abcdefghijklmnopqrstuvwxyz?", 8));
        rig.picture("sel.png", 100, 20);
        rig.picture("row.png", 100, 20);
        rig.picture("panel.png", 100, 60);
        rig.picture("bar.png", 200, 20);
        rig.picture("runner.png", 20, 20);
        rig.picture("slider.png", 130, 30);
        rig.mount();
        ASSERT_TRUE(doc.load_string(kLayout));
        // made records one flag per element in document order, including elements that yield
        // nothing.
        for (pugi::xml_node e : doc.document_element().children()) {
            auto w = createGuiObject(e);
            made.push_back(w != nullptr);
            if (w)
                root.attach(std::move(w));
        }
        root.acquireTexturesTree();
    }

    template <class W>
    W& widget(int id)
    {
        auto* w = dynamic_cast<W*>(root.findChild(id));
        EXPECT_NE(w, nullptr) << id;
        return *w;
    }

    w2test::Rig rig;
    pugi::xml_document doc;
    KC_GUI_OBJECT root{0};
    std::vector<bool> made;
};

TEST_F(ValueReadersTest, EveryKindFromTheLayoutAndNoneWithoutItsRequiredKeys)
{
    EXPECT_EQ(made, (std::vector<bool>{true, true, true, true, true, false, false, false, false,
                                       false}));
    // Pairs of widget id and the kind value expected for it.
    const int kinds[][2] = {{21, 4}, {22, 14}, {23, 5}, {24, 11}, {25, 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(root.findChild(k[0])->kind, k[1]) << k[0];
}

TEST_F(ValueReadersTest, LineBoxKeys)
{
    auto& line = widget<KC_GUI_LINEBOX>(21);
    EXPECT_EQ(line.maxChars, 12u);
    EXPECT_EQ(line.maxWidth, 150);
    // TEXT is UTF-8 and is widened, so "né" becomes n followed by U+00E9.
    EXPECT_EQ(line.text, L"n\u00e9");
    EXPECT_FLOAT_EQ(line.blinkInterval, 0.25f);
    // FONT_COLOR lists alpha, red, green and blue in decimal: 255 10 20 30 packs to 0xFF0A141E.
    EXPECT_EQ(line.textColor, 0xFF0A141Eu);
    EXPECT_EQ(line.alignment, KC_GUI_LINEBOX::ALIGN_CENTRE);
    // INPUT_AREA numbers go to the bottom, left, top and right margins in that order.
    EXPECT_FLOAT_EQ(line.marginBottom, 1.0f);
    EXPECT_FLOAT_EQ(line.marginLeft, 2.0f);
    EXPECT_FLOAT_EQ(line.marginTop, 3.0f);
    EXPECT_FLOAT_EQ(line.marginRight, 4.0f);
    // The input width is the 200-pixel line.png minus left 2 and right 4, giving 194.
    EXPECT_FLOAT_EQ(line.inputArea.width, 194.0f);
    EXPECT_FLOAT_EQ(line.transform->position[0], 300.0f);
}

TEST_F(ValueReadersTest, ListBoxKeys)
{
    auto& list = widget<KC_GUI_LISTBOX>(22);
    EXPECT_EQ(list.selectedRowTexture, "sel.png");
    EXPECT_EQ(list.furtherName, "s12.png");
    EXPECT_EQ(list.fontDescription, "font.xml");
    EXPECT_FLOAT_EQ(list.setting, 2.5f);
    // MAX_ROW 3 caps the four listed items at three.
    EXPECT_EQ(list.itemCount(), 3); // MAX_ROW holds for the layout's items
    EXPECT_EQ(list.visibleRows, 2);
    EXPECT_EQ(list.rowHeight, 30);
    EXPECT_EQ(list.rowTexture, "row.png");
    EXPECT_TRUE(list.rowQuad);
    EXPECT_EQ(list.textOffsetX, 5);
    EXPECT_EQ(list.textOffsetY, -3);
    EXPECT_EQ(list.textColor, 0xFF010203u);
    // FONT_SELECTED_COLOR "128 4 5 6" packs with alpha 0x80 first.
    EXPECT_EQ(list.selectedTextColor, 0x80040506u);
}

TEST_F(ValueReadersTest, ProgressAndSliderKeys)
{
    auto& bar = widget<KC_GUI_PROGRESS_BAR>(23);
    EXPECT_FLOAT_EQ(bar.barWidth, 100.0f);
    EXPECT_FLOAT_EQ(bar.transform->position[0], 50.0f);

    auto& slider = widget<KC_GUI_SLIDER13>(24);
    EXPECT_FLOAT_EQ(slider.maximum, 20.0f);
    EXPECT_FLOAT_EQ(slider.step, 2.0f);
    EXPECT_FLOAT_EQ(slider.value, 4.0f);
    // The slider sits at y 110, midway between START y 10 and END y 210.
    EXPECT_FLOAT_EQ(slider.transform->position[1], 110.0f);
    EXPECT_FLOAT_EQ(slider.trackLength(), 190.0f);
    ASSERT_TRUE(slider.onValueChanged);
    // Only the VALUE_CHANGED script becomes onValueChanged, leaving the OTHER script unused, and
    // the callback points back at its own slider.
    EXPECT_EQ(slider.onValueChanged->text, "volume");
    EXPECT_EQ(slider.onValueChanged->widget, &slider);

    auto& simple = widget<KC_GUI_SIMPLE_SLIDER>(25);
    EXPECT_EQ(simple.progressTexture, "bar.png");
    EXPECT_EQ(simple.runnerTexture, "runner.png");
    EXPECT_FLOAT_EQ(simple.trackWidth, 80.0f);
}

} // namespace
