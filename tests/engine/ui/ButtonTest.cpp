#include "GuiFixture.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/WidgetQuads.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_CHECKBOX5.h"
#include "engine/ui/KC_GUI_CHECKBOX_IOS.h"

using namespace KEV;

namespace {

// One step of a pointer and key sequence: 'm' move to (x, y), 'p' press,
// 'r' release (of `key`), 'u' an update of x seconds.
struct Step {
    char what;
    int x = 0, y = 0;
    int key = KCKey::LeftButton;
};

Step move(int x, int y)
{
    return {'m', x, y};
}
Step pressKey(int key = KCKey::LeftButton)
{
    return {'p', 0, 0, key};
}
Step releaseKey(int key = KCKey::LeftButton)
{
    return {'r', 0, 0, key};
}

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> codes;  // the code each step returned (0 for none)
    int endState;
};

// The frame the quad shows, from its texture coordinates (strips of 5).
int shownFrame(const KCQuad& quad)
{
    return static_cast<int>(quad.vertices[0].u * 5.0f + 0.5f);
}

} // namespace

class ButtonTest : public GuiTest {
protected:
    // A 40 x 20 button at (100, 100) under a root.
    KC_GUI_BUTTON5* addButton(KC_GUI_OBJECT& root, int32_t id = 5)
    {
        auto* b = static_cast<KC_GUI_BUTTON5*>(
            root.attach(std::make_unique<KC_GUI_BUTTON5>(id, "button.png")));
        b->setPosition(100.0f, 100.0f, 0.0f);
        b->acquireTextures();
        gui::setQuadExtent(*b->quad, 40.0f, 20.0f);
        return b;
    }

    std::vector<int> run(KC_GUI_OBJECT& root, const std::vector<Step>& steps)
    {
        std::vector<int> codes;
        for (const Step& s : steps) {
            KC_GUI_EVENT* e = nullptr;
            if (s.what == 'm')
                e = moveTo(root, s.x, s.y);
            else if (s.what == 'p')
                e = press(root, s.key);
            else if (s.what == 'r')
                e = release(root, s.key);
            codes.push_back(code(e));
        }
        return codes;
    }
};

TEST_F(ButtonTest, PointerSequences)
{
    const std::vector<Sequence> cases = {
        {"press then click", {move(110, 110), pressKey(), releaseKey()}, {3, 7, 8}, 1},
        {"click, then leave", {move(110, 110), pressKey(), releaseKey(), move(10, 10)}, {3, 7, 8, 4}, 0},
        {"drag out", {move(110, 110), pressKey(), move(300, 300), releaseKey()}, {3, 7, 4, 0}, 0},
        {"drag out and back", {move(110, 110), pressKey(), move(300, 300), move(110, 110), releaseKey()},
         {3, 7, 4, 3, 0}, 1},
        {"press outside", {move(10, 10), pressKey(), releaseKey()}, {0, 0, 0}, 0},
        {"right button", {move(110, 110), pressKey(KCKey::RightButton), releaseKey(KCKey::RightButton)},
         {3, 0, 0}, 1},
        {"moves inside report once", {move(110, 110), move(120, 115), move(139, 119)}, {3, 0, 0}, 1},
        {"edges are outside", {move(100, 110), move(140, 110), move(110, 120)}, {0, 0, 0}, 0},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        KC_GUI_OBJECT root(0);
        KC_GUI_BUTTON5* b = addButton(root);
        input = KCInput{};
        EXPECT_EQ(run(root, c.steps), c.codes);
        EXPECT_EQ(b->state, c.endState);
        EXPECT_EQ(shownFrame(*b->quad), c.endState);
    }
}

TEST_F(ButtonTest, CallbacksFollowTheCodes)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_BUTTON5* b = addButton(root);
    std::vector<std::string> calls;
    auto record = [&](std::unique_ptr<KC_GUI_CALLBACK>& slot, const char* name) {
        slot = std::make_unique<KC_GUI_CALLBACK>();
        slot->widget = b;
        slot->text = name;
        slot->context = &calls;
        slot->fn = [](void* context, KC_GUI_OBJECT* w) {
            auto* list = static_cast<std::vector<std::string>*>(context);
            list->push_back(std::to_string(w->id()));
        };
    };
    record(b->onPointerEntered, "in");
    record(b->onPressed, "down");
    record(b->onClicked, "click");
    record(b->onPointerLeft, "out");
    run(root, {move(110, 110), pressKey(), releaseKey(), move(0, 0)});
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(ButtonTest, DisabledButtonNeverReportsAndShowsFrame4)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_BUTTON5* b = addButton(root);
    b->setEnabled(false);
    b->enabled = true;  // even when the dispatch reaches it
    EXPECT_EQ(run(root, {move(110, 110), pressKey(), releaseKey(), move(0, 0)}),
              (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(b->state, KC_GUI_BUTTON5::DISABLED);
    EXPECT_EQ(shownFrame(*b->quad), 4);
    b->setEnabled(true);
    EXPECT_EQ(b->state, KC_GUI_BUTTON5::NORMAL);
    EXPECT_EQ(shownFrame(*b->quad), 0);
}

TEST_F(ButtonTest, DisabledBeforeItsQuadExistsShowsItOnceBuilt)
{
    KC_GUI_BUTTON5 b(1, "missing.png");
    b.setEnabled(false);  // no quad yet: nothing written
    EXPECT_EQ(b.quad, nullptr);
    b.acquireTextures();
    ASSERT_NE(b.quad, nullptr);
    EXPECT_EQ(b.state, KC_GUI_BUTTON5::DISABLED);
    EXPECT_EQ(shownFrame(*b.quad), 4);
}

TEST_F(ButtonTest, UpdateRechecksTheHoverEveryTenthOfASecond)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_BUTTON5* b = addButton(root);
    input.mouse.x = input.mouse.y = 110;  // moved without a move dispatch
    g_frameDt = 0.05f;
    EXPECT_EQ(root.updateTree(), nullptr);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(root.updateTree(), nullptr);
    EXPECT_EQ(b->state, 1);
    EXPECT_TRUE(b->hot);
}

TEST_F(ButtonTest, AlphaSetsTheVertexAlphaByte)
{
    KC_GUI_BUTTON5 b(1, "x.png");
    b.acquireTextures();
    struct Case {
        float alpha;
        uint32_t byte;
    };
    for (Case c : {Case{0.5f, 128}, Case{1.2f, 255}, Case{-1.0f, 0}, Case{0.0f, 0}, Case{1.0f, 255}}) {
        b.setAlpha(c.alpha);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b.quad->vertices[i].color >> 24, c.byte) << c.alpha;
    }
}

TEST_F(ButtonTest, DrawSubmitsTheQuadOnlyWhenBuiltAndVisible)
{
    KC_GUI_BUTTON5 b(1, "x.png");
    b.draw();
    renderer->flush();
    EXPECT_TRUE(rec->draws.empty());
    b.acquireTextures();
    b.visible = false;
    b.draw();
    renderer->flush();
    EXPECT_TRUE(rec->draws.empty());
    b.visible = true;
    b.draw();
    renderer->flush();
    EXPECT_EQ(rec->draws.size(), 1u);
}

// ---- check box ----------------------------------------------------------------------

class CheckBoxTest : public ButtonTest {
protected:
    // A 30 x 30 box centred on (200, 200), or on (200, y).
    KC_GUI_CHECKBOX5* addBox(KC_GUI_OBJECT& root, int32_t id = 9, float y = 200.0f)
    {
        auto* box = static_cast<KC_GUI_CHECKBOX5*>(
            root.attach(std::make_unique<KC_GUI_CHECKBOX5>(id, "check.png")));
        box->setPosition(200.0f, y, 0.0f);
        box->transform->hotspot[0] = box->transform->hotspot[1] = 15.0f;
        box->acquireTextures();
        box->setSize(30, 30);
        return box;
    }
};

TEST_F(CheckBoxTest, PointerAndKeySequences)
{
    const std::vector<Sequence> cases = {
        {"check", {move(200, 200), pressKey(), releaseKey()}, {3, 7, 8}, 3},
        {"check and uncheck", {move(200, 200), pressKey(), releaseKey(), move(201, 201), pressKey(), releaseKey()},
         {3, 7, 8, 3, 7, 8}, 1},
        {"any key toggles", {move(200, 200), pressKey('A'), releaseKey('A')}, {3, 7, 8}, 3},
        {"right button toggles", {move(200, 200), pressKey(KCKey::RightButton), releaseKey(KCKey::RightButton)},
         {3, 7, 8}, 3},
        {"press, leave, release away", {move(200, 200), pressKey(), move(400, 400), releaseKey()}, {3, 7, 0, 8}, 3},
        {"outside", {move(100, 100), pressKey(), releaseKey()}, {0, 0, 0}, 0},
        {"hover and leave", {move(200, 200), move(100, 100)}, {3, 4}, 0},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        KC_GUI_OBJECT root(0);
        KC_GUI_CHECKBOX5* box = addBox(root);
        input = KCInput{};
        EXPECT_EQ(run(root, c.steps), c.codes);
        EXPECT_EQ(box->state, c.endState);
        EXPECT_EQ(box->isChecked(), c.endState == 3);
    }
}

// Two boxes one above the other, the checked one first in the tree (as the
// options show them): whether the pointer glides from one to the other or
// jumps (a tap on a touch screen, a remote desktop), each click lands on the
// box under the pointer and only that box shows its hover frame.
TEST_F(CheckBoxTest, BoxesSideBySideTakeEveryClickWhetherThePointerGlidesOrJumps)
{
    for (const bool glide : {false, true}) {
        SCOPED_TRACE(glide ? "gliding" : "jumping");
        KC_GUI_OBJECT root(0);
        KC_GUI_CHECKBOX5* upper = addBox(root, 8, 200.0f);
        KC_GUI_CHECKBOX5* lower = addBox(root, 7, 260.0f);
        upper->setChecked(true, true);
        input = KCInput{};
        int y = 100;
        const auto go = [&](int to) {
            while (glide && std::abs(to - y) > 4)
                moveTo(root, 200, y += to > y ? 4 : -4);
            moveTo(root, 200, y = to);
        };
        const auto click = [&]() -> std::pair<int32_t, int> {
            KEV::KC_GUI_EVENT* pressed = press(root);
            if (!pressed)
                return {0, 0};
            const int32_t id = pressed->id;
            return {id, code(release(root))};
        };

        go(260);
        EXPECT_EQ(lower->state, 1);
        go(200);
        EXPECT_EQ(lower->state, 0) << "the box the pointer left shows its hover frame";
        EXPECT_EQ(click(), std::make_pair(int32_t(8), int(GUI_CLICKED)));
        EXPECT_FALSE(upper->isChecked());
        go(260);
        EXPECT_EQ(upper->state, 0) << "the box the pointer left shows its hover frame";
        EXPECT_EQ(click(), std::make_pair(int32_t(7), int(GUI_CLICKED)));
        EXPECT_TRUE(lower->isChecked());
        go(200);
        EXPECT_EQ(click(), std::make_pair(int32_t(8), int(GUI_CLICKED)));
        EXPECT_TRUE(upper->isChecked());
    }
}

// A press another widget took leaves a box the pointer is over without the
// focus; the pointer moving on it again makes it ready for the next press.
TEST_F(CheckBoxTest, ABoxThatLostTheFocusUnderThePointerTakesTheNextPress)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_CHECKBOX5* box = addBox(root);
    input = KCInput{};
    EXPECT_EQ(code(moveTo(root, 200, 200)), GUI_ENTERED);
    box->setHot(false);
    EXPECT_EQ(code(moveTo(root, 201, 201)), GUI_ENTERED);
    EXPECT_EQ(code(press(root)), GUI_PRESSED);
    EXPECT_EQ(code(release(root)), GUI_CLICKED);
    EXPECT_TRUE(box->isChecked());
    // Moves inside an unchecked box that has the focus say nothing new.
    box->setChecked(false, true);
    EXPECT_EQ(code(moveTo(root, 202, 202)), GUI_ENTERED);
    EXPECT_EQ(code(moveTo(root, 203, 203)), GUI_NONE);
}

// A widget that answers every move with "keeps the focus", as a line being
// edited does, standing after a button or a box in the tree (beside it, or
// beside the group that holds it): the move in which the pointer came onto
// the button or box leaves it ready for the press, whether the pointer
// jumped onto it or came from beside it, and so does every later move of the
// pointer inside it (a button in its hover state says nothing on those, a box
// says nothing on every other one).
TEST_F(CheckBoxTest, AWidgetKeepingTheFocusLeavesTheOneThePointerCameOntoReady)
{
    class KeepsFocus : public KC_GUI_OBJECT {
    public:
        using KC_GUI_OBJECT::KC_GUI_OBJECT;
        KC_GUI_EVENT* onMouseMove() override { return report(GUI_KEEPS_FOCUS); }
    };
    struct Row {
        const char* name;
        bool box;
        std::vector<std::pair<int, int>> moves;  // the last one lands on the widget
        bool inAGroup = false;                   // one level down, beside the keeping one's branch
    };
    const Row rows[] = {
        {"button, one jump", false, {{120, 110}}},
        {"button, from beside it", false, {{90, 110}, {120, 110}}},
        {"unchecked box, one jump", true, {{200, 200}}},
        {"unchecked box, from beside it", true, {{180, 200}, {200, 200}}},
        {"button in a group, one jump", false, {{120, 110}}, true},
        {"unchecked box in a group, from beside it", true, {{180, 200}, {200, 200}}, true},
    };
    for (const Row& row : rows) {
        for (const int pixelsInside : {0, 1, 2}) {
            SCOPED_TRACE(std::string(row.name) + ", then " + std::to_string(pixelsInside) +
                         " px inside it");
            KC_GUI_OBJECT root(0);
            KC_GUI_OBJECT& parent =
                row.inAGroup ? *root.attach(std::make_unique<KC_GUI_OBJECT>(1)) : root;
            KC_GUI_OBJECT* widget = row.box ? static_cast<KC_GUI_OBJECT*>(addBox(parent, 9))
                                            : static_cast<KC_GUI_OBJECT*>(addButton(parent, 9));
            root.attach(std::make_unique<KeepsFocus>(4));
            input = KCInput{};
            std::vector<std::pair<int, int>> moves = row.moves;
            for (int px = 1; px <= pixelsInside; ++px)
                moves.emplace_back(row.moves.back().first + px, row.moves.back().second);
            for (size_t i = 0; i < moves.size(); ++i) {
                EXPECT_EQ(code(moveTo(root, moves[i].first, moves[i].second)), GUI_KEEPS_FOCUS);
                if (i + 1 >= row.moves.size()) {
                    EXPECT_TRUE(widget->hot) << "not ready after the move to " << moves[i].first;
                }
            }
            KC_GUI_EVENT* pressed = press(root);
            if (!pressed) {
                ADD_FAILURE() << "the press was refused";
                continue;
            }
            EXPECT_EQ(pressed->id, 9);
            EXPECT_EQ(pressed->code, GUI_PRESSED);
            EXPECT_EQ(code(release(root)), GUI_CLICKED);
        }
    }
}

TEST_F(CheckBoxTest, CheckedBoxDrawsTheBoxFrameThenTheMark)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_CHECKBOX5* box = addBox(root);
    box->setChecked(true, false);
    box->draw();
    renderer->flush();
    ASSERT_EQ(rec->draws.size(), 1u);  // one batch, two quads
    const auto& v = rec->draws[0].vertices;
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);  // box frame 0: pointer not over it
    EXPECT_FLOAT_EQ(v[4].u, 0.6f);  // the check mark, frame 3
}

TEST_F(CheckBoxTest, SizeGivenBeforeTheTexturesIsKept)
{
    KC_GUI_CHECKBOX5 box(1, "missing.png");
    box.setSize(50, 24);  // no quad yet
    box.setChecked(true, true);
    box.acquireTextures();
    ASSERT_NE(box.quad, nullptr);
    EXPECT_FLOAT_EQ(box.quad->width(), 50.0f);
    EXPECT_FLOAT_EQ(box.quad->height(), 24.0f);
    EXPECT_FLOAT_EQ(box.hotSpot->width, 50.0f);
    EXPECT_FLOAT_EQ(box.hotSpot->height, 24.0f);
    EXPECT_EQ(shownFrame(*box.quad), 3);
}

// ---- switch ---------------------------------------------------------------------------

class SwitchTest : public ButtonTest {};

TEST_F(SwitchTest, TwoPressesWithinTheSlideChangeItOnce)
{
    KC_GUI_OBJECT root(0);
    auto* sw = static_cast<KC_GUI_CHECKBOX_IOS*>(
        root.attach(std::make_unique<KC_GUI_CHECKBOX_IOS>(4, "panel.png", "knob.png")));
    sw->setPosition(300.0f, 300.0f, 0.0f);
    sw->acquireTextures();  // 16 x 16 default textures: knob positions 0
    sw->checkedPosition[0] = -20.0f;
    sw->uncheckedPosition[0] = 20.0f;
    ASSERT_TRUE(sw->isChecked());
    input.mouse.x = input.mouse.y = 300;

    EXPECT_EQ(code(press(root)), GUI_CLICKED);
    EXPECT_FALSE(sw->isChecked());
    EXPECT_FALSE(sw->ready);
    g_frameDt = 0.1f;
    root.updateTree();
    root.updateTree();
    EXPECT_EQ(code(press(root, 'X')), GUI_CLICKED);  // still sliding: ignored
    EXPECT_FALSE(sw->isChecked());
    for (int i = 0; i < 4; ++i)
        root.updateTree();
    EXPECT_TRUE(sw->ready);
    EXPECT_FLOAT_EQ(sw->knobQuad->transform->position[0], 20.0f);
    EXPECT_EQ(code(press(root)), GUI_CLICKED);
    EXPECT_TRUE(sw->isChecked());
}

TEST_F(SwitchTest, PressOutsideDoesNothingAndInstantSetMovesAtOnce)
{
    KC_GUI_CHECKBOX_IOS sw(4, "panel.png", "knob.png");
    sw.acquireTextures();
    input.mouse.x = input.mouse.y = 500;
    EXPECT_EQ(code(press(sw)), 0);
    sw.uncheckedPosition[0] = 33.0f;
    sw.setChecked(false, true);
    EXPECT_TRUE(sw.ready);
    EXPECT_FLOAT_EQ(sw.knobQuad->transform->position[0], 33.0f);
}

// A program's instant set during a slide (a level started right after the
// player toggled) must show its own state at once and for good.
TEST_F(SwitchTest, InstantSetDuringASlideStopsItAndShowsTheEndState)
{
    for (bool value : {true, false}) {
        SCOPED_TRACE(value);
        KC_GUI_CHECKBOX_IOS sw(4, "panel.png", "knob.png");
        sw.acquireTextures();
        sw.checkedPosition[0] = -20.0f;
        sw.uncheckedPosition[0] = 20.0f;
        sw.setChecked(false, false);  // starts sliding towards unchecked
        g_frameDt = 0.1f;
        sw.update();
        ASSERT_FALSE(sw.ready);

        sw.setChecked(value, true);
        EXPECT_TRUE(sw.ready);
        EXPECT_EQ(sw.isChecked(), value);
        const float end = value ? -20.0f : 20.0f;
        EXPECT_FLOAT_EQ(sw.knobQuad->transform->position[0], end);
        for (int i = 0; i < 4; ++i)
            sw.update();
        EXPECT_FLOAT_EQ(sw.knobQuad->transform->position[0], end);
        EXPECT_EQ(sw.isChecked(), value);
    }
}

TEST_F(SwitchTest, StateSetBeforeTheQuadsIsShownWhenBuilt)
{
    KC_GUI_CHECKBOX_IOS sw(4, "panel.png", "knob.png");
    sw.setChecked(false, false);
    EXPECT_FALSE(sw.isChecked());
    EXPECT_TRUE(sw.ready);
    sw.acquireTextures();
    EXPECT_FLOAT_EQ(sw.knobQuad->transform->position[0], sw.uncheckedPosition[0]);
}
