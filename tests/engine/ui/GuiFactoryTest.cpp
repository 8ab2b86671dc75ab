/*
 * Tests how the GUI factory turns XML layouts into widget trees. loadGuiObjects fills a
 * container's root from a GUI element. createGuiObject builds a single widget through the reader
 * registered for its element name, and an element lacking required attributes yields nothing. The
 * fixture writes a font and solid textures of fixed sizes and mounts the sandbox, so
 * acquireTextures can size widgets from those textures. Other cases cover draw lists, hidden
 * parents while drawing, relocalised label text, adding and removing readers, and auto-sized
 * placement.
 */
#include "LayoutFixture.h"

#include "engine/core/KCLocalization.h"
#include "engine/core/KCResourceManager.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "engine/ui/KC_GUI_CHECKBOX_IOS.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "engine/ui/KC_GUI_PANEL.h"
#include "engine/ui/KC_GUI_WLABEL.h"

using namespace KEV;

namespace {

// One element of each kind plus ones that must be dropped. SPINNER has no reader. PANEL 10 has no
// TEXTURE and takes its child 11 with it. WLABEL 14 has no FONT_TEXTURE and CHECKBOX 15 has no
// TEXTURE. Two BUTTON5 elements share ID 12, and panel 4's GRAB scripts end with an empty one.
const char* const kEveryKind = R"(<GUI>
  <WLABEL ID="1" FONT="font.xml" FONT_TEXTURE="font.png" TEXT="title" HOT_SPOT="4"
          FONT_COLOR="FF102030" LINE_HEIGHT="30"><POSITION>512 40</POSITION></WLABEL>
  <IMAGE ID="2" TEXTURE="strip.png" HOT_SPOT="HS_UL"><ANIMATION grid="2 1" frames="2" fps="4"/></IMAGE>
  <BUTTON5 ID="3" TEXTURE="button.png" ENABLE="false"><POSITION>100 200</POSITION></BUTTON5>
  <PANEL ID="4" TEXTURE="panel.png" MOVABLE="no">
    <SCRIPTS><S EVENT="CLICK">ignored</S><S EVENT="GRAB">first</S><S EVENT="GRAB">dragged</S>
             <S EVENT="GRAB"></S></SCRIPTS>
    <CONTEXT>
      <CHECKBOX ID="5" TEXTURE="check.png"><SIZE>24 12</SIZE></CHECKBOX>
      <SPINNER ID="6"/>
      <CHECKBOX_IOS ID="7" TX_PANEL="switch.png" TX_BTN="knob.png"/>
    </CONTEXT>
  </PANEL>
  <PANEL9 ID="8" TX_1_1="corner.png" TX_1_2="edge.png" TX_1_3="corner.png" TX_2_1="edge.png"
          TX_2_2="middle.png" TX_2_3="edge.png" TX_3_1="corner.png" TX_3_2="edge.png"
          TX_3_3="corner.png" MOVABLE="yes"><SIZE>5 5</SIZE></PANEL9>
  <PAGE_NUMBER ID="9" FILE="dots.png" DRAW_PAGINATION="false">
    <BUTTONS>
      <PREV TEXTURE="button.png" ID="91"><TRANSFORM>-100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></PREV>
      <NEXT TEXTURE="button.png" ID="92"><TRANSFORM>100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></NEXT>
    </BUTTONS>
  </PAGE_NUMBER>
  <PANEL ID="10"><CONTEXT><BUTTON5 ID="11" TEXTURE="button.png"/></CONTEXT></PANEL>
  <BUTTON5 ID="12" TEXTURE="button.png">
    <TRANSFORM>1 2 3 4 5 0 0 0 0.5 2 2 1</TRANSFORM><POSITION>50 60</POSITION></BUTTON5>
  <BUTTON5 ID="12" TEXTURE="button.png" VISIBLE="no">
    <CONTEXT><BUTTON5 ID="13" TEXTURE="button.png"/></CONTEXT></BUTTON5>
  <WLABEL ID="14" FONT="font.xml" TEXT="no texture"/>
  <CHECKBOX ID="15"/>
</GUI>)";

} // namespace

class GuiFactoryTest : public LayoutTest {
protected:
    // The sizes written here drive the sizes checked later; for example, button.png is 100 by 20
    // and each PANEL9 piece is 10 by 8. Mounting the empty path must succeed before any widget can
    // read them.
    void SetUp() override
    {
        LayoutTest::SetUp();
        writeFont();
        writeTexture("strip.png", 64, 32, 0xFF00FF00u);
        writeTexture("button.png", 100, 20, 0xFFFF0000u);
        writeTexture("panel.png", 200, 100, 0xFF0000FFu);
        writeTexture("check.png", 50, 10, 0xFFFFFF00u);
        writeTexture("switch.png", 60, 20, 0xFF808080u);
        writeTexture("knob.png", 20, 20, 0xFFFFFFFFu);
        writeTexture("corner.png", 10, 8, 0xFF000080u);
        writeTexture("edge.png", 10, 8, 0xFF008000u);
        writeTexture("middle.png", 10, 8, 0xFF800000u);
        writeTexture("dots.png", 16, 8, 0xFFFFFFFFu);
        ASSERT_EQ(sandbox.manager().mount(""), KCResourceManager::MOUNT_OK);
    }

    KCGuiContainer container;
};

TEST_F(GuiFactoryTest, LayoutWithEveryKind)
{
    loadGuiObjects(container, parse(kEveryKind));
    KC_GUI_OBJECT& root = *container.root;
    // Elements without their required attributes, and unknown ones, give nothing.
    std::vector<int32_t> ids;
    for (auto& child : root.children)
        ids.push_back(child->id());
    // Survivors keep document order, duplicates included; the children of dropped elements are
    // gone too.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 8, 9, 12, 12}));
    EXPECT_EQ(root.findChild(11), nullptr);
    EXPECT_EQ(root.findChild(6), nullptr);
    EXPECT_EQ(root.findChild(14), nullptr);

    struct KindCase {
        int32_t id;
        int32_t kind;
    };
    // PAGE_NUMBER has no kind of its own and reports GUI_KIND_OBJECT.
    for (KindCase c : {KindCase{1, GUI_KIND_WLABEL}, KindCase{2, GUI_KIND_IMAGE}, KindCase{3, GUI_KIND_BUTTON5},
                       KindCase{4, GUI_KIND_PANEL}, KindCase{5, GUI_KIND_CHECKBOX5},
                       KindCase{7, GUI_KIND_CHECKBOX_IOS}, KindCase{8, GUI_KIND_PANEL9},
                       KindCase{9, GUI_KIND_OBJECT}}) {
        SCOPED_TRACE(c.id);
        KC_GUI_OBJECT* w = root.findChild(c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->kind, c.kind);
    }

    auto* label = static_cast<KC_GUI_WLABEL*>(root.findChild(1));
    EXPECT_EQ(label->text(), L"title");
    // A numeric HOT_SPOT is stored as the alignment value itself, here 4.
    EXPECT_EQ(label->alignment, 4);
    EXPECT_EQ(label->fontColor, 0xFF102030u);
    EXPECT_EQ(label->lineHeight, 30u);
    EXPECT_FLOAT_EQ(label->transform->position[0], 512.0f);

    auto* button = static_cast<KC_GUI_BUTTON5*>(root.findChild(3));
    EXPECT_EQ(button->state, KC_GUI_BUTTON5::DISABLED);
    EXPECT_FALSE(button->enabled);
    EXPECT_FLOAT_EQ(button->transform->position[1], 200.0f);

    auto* panel = static_cast<KC_GUI_PANEL*>(root.findChild(4));
    // MOVABLE="no" clears movable. Of the GRAB scripts the drag callback keeps "dragged": a later
    // script replaces an earlier one, the empty last one does not, and the CLICK script plays no
    // part.
    EXPECT_FALSE(panel->drag.movable);
    ASSERT_NE(panel->drag.dragCallback, nullptr);
    EXPECT_EQ(panel->drag.dragCallback->text, "dragged");
    // Only the two checkboxes remain in the panel, because SPINNER has no reader.
    ASSERT_EQ(panel->children.size(), 2u);
    KC_GUI_OBJECT* box = panel->children[0].get();
    EXPECT_EQ(box->parent, panel);
    // A CONTEXT child is linked both as a tree child and through its transform's parent, so it is
    // placed relative to the panel.
    EXPECT_EQ(box->transform->parent, panel->transform.get());

    EXPECT_TRUE(static_cast<KC_GUI_PANEL9*>(root.findChild(8))->drag.movable);
    auto* pages = static_cast<KCGUI_PageNumber*>(root.findChild(9));
    // DRAW_PAGINATION="false" turns off the dots, and the PREV and NEXT buttons take their ids and
    // transforms from their own elements.
    EXPECT_FALSE(pages->pages->drawDots);
    EXPECT_EQ(pages->pages->previous->id(), 91);
    EXPECT_FLOAT_EQ(pages->pages->next->transform->position[0], 100.0f);

    // Two buttons with the same id: a search finds the first in document order.
    KC_GUI_OBJECT* twelve = root.findChild(12);
    EXPECT_EQ(twelve, root.children[6].get());
    // POSITION overrides the position of TRANSFORM, and the rest of it stays.
    EXPECT_FLOAT_EQ(twelve->transform->position[0], 50.0f);
    EXPECT_FLOAT_EQ(twelve->transform->position[1], 60.0f);
    EXPECT_FLOAT_EQ(twelve->transform->position[2], 0.0f);
    EXPECT_FLOAT_EQ(twelve->transform->hotspot[0], 4.0f);
    EXPECT_FLOAT_EQ(twelve->transform->rotation[2], 0.5f);
    EXPECT_FLOAT_EQ(twelve->transform->scale[0], 2.0f);

    // An invisible parent keeps its CONTEXT children's own flags.
    KC_GUI_OBJECT* hidden = root.children[7].get();
    EXPECT_FALSE(hidden->visible);
    EXPECT_TRUE(hidden->children[0]->visible);

    // Draw lists: depth 0 grouped by key, depth 1 the panel's and the hidden button's children.
    ASSERT_GE(container.depthLists.size(), 2u);
    // Depth 0 holds the eight root widgets; depth 1 holds checkboxes 5 and 7 and button 13.
    EXPECT_EQ(container.depthLists[0].size(), 8u);
    EXPECT_EQ(container.depthLists[1].size(), 3u);
}

TEST_F(GuiFactoryTest, TexturesGiveTheWidgetsTheirSizes)
{
    loadGuiObjects(container, parse(kEveryKind));
    container.acquireTextures();
    KC_GUI_OBJECT& root = *container.root;
    auto* button = static_cast<KC_GUI_BUTTON5*>(root.findChild(3));
    ASSERT_NE(button->quad, nullptr);
    EXPECT_FLOAT_EQ(button->quad->width(), 20.0f);
    // button.png is 100 wide and the quad 20 wide, five frames across, so frame 4 starts at u = 4
    // × 20 / 100 = 0.8.
    EXPECT_FLOAT_EQ(button->quad->vertices[0].u, 0.8f);  // disabled: frame 4
    auto* box = static_cast<KC_GUI_CHECKBOX5*>(root.findChild(5));
    EXPECT_FLOAT_EQ(box->quad->width(), 24.0f);  // SIZE read before the textures
    // The hot spot takes the SIZE height 12, not the 10-pixel texture height.
    EXPECT_FLOAT_EQ(box->hotSpot->height, 12.0f);
    auto* panel = static_cast<KC_GUI_PANEL*>(root.findChild(4));
    EXPECT_FLOAT_EQ(panel->panelWidth, 200.0f);
    auto* frame = static_cast<KC_GUI_PANEL9*>(root.findChild(8));
    // Both corners together are 10 + 10 = 20 wide and 8 + 8 = 16 high, which exceeds SIZE 5 5, so
    // the corners set the size.
    EXPECT_FLOAT_EQ(frame->panelWidth, 20.0f);  // SIZE 5 5 below the corners
    EXPECT_FLOAT_EQ(frame->panelHeight, 16.0f);
    auto* image = static_cast<KC_GUI_IMAGE*>(root.findChild(2));
    // strip.png is 64 wide and grid "2 1" splits it into two frames of 32 pixels.
    EXPECT_FLOAT_EQ(image->width(), 32.0f);
    EXPECT_NE(image->groupKey(), 0);
    auto* label = static_cast<KC_GUI_WLABEL*>(root.findChild(1));
    EXPECT_TRUE(label->created);
    // LINE_HEIGHT 30 reaches the created font.
    EXPECT_EQ(label->font.lineHeight, 30);

    container.releaseTextures();
    // After release each quad points back at the renderer's default texture, and the resource
    // manager then has unused resources to free.
    EXPECT_EQ(button->quad->texture, renderer->defaultTexture());
    EXPECT_EQ(sandbox.manager().releaseUnused() > 0, true);
}

// Only button 3 reaches the renderer: button 1 is hidden, and button 2 is visible itself but sits
// under that hidden parent. Quads are counted as four vertices each across all recorded draws.
TEST_F(GuiFactoryTest, HiddenParentsHideTheirChildrenInTheContainerDraw)
{
    loadGuiObjects(container, parse(R"(<GUI>
      <BUTTON5 ID="1" TEXTURE="button.png" VISIBLE="no">
        <CONTEXT><BUTTON5 ID="2" TEXTURE="button.png"/></CONTEXT></BUTTON5>
      <BUTTON5 ID="3" TEXTURE="button.png"/></GUI>)"));
    container.acquireTextures();
    container.draw();
    renderer->flush();
    size_t quads = 0;
    for (const auto& d : rec->draws)
        quads += d.vertices.size() / 4;
    EXPECT_EQ(quads, 1u);
}

// Each table row pairs a key in its first cell with a value in its second. loadGuiObjectsRecursive
// also walks into the panel's children, and label 3's key has no row, so its text stays as
// written.
TEST_F(GuiFactoryTest, LabelsAreRelocalisedAndUnknownKeysStay)
{
    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_string(
        "<Table><Row><Cell><Data>title</Data></Cell><Cell><Data>\xC3\x9C"
        "bersicht</Data></Cell></Row></Table>"));
    KCLocalization localisation;
    localisation.build(strings.child("Table").child("Row"));
    loadGuiObjects(container, parse(R"(<GUI>
      <WLABEL ID="1" FONT="font.xml" FONT_TEXTURE="font.png" TEXT="title"/>
      <PANEL ID="2" TEXTURE="panel.png"><CONTEXT>
        <WLABEL ID="3" FONT="font.xml" FONT_TEXTURE="font.png" TEXT="missing_key"/>
      </CONTEXT></PANEL></GUI>)"));
    loadGuiObjectsRecursive(*container.root, localisation);
    EXPECT_EQ(static_cast<KC_GUI_WLABEL*>(container.root->findChild(1))->text(),
              std::wstring(L"\u00DCbersicht"));
    EXPECT_EQ(static_cast<KC_GUI_WLABEL*>(container.root->findChild(3))->text(), L"missing_key");
}

TEST_F(GuiFactoryTest, ReadersCanBeAddedForNewKinds)
{
    // Registers a reader for a new element name that builds a plain object and reads shared keys
    // such as POSITION through readGuiObjectCommon.
    registerGuiReader("SPINNER", [](const pugi::xml_node& e) -> std::unique_ptr<KC_GUI_OBJECT> {
        auto w = std::make_unique<KC_GUI_OBJECT>(e.attribute("ID").as_int());
        readGuiObjectCommon(*w, e);
        return w;
    });
    auto w = createGuiObject(parse(R"(<SPINNER ID="6"><POSITION>3 4</POSITION></SPINNER>)"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id(), 6);
    EXPECT_FLOAT_EQ(w->transform->position[1], 4.0f);
    // Registering nullptr removes the reader, after which createGuiObject gives nullptr for that
    // element.
    registerGuiReader("SPINNER", nullptr);
    EXPECT_EQ(createGuiObject(parse("<SPINNER ID=\"6\"/>")), nullptr);
}

TEST_F(GuiFactoryTest, CommonKeysEnableAndShortPairs)
{
    // ENABLE="0" disables only the element it is on. SIZE and POSITION with a single number each
    // leave the width and position at 0.
    auto w = createGuiObject(parse(R"(<PANEL ID="1" TEXTURE="panel.png" ENABLE="0">
        <SIZE>7</SIZE><POSITION>9</POSITION>
        <CONTEXT><PANEL ID="2" TEXTURE="panel.png"/></CONTEXT></PANEL>)"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->enabled);
    EXPECT_TRUE(w->children[0]->enabled);  // created after the ENABLE key
    EXPECT_FLOAT_EQ(w->transform->position[0], 0.0f);
    EXPECT_FLOAT_EQ(static_cast<KC_GUI_PANEL*>(w.get())->panelWidth, 0.0f);
}

TEST_F(GuiFactoryTest, AutoSizePlacesByFractionsOfTheGameArea)
{
    KS_TRANSFORM3_AUTO block;
    // auto_x and auto_y replace the matching LAYOUT coordinate with a fraction of the game area,
    // 0.5 × 1024 = 512 and 0.25 × 768 = 192. The fractions are kept in relX and relY.
    readAutoSize(block, parse(R"(<LAYOUT auto_x="0.5" auto_y="0.25">10 20 0 0 0 0 0 0 0 1 1 1</LAYOUT>)"));
    EXPECT_FLOAT_EQ(block.position[0], 512.0f);
    EXPECT_FLOAT_EQ(block.position[1], 192.0f);
    EXPECT_FLOAT_EQ(block.relX, 0.5f);
    EXPECT_FLOAT_EQ(block.relY, 0.25f);
    KS_TRANSFORM3_AUTO plain;
    // Without auto_x, the x of 10 stays and relX is 0; auto_y 1 gives the full height 768.
    readAutoSize(plain, parse(R"(<LAYOUT auto_y="1">10 20 0 0 0 0 0 0 0 1 1 1</LAYOUT>)"));
    EXPECT_FLOAT_EQ(plain.position[0], 10.0f);
    EXPECT_FLOAT_EQ(plain.position[1], 768.0f);
    EXPECT_FLOAT_EQ(plain.relX, 0.0f);
}
