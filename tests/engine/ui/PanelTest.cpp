/*
 * Tests the panel and the nine-part panel, driving pointer events through a root object. Dragging
 * a held panel keeps the grab offset, and the hover test runs before the panel follows the
 * pointer. A release away from the panel keeps it held. A panel that cannot move reports no drag,
 * and a press outside clears hot. The nine-part panel is never smaller than its corners, its
 * pieces surround a stretched centre, and the text room depends on alignment.
 */
#include "GuiFixture.h"

#include "engine/ui/KC_GUI_PANEL.h"

using namespace KEV;

class PanelTest : public GuiTest {
protected:
    // A 100 x 50 panel centred on (200, 200).
    KC_GUI_PANEL* addPanel(KC_GUI_OBJECT& root)
    {
        // The root owns the attached panel; attach returns a plain pointer to it for the test to
        // use.
        auto* p = static_cast<KC_GUI_PANEL*>(
            root.attach(std::make_unique<KC_GUI_PANEL>(3, "panel.png")));
        p->setPosition(200.0f, 200.0f, 0.0f);
        p->acquireTextures();
        // Sized after the textures are acquired: 100 x 50 centred on (200, 200) spans x 150 to 250
        // and y 175 to 225.
        p->setSize(100, 50);
        return p;
    }
};

TEST_F(PanelTest, PressThenClickOverThePanel)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_PANEL* p = addPanel(root);
    EXPECT_EQ(code(moveTo(root, 210, 205)), GUI_ENTERED);
    EXPECT_EQ(code(press(root)), GUI_PRESSED);
    EXPECT_TRUE(p->hot);
    EXPECT_EQ(p->drag.grabX, 10);
    // The grab offset is the pointer minus the position: 210 - 200 and 205 - 200.
    EXPECT_EQ(p->drag.grabY, 5);
    EXPECT_EQ(code(release(root)), GUI_CLICKED);
    EXPECT_FALSE(p->drag.held);
    EXPECT_EQ(code(moveTo(root, 400, 400)), GUI_LEFT);
}

TEST_F(PanelTest, HeldPanelKeepsDraggingAfterAReleaseOutside)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_PANEL* p = addPanel(root);
    moveTo(root, 210, 205);
    press(root);
    // A move too fast for the panel: it follows, so the pointer is over it again.
    EXPECT_EQ(code(moveTo(root, 500, 300)), GUI_DRAGGED);
    // The held panel keeps the grab offset: 500 - 10 = 490 and 300 - 5 = 295.
    EXPECT_FLOAT_EQ(p->transform->position[0], 490.0f);
    EXPECT_FLOAT_EQ(p->transform->position[1], 295.0f);
    // The pointer leaves the panel without a move dispatch, and the button
    // comes up there: no click, still held.
    p->drag.hovered = false;
    // A release while not hovered reports nothing and keeps the drag going.
    EXPECT_EQ(code(release(root)), 0);
    EXPECT_TRUE(p->drag.held);
    // The hover is tested before the panel follows: the first move finds
    // the pointer away, the next one over the panel again (3 replaced by 9).
    EXPECT_EQ(code(moveTo(root, 600, 320)), GUI_DRAGGED);
    EXPECT_FALSE(p->drag.hovered);
    EXPECT_EQ(code(moveTo(root, 600, 320)), GUI_DRAGGED);
    EXPECT_FLOAT_EQ(p->transform->position[0], 590.0f);
    EXPECT_TRUE(p->drag.hovered);
    EXPECT_EQ(code(release(root)), GUI_CLICKED);
    EXPECT_FALSE(p->drag.held);
    // Once released, moves neither report nor move the panel.
    EXPECT_EQ(code(moveTo(root, 610, 320)), 0);
    EXPECT_FLOAT_EQ(p->transform->position[0], 590.0f);
}

TEST_F(PanelTest, ImmovablePanelReportsNoDrag)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_PANEL* p = addPanel(root);
    p->drag.movable = false;
    moveTo(root, 210, 205);
    press(root);
    // Pressed over the panel, but with movable off the move reports nothing and the position
    // stays.
    EXPECT_EQ(code(moveTo(root, 220, 210)), 0);
    EXPECT_FLOAT_EQ(p->transform->position[0], 200.0f);
}

TEST_F(PanelTest, PressOutsideClearsHotAndReportsNothing)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_PANEL* p = addPanel(root);
    // Set by hand so the press outside at (10, 10) has a flag to clear.
    p->hot = true;
    moveTo(root, 10, 10);
    EXPECT_EQ(code(press(root)), 0);
    EXPECT_FALSE(p->hot);
}

TEST_F(PanelTest, DragCallbackRunsOnEveryDrag)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_PANEL* p = addPanel(root);
    int drags = 0;
    p->drag.dragCallback = std::make_unique<KC_GUI_CALLBACK>();
    p->drag.dragCallback->context = &drags;
    // Runs once per drag move: the two moves after the press give 2.
    p->drag.dragCallback->fn = [](void* c, KC_GUI_OBJECT*) { ++*static_cast<int*>(c); };
    moveTo(root, 200, 200);
    press(root);
    moveTo(root, 201, 200);
    moveTo(root, 202, 200);
    EXPECT_EQ(drags, 2);
}

TEST_F(PanelTest, MissingTextureTakesTheDefaultTexturesSize)
{
    KC_GUI_PANEL p(1, "nothing.png");
    p.acquireTextures();
    ASSERT_TRUE(p.created);
    // With nothing.png absent the panel falls back to the default texture and takes its 16-pixel
    // size, with the hot spot at the centre.
    EXPECT_EQ(p.quad->texture, renderer->defaultTexture());
    EXPECT_FLOAT_EQ(p.panelWidth, 16.0f);
    EXPECT_FLOAT_EQ(p.transform->hotspot[0], 8.0f);  // anchored at its centre
}

TEST_F(PanelTest, AlphaRule)
{
    KC_GUI_PANEL p(1, "nothing.png");
    p.acquireTextures();
    struct Case {
        float alpha;
        uint32_t byte;
    };
    // Alpha is clamped to 0..1 before scaling, so 1.2 gives 255 and -1 gives 0.
    for (Case c : {Case{0.5f, 128}, Case{1.2f, 255}, Case{-1.0f, 0}}) {
        p.setAlpha(c.alpha);
        EXPECT_EQ(p.quad->vertices[2].color >> 24, c.byte);
    }
}

// ---- nine-part panel -------------------------------------------------------------------

class Panel9Test : public GuiTest {};

TEST_F(Panel9Test, SizeBelowItsCornersIsLaidOutAtTheMinimum)
{
    // Default textures: every piece 16 x 16, so the minimum is 32 x 32.
    KC_GUI_PANEL9 p(1, {"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    // Kept until the textures give the minimum of 32 (two 16-pixel corners), then raised to it,
    // leaving a centre 32 - 16 - 16 = 0 wide.
    p.setSize(10, 5);  // before the textures: kept, then raised
    p.acquireTextures();
    EXPECT_FLOAT_EQ(p.minWidth, 32.0f);
    EXPECT_FLOAT_EQ(p.panelWidth, 32.0f);
    EXPECT_FLOAT_EQ(p.panelHeight, 32.0f);
    EXPECT_FLOAT_EQ(p.quads[4]->width(), 0.0f);
    p.setSize(20, 100);
    EXPECT_FLOAT_EQ(p.panelWidth, 32.0f);
    EXPECT_FLOAT_EQ(p.panelHeight, 100.0f);
    // Width 20 is raised to 32, and height 100 is kept, leaving a centre of 100 - 16 - 16 = 68.
    EXPECT_FLOAT_EQ(p.quads[4]->height(), 68.0f);
}

TEST_F(Panel9Test, UnsizedPanelTakesItsMinimumAndPiecesSurroundTheCentre)
{
    KC_GUI_PANEL9 p(1, {"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    p.setPosition(300.0f, 200.0f, 0.0f);
    p.acquireTextures();
    EXPECT_FLOAT_EQ(p.panelWidth, 32.0f);
    p.setSize(100, 60);  // centre 68 x 28
    struct Case {
        int piece;
        float left, top;
    };
    // The 100 x 60 frame at (300, 200) spans x 250 to 350 and y 170 to 230. Columns start at 250,
    // 266 and 350 - 16 = 334, and rows at 170, 186 and 230 - 16 = 214.
    for (Case c : {Case{0, 250, 170}, Case{1, 266, 170}, Case{2, 334, 170}, Case{3, 250, 186},
                   Case{4, 266, 186}, Case{5, 334, 186}, Case{6, 250, 214}, Case{8, 334, 214}}) {
        SCOPED_TRACE(c.piece);
        KS_TRANSFORM3_AUTO world = p.quads[static_cast<size_t>(c.piece)]->transform->getAbsolute();
        EXPECT_FLOAT_EQ(world.position[0] - world.hotspot[0], c.left);
        EXPECT_FLOAT_EQ(world.position[1] - world.hotspot[1], c.top);
    }
    // The hot spot covers the drawn frame.
    input.mouse.x = 251;
    input.mouse.y = 171;
    p.dispatchPointerMove();
    EXPECT_TRUE(p.drag.hovered);
    // 249 is one pixel left of the frame's left edge at 250.
    input.mouse.x = 249;
    p.dispatchPointerMove();
    EXPECT_FALSE(p.drag.hovered);
}

TEST_F(Panel9Test, TextRoomIsBetweenTheSidePiecesOnTheTextsSide)
{
    // 16-pixel corners: the plain middle of a 200-wide frame at x 300 runs
    // from 216 to 384.
    KC_GUI_PANEL9 p(1, {"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    p.setPosition(300.0f, 200.0f, 0.0f);
    p.acquireTextures();
    p.setSize(200, 60);
    struct Case {
        float x;
        int alignment;
        int room;
    };
    // The cases follow the column of alignment % 3. Column 0 measures from x to the right edge
    // (384 - 250 = 134) and column 2 from the left edge to x (250 - 216 = 34). Column 1 gives
    // twice the nearer distance (2 * 34 = 68). Outside 216..384 the room is 0.
    for (Case c : {Case{300, 4, 168}, Case{250, 4, 68}, Case{350, 1, 68}, Case{216, 3, 168}, Case{250, 0, 134},
                   Case{384, 5, 168}, Case{250, 8, 34}, Case{210, 4, 0}, Case{390, 3, 0}})
        EXPECT_EQ(p.textRoomAt(c.x, c.alignment), c.room) << c.x << " " << c.alignment;
}

TEST_F(Panel9Test, DrawsNinePiecesAndIsImmovableByDefault)
{
    KC_GUI_PANEL9 p(1, {"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    p.draw();
    renderer->flush();
    // Before the textures are acquired the panel draws nothing.
    EXPECT_TRUE(rec->draws.empty());
    p.acquireTextures();
    p.draw();
    renderer->flush();
    size_t quads = 0;
    for (const auto& d : rec->draws)
        quads += d.vertices.size() / 4;
    EXPECT_EQ(quads, 9u);
    // The nine-part panel stays put unless its layout says otherwise.
    EXPECT_FALSE(p.drag.movable);
}
