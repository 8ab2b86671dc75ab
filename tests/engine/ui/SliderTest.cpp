/*
 * Exercises the slider widgets through the w2test::Rig harness: each fixture builds a root object,
 * attaches one slider and drives it with the rig's move, down and up helpers or with the update
 * pass. It then reads back the value, the returned event code, part states and the recorded quads.
 * BaseSliderTest covers track geometry, stepping, clamping and dragging; Slider13Test covers the
 * thirteen cells cut from one texture and how they are drawn; SimpleSliderTest covers the drag
 * range and the three drawn quads. Event codes are compared as bare numbers, with 0 meaning no
 * event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/ui/KC_BASESLIDER.h"
#include "engine/ui/KC_GUI_SIMPLE_SLIDER.h"
#include "engine/ui/KC_GUI_SLIDER13.h"
#include "tests/engine/ui/WidgetRig.h"

namespace {

using KEV::KC_BASESLIDER;
using KEV::KC_GUI_OBJECT;

// Callback target: context points at an int that each call increments, so that int must stay alive
// while any callback built on it can fire.
void count(void* context, KC_GUI_OBJECT*)
{
    ++*static_cast<int*>(context);
}

// The widget takes ownership of the returned callback, while calls stays owned by the test.
std::unique_ptr<KEV::KC_GUI_CALLBACK> counter(int& calls)
{
    auto cb = std::make_unique<KEV::KC_GUI_CALLBACK>();
    cb->context = &calls;
    cb->fn = count;
    return cb;
}

// A horizontal slider from (0, 100) to (200, 100), 0..100 in steps of 10,
// parts of hot-spot radius 8, under a root as windows hold it.
class BaseSliderTest : public ::testing::Test {
protected:
    // Every test starts from step 10 and value 50; a test that needs another slider calls make
    // again, which replaces root and destroys the old slider with it.
    void SetUp() override { make(10.0f, 50.0f); }

    // The last two constructor arguments give part size 0, so the track is not shortened, and
    // hot-spot radius 8; the track runs from (sx, sy) to (ex, ey).
    void make(float step, float value, float sx = 0, float sy = 100, float ex = 200, float ey = 100)
    {
        root = std::make_unique<KC_GUI_OBJECT>(0);
        // root owns the slider, so the cast pointer is valid only while this root lives.
        slider = static_cast<KC_BASESLIDER*>(root->attach(std::make_unique<KC_BASESLIDER>(
            5, 1.0f, 0.0f, 100.0f, step, value, sx, sy, ex, ey, 0.0f, 8.0f)));
        // Installed after construction, so the initial value is not counted as a change.
        slider->onValueChanged = counter(changes);
    }
    // Absolute x of the runner part, after the parent transforms are applied.
    float runnerX() const { return slider->partTransform(KC_BASESLIDER::RUNNER).getAbsolute().position[0]; }

    // Declared before root, so root is destroyed first while the renderer, input and resources the
    // rig installs as globals still exist.
    w2test::Rig rig;
    std::unique_ptr<KC_GUI_OBJECT> root;
    KC_BASESLIDER* slider = nullptr;
    int changes = 0;
};

TEST_F(BaseSliderTest, TrackAroundTheWidgetsPosition)
{
    // The widget sits at the track's midpoint, (0 + 200) / 2 = 100, with start and end kept
    // relative to it at -100 and +100; value 50 of 0..100 puts the runner at 100, and the bounds
    // reach one radius, 8, past the ends.
    EXPECT_FLOAT_EQ(slider->transform->position[0], 100.0f);
    EXPECT_FLOAT_EQ(slider->startX, -100.0f);
    EXPECT_FLOAT_EQ(slider->endX, 100.0f);
    EXPECT_FLOAT_EQ(slider->directionX, 1.0f);
    EXPECT_FLOAT_EQ(runnerX(), 100.0f);
    EXPECT_EQ(slider->bounds[0], -108);
    EXPECT_EQ(slider->bounds[3], 8);
}

TEST_F(BaseSliderTest, PartSizeShortensTheTrack)
{
    // Part size 20 takes 20 off the track, so 100 becomes 80, while the widget still sits at the
    // midpoint 50.
    root = std::make_unique<KC_GUI_OBJECT>(0);
    auto* s = static_cast<KC_BASESLIDER*>(root->attach(std::make_unique<KC_BASESLIDER>(
        1, 1.0f, 0.0f, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.0f, 20.0f, 4.0f)));
    EXPECT_FLOAT_EQ(s->transform->position[0], 50.0f);
    EXPECT_FLOAT_EQ(s->trackLength(), 80.0f);
}

TEST_F(BaseSliderTest, PointerAndButtonSequences)
{
    struct Step {
        char what; // m move, d left down, u left up
        int x, y;
        int code;
        float value;
    };
    // Codes: 3 entering a part, 4 leaving one, 7 press, 10 a release that acts, 0 nothing. Moving
    // to x 150 on a 200 track gives 75, which step 10 floors to 70; the final minus press takes 70
    // to 60, which puts the runner at 60 / 100 * 200 = 120.
    const Step steps[] = {
        {'m', 100, 100, 3, 50},  // onto the runner
        {'d', 0, 0, 7, 50},      // pressed: dragging
        {'m', 150, 100, 10, 70}, // 75 rounded down to the step
        {'m', 150, 110, 0, 70},  // off the line but still near: same projection
        {'u', 0, 0, 10, 70},     // release: the runner goes to the value's place
        {'m', 0, 100, 3, 70},    // onto minus: checked before the runner
        {'m', 0, 101, 4, 70},    // the runner reports that it was left
        {'d', 0, 0, 7, 70},      // minus pressed
        {'u', 0, 0, 10, 60},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.what << " " << s.x << "," << s.y);
        int code = 0;
        if (s.what == 'm')
            code = rig.move(*root, s.x, s.y);
        else if (s.what == 'd')
            code = rig.down(*root);
        else
            code = rig.up(*root);
        EXPECT_EQ(code, s.code);
        EXPECT_FLOAT_EQ(slider->value, s.value);
    }
    EXPECT_FLOAT_EQ(runnerX(), 120.0f);
}

TEST_F(BaseSliderTest, MinusAndPlusStepAndStopAtTheEnds)
{
    // Value 0 puts the runner on x 0, the same place as the minus part, and minus is reported.
    make(10.0f, 0.0f);
    EXPECT_EQ(rig.move(*root, 0, 100), 3); // minus (the runner shares its place)
    EXPECT_EQ(rig.down(*root), 7);
    EXPECT_EQ(slider->state(KC_BASESLIDER::MINUS), KC_BASESLIDER::PRESSED);
    // The change callback has run once even though the value stayed at the minimum.
    EXPECT_EQ(rig.up(*root), 10);           // at the minimum: still reported
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    EXPECT_EQ(changes, 1);

    // Moving to x 200 is first reported as leaving minus; only the next move reports entering
    // plus.
    EXPECT_EQ(rig.move(*root, 200, 100), 4); // leaves the minus button
    EXPECT_EQ(rig.move(*root, 200, 101), 3); // enters the plus button
    rig.down(*root);
    EXPECT_EQ(rig.up(*root), 10);
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
    // Value 10 of 0..100 on a 200-long track puts the runner at 20.
    EXPECT_FLOAT_EQ(runnerX(), 20.0f);
    // setValue clamps to the maximum, which puts the runner at the track's end.
    slider->setValue(1000.0f);
    EXPECT_FLOAT_EQ(slider->value, 100.0f);
    EXPECT_FLOAT_EQ(runnerX(), 200.0f);
}

TEST_F(BaseSliderTest, LeavingTheSliderWhilePressedEndsTheDrag)
{
    rig.move(*root, 100, 100);
    rig.down(*root);
    // At x 165 the value is 82.5 floored to 80, but during a drag the runner follows the pointer,
    // not the value.
    rig.move(*root, 165, 100);
    EXPECT_FLOAT_EQ(runnerX(), 165.0f); // at the projection
    EXPECT_FLOAT_EQ(slider->value, 80.0f);
    // Moving 200 below the track leaves the hot-spot radius: code 10 is returned, dragging stops
    // and the runner snaps to value 80's place, 160.
    EXPECT_EQ(rig.move(*root, 165, 300), 10);
    EXPECT_FALSE(slider->dragging);
    EXPECT_EQ(slider->state(KC_BASESLIDER::RUNNER), KC_BASESLIDER::OVER);
    EXPECT_FLOAT_EQ(runnerX(), 160.0f); // back at the value's place
}

TEST_F(BaseSliderTest, DragEndsSnapToMinimumAndMaximum)
{
    struct Case {
        int x;
        float value, runner;
    } cases[] = {{-50, 0, 0}, {10, 0, 0}, {195, 90, 195}, {400, 100, 200}, {100, 50, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        slider->dragTo(static_cast<float>(c.x), 100.0f);
        EXPECT_FLOAT_EQ(slider->value, c.value);
        EXPECT_FLOAT_EQ(runnerX(), c.runner);
    }
}

TEST_F(BaseSliderTest, StepZeroSkipsTheRounding)
{
    // With step 0 no step flooring applies; x 250 past the end still clamps to 100.
    make(0.0f, 0.0f);
    slider->dragTo(67.0f, 100.0f);
    EXPECT_FLOAT_EQ(slider->value, 33.0f);
    slider->dragTo(250.0f, 100.0f);
    EXPECT_FLOAT_EQ(slider->value, 100.0f);
}

TEST_F(BaseSliderTest, ZeroLengthTrackNeverDividesByZero)
{
    // Start and end coincide at (50, 50), so the direction stays zero, a drag yields the minimum,
    // the runner is not NaN, and isNear accepts only the point itself, not one pixel off.
    make(10.0f, 50.0f, 50, 50, 50, 50);
    EXPECT_FLOAT_EQ(slider->directionX, 0.0f);
    EXPECT_FLOAT_EQ(slider->directionY, 0.0f);
    slider->dragTo(80.0f, 90.0f);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    EXPECT_FALSE(std::isnan(runnerX()));
    EXPECT_TRUE(slider->isNear(50.0f, 50.0f));
    EXPECT_FALSE(slider->isNear(51.0f, 50.0f));
}

TEST_F(BaseSliderTest, UpdatePassHandlesHoverPressAndStep)
{
    // updateTree reads the same input as the dispatch helpers; each step ages the input first so
    // that each press or release is new in its own update.
    make(10.0f, 50.0f);
    rig.age();
    rig.moveTo(200, 100);
    EXPECT_EQ(w2test::Rig::code(root->updateTree()), 3); // plus
    rig.age();
    rig.press();
    EXPECT_EQ(w2test::Rig::code(root->updateTree()), 7);
    rig.age();
    rig.release();
    EXPECT_EQ(w2test::Rig::code(root->updateTree()), 10);
    EXPECT_FLOAT_EQ(slider->value, 60.0f);
    rig.age();
    rig.moveTo(100, 300); // far away: nothing
    EXPECT_EQ(w2test::Rig::code(root->updateTree()), 0);
}

TEST_F(BaseSliderTest, CallbacksRunForEveryPressAndRelease)
{
    // Press and release happen far from the track, yet each callback still runs once.
    int pressed = 0, clicked = 0;
    slider->onPressed = counter(pressed);
    slider->onClicked = counter(clicked);
    rig.move(*root, 100, 300); // far away
    rig.down(*root);
    rig.up(*root);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(clicked, 1);
}

// ---- 13-cell slider ----

class Slider13Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A width of 130 gives thirteen cells of 10.
        rig.picture("slider.png", 130, 30);
        rig.mount();
        root = std::make_unique<KC_GUI_OBJECT>(0);
        slider = static_cast<KEV::KC_GUI_SLIDER13*>(root->attach(
            std::make_unique<KEV::KC_GUI_SLIDER13>(3, "slider.png", 0.0f, 10.0f, 1.0f, 5.0f, 0.0f,
                                                   100.0f, 0.0f, 300.0f, 1.0f, 0.0f)));
        slider->onValueChanged = counter(changes);
        slider->onClicked = counter(clicks);
        root->acquireTexturesTree();
    }

    w2test::Rig rig;
    std::unique_ptr<KC_GUI_OBJECT> root;
    KEV::KC_GUI_SLIDER13* slider = nullptr;
    int changes = 0, clicks = 0;
};

TEST_F(Slider13Test, CellsAndTrackFromTheTexture)
{
    // A 200-long track loses half a cell, 5, at each end, leaving 190; its midpoint is at y 200.
    EXPECT_FLOAT_EQ(slider->cell, 10.0f);
    // A vertical track, shortened by half a cell at each end.
    EXPECT_FLOAT_EQ(slider->transform->position[1], 200.0f);
    EXPECT_FLOAT_EQ(slider->trackLength(), 190.0f);
    // Exactly one reference, held by this slider.
    EXPECT_EQ(rig.refs("slider.png"), 1);

    root->drawTree();
    const auto quads = w2test::drawnQuads(rig.recorder);
    ASSERT_EQ(quads.size(), 7u);
    // Caps, track, fill, then minus, plus, runner: the cells' u ranges.
    const int cells[7] = {9, 11, 10, 12, 0, 3, 6};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        float lo = std::min({quads[i].v[0].u, quads[i].v[1].u, quads[i].v[2].u});
        EXPECT_NEAR(lo, cells[i] / 13.0f, 1e-5);
    }
    // The runner stands in the middle of the track (value 5 of 0..10).
    const auto& r = quads[6];
    EXPECT_NEAR((r.v[0].y + r.v[2].y) / 2.0f, 200.0f, 1e-3);
}

TEST_F(Slider13Test, HoverShowsTheStateCellsAndAReleaseReachesTheClickTwice)
{
    // y 295 is within reach of the plus part at the track's end, y 300.
    EXPECT_EQ(rig.move(*root, 0, 295), 3); // the plus button at the track's end
    EXPECT_EQ(slider->state(KC_BASESLIDER::PLUS), KC_BASESLIDER::OVER);
    EXPECT_EQ(rig.down(*root), 7);
    // Earlier draws are dropped so that quad indices count from this draw only; quad 5 is plus,
    // now showing cell 5 for its pressed state.
    rig.recorder.forget();
    root->drawTree();
    auto quads = w2test::drawnQuads(rig.recorder);
    EXPECT_NEAR(std::min(quads[5].v[0].u, quads[5].v[2].u), 5 / 13.0f, 1e-5); // plus pressed
    // Plus raises 5 to 6, and the click counter sees two calls for the one release.
    EXPECT_EQ(rig.up(*root), 10);
    EXPECT_FLOAT_EQ(slider->value, 6.0f);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Slider13Test, FillStripFollowsSetValue)
{
    slider->setValue(10.0f);
    auto& fill = *slider->quads[KEV::KC_GUI_SLIDER13::Q_FILL];
    // Value 10 fills the whole 190 track, value 0 leaves the strip empty, and -5 is clamped to the
    // minimum.
    EXPECT_FLOAT_EQ(fill.height(), 190.0f);
    slider->setValue(0.0f);
    EXPECT_FLOAT_EQ(fill.height(), 0.0f);
    slider->setValue(-5.0f);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
}

TEST_F(Slider13Test, TextureWidthNotDivisibleBy13DropsTheRemainder)
{
    rig.picture("odd.png", 140, 20);
    // Constructed before mount and acquired after it.
    KEV::KC_GUI_SLIDER13 odd(1, "odd.png", 0, 1, 1, 0, 0, 0, 100, 0, 0, 0);
    rig.mount();
    odd.acquireTextures();
    // 140 / 13 is about 10.77, and the cell keeps the whole 10.
    EXPECT_FLOAT_EQ(odd.cell, 10.0f);
    odd.releaseTextures();
    // After release, no reference to the picture remains.
    EXPECT_EQ(rig.refs("odd.png"), 0);
}

// ---- simple slider ----

// A 100 x 20 bar (from a 200 x 20 two-part texture) centred at (300, 50)
// with a 20 x 20 runner: the track is 80 wide, from x 260 to 340.
class SimpleSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.picture("bar.png", 200, 20);
        rig.picture("runner.png", 20, 20);
        rig.picture("wide.png", 100, 20);
        rig.mount();
        root = std::make_unique<KC_GUI_OBJECT>(0);
        slider = static_cast<KEV::KC_GUI_SIMPLE_SLIDER*>(root->attach(
            std::make_unique<KEV::KC_GUI_SIMPLE_SLIDER>(4, "bar.png", "runner.png")));
        // The bar is centred at (300, 50), spanning x 250 to 350; the runner's centre moves over
        // 260..340.
        slider->setPosition(300.0f, 50.0f, 0.0f);
        root->acquireTexturesTree();
    }

    w2test::Rig rig;
    std::unique_ptr<KC_GUI_OBJECT> root;
    KEV::KC_GUI_SIMPLE_SLIDER* slider = nullptr;
};

TEST_F(SimpleSliderTest, DragSequence)
{
    EXPECT_EQ(slider->kind, 0);
    EXPECT_EQ(slider->trackWidth, 80.0f);
    struct Step {
        char what;
        int x;
        int code;
        float value;
    };
    // Value = (x - 260) / 80 clamped to 0..1, so 280 gives 0.25. Codes: 7 press on the runner, 9
    // while dragging, 8 release; hovering or pressing off the runner gives 0. The runner starts
    // centred at 260, so x 300 misses it and x 262 hits it.
    const Step steps[] = {
        {'m', 300, 0, 0},   {'d', 0, 0, 0},      // the runner is at the left end
        {'m', 262, 0, 0},   {'d', 0, 7, 0},      // on the runner
        {'m', 280, 9, 0.25f}, {'m', 100, 9, 0},  // left of the bar stops at 0
        {'m', 900, 9, 1},   {'u', 0, 8, 1},      // right of it at 1
        {'m', 300, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.what << " " << s.x);
        int code = s.what == 'm' ? rig.move(*root, s.x, 50) : s.what == 'd' ? rig.down(*root) : rig.up(*root);
        EXPECT_EQ(code, s.code);
        EXPECT_FLOAT_EQ(slider->value, s.value);
    }
}

TEST_F(SimpleSliderTest, DrawsEmptyBarFullPartAndRunner)
{
    slider->placeRunner(280);
    root->drawTree();
    const auto quads = w2test::drawnQuads(rig.recorder);
    ASSERT_EQ(quads.size(), 3u);
    // Quad 0 is the empty bar: the left half of the texture, u 0..0.5, drawn 100 wide from x 250.
    EXPECT_FLOAT_EQ(quads[0].left(), 250.0f);
    EXPECT_FLOAT_EQ(quads[0].width(), 100.0f);
    EXPECT_FLOAT_EQ(quads[0].v[1].u, 0.5f);
    // Full half up to the runner's centre at 280: 30 of 100.
    EXPECT_FLOAT_EQ(quads[1].left(), 250.0f);
    EXPECT_FLOAT_EQ(quads[1].width(), 30.0f);
    EXPECT_FLOAT_EQ(quads[1].v[0].u, 0.5f);
    // The right u is 0.5 + 0.3 * 0.5 = 0.65.
    EXPECT_FLOAT_EQ(quads[1].v[1].u, 0.65f);
    // The runner, 20 x 20, is centred on (280, 50): left 270, top 40.
    EXPECT_FLOAT_EQ(quads[2].left(), 270.0f);
    EXPECT_FLOAT_EQ(quads[2].top(), 40.0f);
}

TEST_F(SimpleSliderTest, TrackOfNoWidthGivesZero)
{
    // A runner as wide as the bar, 100, leaves a track of 100 - 100 = 0.
    KEV::KC_GUI_SIMPLE_SLIDER flat(1, "bar.png", "wide.png"); // runner 100 wide: no track
    flat.acquireTextures();
    EXPECT_FLOAT_EQ(flat.trackWidth, 0.0f);
    // With no track the value stays 0 instead of dividing by zero.
    flat.placeRunner(500);
    EXPECT_FLOAT_EQ(flat.value, 0.0f);
    flat.releaseTextures();
}

} // namespace
