/*
 * Tests a progress bar built from a one-element layout node over a 200 x 20 two-part texture.
 * SetUp mounts the picture, loads the bar's sprites, centres the bar on (400, 300) and points
 * onChanged at a counter. The tests check three things: the fill's width and right texture
 * coordinate follow the fraction, the change callback fires only once the bar is ready, and alpha
 * and texture references reach both sprites.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/ui/KC_GUI_PROGRESS_BAR.h"
#include "tests/engine/ui/WidgetRig.h"

namespace {

// Callback body that treats the context as an int and increments it; the fixture points the
// context at changes, so changes counts onChanged calls.
void count(void* context, KEV::KC_GUI_OBJECT*)
{
    ++*static_cast<int*>(context);
}

// A two-part texture 200 x 20: the bar is 100 x 20, centred on (400, 300).
class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.picture("progress.png", 200, 20);
        rig.mount();
        ASSERT_TRUE(doc.load_string(R"(<PROGRESS_BAR ID="6" TEXTURE="progress.png"/>)"));
        bar.loadSprites(doc.document_element());
        bar.setPosition(400.0f, 300.0f, 0.0f);
        // The bar owns the callback through the unique_ptr; context and fn are filled in
        // afterwards.
        bar.onChanged = std::make_unique<KEV::KC_GUI_CALLBACK>();
        bar.onChanged->context = &changes;
        bar.onChanged->fn = count;
    }

    w2test::Rig rig;
    pugi::xml_document doc;
    KEV::KC_GUI_PROGRESS_BAR bar;
    int changes = 0;
};

TEST_F(ProgressBarTest, FillFollowsTheFraction)
{
    EXPECT_EQ(bar.kind, 5);
    EXPECT_EQ(bar.id(), -1);
    bar.acquireTextures();
    // The bar is half the texture wide, 200 / 2 = 100, because the texture holds the empty and
    // full images side by side.
    EXPECT_FLOAT_EQ(bar.barWidth, 100.0f);
    EXPECT_FLOAT_EQ(bar.barHeight, 20.0f);
    struct Case {
        float fraction, width, uRight;
    } cases[] = {{0.0f, 0.0f, 0.5f}, {0.25f, 25.0f, 0.625f}, {1.0f, 100.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        bar.fraction = c.fraction;
        bar.applyProgress();
        // Clearing the recorder keeps only this draw's quads, so the count is exactly 2.
        rig.recorder.forget();
        bar.draw();
        const auto quads = w2test::drawnQuads(rig.recorder);
        ASSERT_EQ(quads.size(), 2u);
        // The empty half over the whole bar, centred on the position.
        EXPECT_FLOAT_EQ(quads[0].left(), 350.0f);
        EXPECT_FLOAT_EQ(quads[0].width(), 100.0f);
        // The background's right u of 0.5 means it samples only the left, empty half.
        EXPECT_FLOAT_EQ(quads[0].v[1].u, 0.5f);
        // The fill from the same left end.
        EXPECT_FLOAT_EQ(quads[1].left(), 350.0f);
        EXPECT_FLOAT_EQ(quads[1].width(), c.width);
        // 290 = 300 - 20 / 2, the bar's centred top.
        EXPECT_FLOAT_EQ(quads[1].top(), 290.0f);
        EXPECT_FLOAT_EQ(quads[1].v[0].u, 0.5f);
        EXPECT_FLOAT_EQ(quads[1].v[1].u, c.uRight);
    }
}

TEST_F(ProgressBarTest, ChangedCallbackOnlyOnTheFirstApplyAfterReady)
{
    // Before ready, applying only marks the change as pending, however often it is called.
    bar.applyProgress(); // not ready: pending
    bar.applyProgress();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(bar.changePending);
    bar.acquireTextures();
    bar.ready = true;
    bar.applyProgress();
    EXPECT_EQ(changes, 1);
    // The pending flag was cleared by the previous apply, so no second call.
    bar.applyProgress();
    EXPECT_EQ(changes, 1);
}

TEST_F(ProgressBarTest, AlphaAndTextureRelease)
{
    bar.acquireTextures();
    EXPECT_EQ(rig.refs("progress.png"), 2); // one for each sprite
    bar.setAlpha(0.5f);
    // 0.5 of 255 lands in the top colour byte as 128.
    EXPECT_EQ(bar.background.vertices[0].color >> 24, 128u);
    EXPECT_EQ(bar.fill.vertices[3].color >> 24, 128u);
    bar.releaseTextures();
    EXPECT_EQ(rig.refs("progress.png"), 0);
}

} // namespace
