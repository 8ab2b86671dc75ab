/*
 * Tests three layout widgets built against real PNG textures and a bitmap font written into a
 * throw-away resources folder. The page-number widget's previous and next buttons turn pages
 * within the count and disable themselves at the ends. Its dots are laid out around its position,
 * and DRAW_PAGINATION can hide them. The image shares its transform with its animation and is
 * grouped by texture. The wide label draws a quad per glyph only after its textures are acquired,
 * and it folds alpha into its colour byte.
 */
#include "LayoutFixture.h"

#include "engine/core/KCResourceManager.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "engine/ui/KC_GUI_WLABEL.h"

using namespace KEV;

namespace {

// Previous and next buttons sit 100 to the left and right of the widget at (500, 600); the click
// helper aims at x 410 and 610 to hit them.
const char* const kPages = R"(<PAGE_NUMBER ID="9" FILE="dots.png">
    <BUTTONS>
      <PREV TEXTURE="button.png" ID="91"><TRANSFORM>-100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></PREV>
      <NEXT TEXTURE="button.png" ID="92"><TRANSFORM>100 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM></NEXT>
    </BUTTONS><POSITION>500 600</POSITION></PAGE_NUMBER>)";

} // namespace

class PageNumberTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        writeTexture("button.png", 100, 20, 0xFFFF0000u);
        writeTexture("dots.png", 16, 8, 0xFFFFFFFFu);
        // Mounting must succeed before the factory runs, since building and acquiring load from
        // the sandbox.
        ASSERT_EQ(sandbox.manager().mount(""), KCResourceManager::MOUNT_OK);
        widget = createGuiObject(parse(kPages));
        ASSERT_NE(widget, nullptr);
        // The factory returns the base type; a PAGE_NUMBER element yields this class.
        pages = static_cast<KCGUI_PageNumber*>(widget.get());
        pages->acquireTextures();
    }

    // A click on the previous (-1) or next (+1) button.
    KC_GUI_EVENT* click(int which)
    {
        // x 410 for previous and 610 for next. The result is the release's event, which carries
        // GUI_CLICKED only when the button accepted the click.
        const int x = which < 0 ? 410 : 610;
        moveTo(*pages, x, 610);
        press(*pages);
        return release(*pages);
    }

    std::unique_ptr<KC_GUI_OBJECT> widget;
    KCGUI_PageNumber* pages = nullptr;
};

TEST_F(PageNumberTest, ButtonsTurnThePagesWithinTheCount)
{
    int changes = 0;
    pages->pages->context = &changes;
    // Every accepted page turn calls this, raising changes through the context.
    pages->pages->pageChanged = [](void* c) { ++*static_cast<int*>(c); };
    pages->pages->pageCount = 3;
    // Button states follow the current page and count: page 0 of 3 disables previous and leaves
    // next enabled.
    pages->updateButtons();
    EXPECT_EQ(pages->pages->previous->state, KC_GUI_BUTTON5::DISABLED);
    EXPECT_EQ(pages->pages->next->state, KC_GUI_BUTTON5::NORMAL);

    EXPECT_EQ(code(click(+1)), GUI_CLICKED);
    EXPECT_EQ(pages->pages->currentPage, 1);
    EXPECT_EQ(code(click(+1)), GUI_CLICKED);
    EXPECT_EQ(pages->pages->currentPage, 2);
    EXPECT_EQ(pages->pages->next->state, KC_GUI_BUTTON5::DISABLED);
    // The disabled frame is the fifth 20-pixel frame of the 100-pixel strip, starting at u = 80 /
    // 100.
    EXPECT_EQ(pages->pages->next->quad->vertices[0].u, 0.8f);
    EXPECT_EQ(code(click(+1)), 0);  // disabled
    EXPECT_EQ(code(click(-1)), GUI_CLICKED);
    EXPECT_EQ(pages->pages->currentPage, 1);
    // Two turns forward and one back; the disabled click added nothing.
    EXPECT_EQ(changes, 3);
}

TEST_F(PageNumberTest, NoPagesLeavesTheNextButtonEnabledAndThePageAtZero)
{
    pages->updateButtons();
    EXPECT_EQ(pages->pages->next->state, KC_GUI_BUTTON5::NORMAL);
    // With the default count the click is still accepted, but the page does not move off 0.
    EXPECT_EQ(code(click(+1)), GUI_CLICKED);
    EXPECT_EQ(pages->pages->currentPage, 0);
}

TEST_F(PageNumberTest, DotsAreDrawnFromTheFirstAtHalfTheCountLeft)
{
    struct Case {
        int count, current;
        std::vector<float> xs;
    };
    // Dots are 8 apart and start half the count of dots to the left of x 500 (the half rounded
    // down). Both 5 and 4 dots start at 500 - 2 * 8 = 484, and one or no page draws no dots.
    for (const Case& c : {Case{5, 2, {484, 492, 500, 508, 516}}, Case{4, 0, {484, 492, 500, 508}},
                          Case{1, 0, {}}, Case{0, 0, {}}}) {
        SCOPED_TRACE(c.count);
        pages->pages->indicator.pageCount = c.count;
        pages->pages->indicator.currentPage = c.current;
        rec->forgetDraws();
        pages->pages->indicator.draw();
        // Draws are batched, so the recorder sees them only after the flush.
        renderer->flush();
        std::vector<float> xs;
        std::vector<float> us;
        for (const auto& d : rec->draws) {
            for (size_t q = 0; q < d.vertices.size(); q += 4) {
                // The batch holds the vertices through the world matrix.
                float x = d.vertices[q].x, y = d.vertices[q].y, z = d.vertices[q].z;
                (void)y;
                (void)z;
                xs.push_back(x + 4.0f);  // the dot is anchored at its centre
                // One frame of the two-dot texture wide, not the whole texture.
                EXPECT_EQ(d.vertices[q + 1].x - x, 8.0f);
                // The first u tells the frame: 0 for the current page's dot and 0.5 for the
                // others.
                us.push_back(d.vertices[q].u);
            }
        }
        EXPECT_EQ(xs, c.xs);
        for (size_t i = 0; i < us.size(); ++i)
            EXPECT_EQ(us[i], static_cast<int>(i) == c.current ? 0.0f : 0.5f);
    }
}

TEST_F(PageNumberTest, DrawPaginationFalseHidesTheDots)
{
    // This widget is built separately from the fixture's; its buttons carry no IDs and it has no
    // position.
    auto hidden = createGuiObject(parse(R"(<PAGE_NUMBER ID="1" FILE="dots.png" DRAW_PAGINATION="false">
        <BUTTONS><A TEXTURE="button.png"/><B TEXTURE="button.png"/></BUTTONS></PAGE_NUMBER>)"));
    auto* p = static_cast<KCGUI_PageNumber*>(hidden.get());
    EXPECT_FALSE(p->pages->drawDots);
    EXPECT_TRUE(pages->pages->drawDots);
    p->acquireTextures();
    p->pages->indicator.pageCount = 3;
    // Three pages would give three dots, but with the dots off only the buttons draw.
    p->draw();
    renderer->flush();
    size_t quads = 0;
    for (const auto& d : rec->draws)
        quads += d.vertices.size() / 4;
    EXPECT_EQ(quads, 2u);  // the two buttons only
}

// ---- image ----------------------------------------------------------------------

class ImageTest : public LayoutTest {};

TEST_F(ImageTest, ImageUsesItsWidgetTransformAndGroupsByTexture)
{
    writeTexture("strip.png", 64, 32, 0xFF00FF00u);
    writeTexture("other.png", 8, 8, 0xFF00FF00u);
    ASSERT_EQ(sandbox.manager().mount(""), KCResourceManager::MOUNT_OK);
    // HS_UL puts the hot spot at the upper left (x 0), and a 2 x 1 grid over the 64-wide strip
    // makes each frame 32 wide.
    KC_GUI_IMAGE a(parse(R"(<IMAGE ID="-4" TEXTURE="strip.png" HOT_SPOT="HS_UL">
        <ANIMATION grid="2 1" frames="2" fps="4"/></IMAGE>)"));
    EXPECT_EQ(a.id(), -4);
    // The animation draws through the widget's own transform object, not a copy.
    EXPECT_EQ(a.animation.transform, a.transform.get());
    // The group key comes from the texture, so it is 0 until textures are acquired.
    EXPECT_EQ(a.groupKey(), 0);  // no texture yet
    a.acquireTextures();
    KC_GUI_IMAGE b(parse(R"(<IMAGE ID="5" TEXTURE="strip.png"/>)"));
    b.acquireTextures();
    KC_GUI_IMAGE c(parse(R"(<IMAGE ID="6" TEXTURE="other.png"/>)"));
    c.acquireTextures();
    EXPECT_NE(a.groupKey(), 0);
    EXPECT_EQ(a.groupKey(), b.groupKey());
    // Widgets on the same texture share a key and the one on other.png does not, so draws can be
    // grouped per texture.
    EXPECT_NE(a.groupKey(), c.groupKey());
    EXPECT_FLOAT_EQ(a.width(), 32.0f);
    EXPECT_FLOAT_EQ(a.transform->hotspot[0], 0.0f);
    a.setAlpha(0.5f);
    EXPECT_EQ(a.animation.vertices[0].color >> 24, 128u);
    // The image does not handle key presses and returns no event.
    EXPECT_EQ(a.onKeyDown(), nullptr);
    // Switching the animation's texture moves the widget into the other group.
    a.setAnimation("other.png");
    EXPECT_EQ(a.groupKey(), c.groupKey());
}

// ---- label -----------------------------------------------------------------------

class LabelTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        writeFont();
        ASSERT_EQ(sandbox.manager().mount(""), KCResourceManager::MOUNT_OK);
    }
    // Draws one widget, flushes it and counts quads at four vertices each.
    size_t drawnQuads(KC_GUI_OBJECT& w)
    {
        rec->forgetDraws();
        w.draw();
        renderer->flush();
        size_t quads = 0;
        for (const auto& d : rec->draws)
            quads += d.vertices.size() / 4;
        return quads;
    }
};

TEST_F(LabelTest, DrawsNothingBeforeItsTexturesThenItsText)
{
    KC_GUI_WLABEL label(1, "font.xml", "font.png", "ABA");
    EXPECT_EQ(drawnQuads(label), 0u);
    label.acquireTextures();
    ASSERT_TRUE(label.created);
    EXPECT_EQ(drawnQuads(label), 3u);
    // The 14 characters lose the two % signs, the s and the d, which have no glyph, leaving 10
    // quads. The text is not treated as a format string.
    label.setText(std::string("AB%sB%dAAAAAAA"));  // longer than the first buffer, no argument read
    EXPECT_EQ(drawnQuads(label), 10u);  // "%", "s" and "d" have no glyph
}

TEST_F(LabelTest, AlphaIsClampedIntoTheColourByte)
{
    KC_GUI_WLABEL label(1, "font.xml", "font.png", "A");
    // Only the top byte changes: the clamped alpha times 255 replaces it and 0x123456 stays. 2.0
    // clamps to 0xFF, and -0.5 and 0 both give 0x00.
    label.fontColor = 0x80123456u;
    struct Case {
        float alpha;
        uint32_t color;
    };
    for (Case c : {Case{0.5f, 0x80123456u}, Case{2.0f, 0xFF123456u}, Case{-0.5f, 0x00123456u},
                   Case{0.0f, 0x00123456u}}) {
        label.setAlpha(c.alpha);
        EXPECT_EQ(label.fontColor, c.color) << c.alpha;
    }
    // An alpha of 0 keeps the label visible in its flag but draws it transparent.
    label.acquireTextures();
    EXPECT_TRUE(label.visible);
    rec->forgetDraws();
    label.draw();
    renderer->flush();
    ASSERT_FALSE(rec->draws.empty());
    EXPECT_EQ(rec->draws[0].vertices[0].color >> 24, 0u);
}

TEST_F(LabelTest, MissingFontDescriptionLeavesItUnbuilt)
{
    // nofont.xml is never written, so the label stays unbuilt and draws nothing; releasing it must
    // still be allowed.
    KC_GUI_WLABEL label(1, "nofont.xml", "font.png", "A");
    label.acquireTextures();
    EXPECT_FALSE(label.created);
    EXPECT_EQ(drawnQuads(label), 0u);
    label.releaseTextures();
}
