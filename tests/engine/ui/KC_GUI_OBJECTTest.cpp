/*
 * Tests for the widget tree base: how input, update, drawing and texture passes travel through
 * children, how the hot flag moves, how widgets are found and linked, and how hot spots are
 * hit-tested. Probe stands in for a widget. It answers each handler with a code set by the test,
 * counts its calls and can log them. A code of 0 is treated as no answer: the passes go on to the
 * next widget and, when nothing answers, return null. The hot-spot tests build transforms by hand
 * and check which points along each shape's edges count as inside.
 */
#include "GuiFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace KEV;

namespace {

// A widget that answers each handler with a set code and notes its calls.
class Probe : public KC_GUI_OBJECT {
public:
    // The log is optional. When it is null, note records nothing, but the calls are still counted.
    Probe(int32_t id, std::vector<std::string>* log_ = nullptr) : KC_GUI_OBJECT(id), log(log_)
    {
    }

    // Every handler goes through answer, so calls counts update, key and move calls together.
    KC_GUI_EVENT* update() override { return answer("update", updateCode); }
    KC_GUI_EVENT* onKeyUp() override { return answer("up", upCode); }
    KC_GUI_EVENT* onKeyDown() override { return answer("down", downCode); }
    KC_GUI_EVENT* onMouseMove() override { return answer("move", moveCode); }
    void draw() override { note("draw"); }
    void onAlphaChanged(float) override { note("alpha"); }
    void acquireTextures() override { note("acquire"); }

    int updateCode = 0, upCode = 0, downCode = 0, moveCode = 0;
    int calls = 0;
    std::vector<std::string>* log;

private:
    void note(const std::string& what)
    {
        if (log)
            log->push_back(what + std::to_string(id()));
    }
    KC_GUI_EVENT* answer(const std::string& what, int c)
    {
        ++calls;
        note(what);
        return report(c);
    }
};

Probe* addProbe(KC_GUI_OBJECT& parent, int32_t id, std::vector<std::string>* log = nullptr)
{
    // attach takes ownership, so the returned Probe lives as long as its parent.
    return static_cast<Probe*>(parent.attach(std::make_unique<Probe>(id, log)));
}

} // namespace

class TreeTest : public GuiTest {};

TEST_F(TreeTest, DisabledParentHidesItsSubtreeFromInputAndUpdate)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_OBJECT* parent = root.attach(std::make_unique<KC_GUI_OBJECT>(1));
    Probe* child = addProbe(*parent, 2);
    child->downCode = GUI_PRESSED;
    child->updateCode = GUI_CHANGED;
    // Disabling only the parent is enough to keep the press, update and move passes away from the
    // child.
    parent->enabled = false;  // the child itself stays enabled
    EXPECT_EQ(root.dispatchPointerPress(), nullptr);
    EXPECT_EQ(root.updateTree(), nullptr);
    EXPECT_EQ(root.dispatchPointerMove(), nullptr);
    EXPECT_EQ(child->calls, 0);
}

TEST_F(TreeTest, OnlyTheFirstReactingChildGetsTheEvent)
{
    KC_GUI_OBJECT root(0);
    Probe* first = addProbe(root, 1);
    Probe* second = addProbe(root, 2);
    // Both children would answer. The first in attach order wins, and the event returned is that
    // child's own event object.
    first->downCode = second->downCode = GUI_PRESSED;
    KC_GUI_EVENT* e = root.dispatchPointerPress();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e, &first->event);
    EXPECT_EQ(e->id, 1);
    EXPECT_EQ(e->code, GUI_PRESSED);
    EXPECT_EQ(second->calls, 0);
}

// A move reaches every widget past reports that only say where the pointer
// is (entered, left); any other report ends it and is the answer. Other
// passes end at the first answer whatever it is.
TEST_F(TreeTest, AMoveGoesOnPastEnteredAndLeftReports)
{
    struct Case {
        const char* name;
        std::vector<int> codes;  // the children's move answers, in order
        int answeredBy;          // the index of the answer, -1 none
        int calls;               // how many children were called
    };
    // A move keeps the first entered or left report as its answer unless a later widget reports
    // something else. So {LEFT, ENTERED, 0} calls all three and answers with child 0. {ENTERED,
    // DRAGGED, ...} stops at child 1 after two calls. {0, 0} calls both and returns null.
    const Case cases[] = {
        {"left, then entered", {GUI_LEFT, GUI_ENTERED, 0}, 0, 3},
        {"entered, then dragged", {GUI_ENTERED, GUI_DRAGGED, GUI_ENTERED}, 1, 2},
        {"keeps the focus first", {GUI_KEEPS_FOCUS, GUI_LEFT}, 0, 1},
        {"nothing, then left", {0, GUI_LEFT, GUI_ENTERED}, 1, 3},
        {"nothing at all", {0, 0}, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_GUI_OBJECT root(0);
        std::vector<Probe*> probes;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            probes.push_back(addProbe(root, int32_t(i + 1)));
            probes.back()->moveCode = c.codes[i];
            // The press answers match the move answers, so the press pass can be checked against
            // the same codes below.
            probes.back()->downCode = c.codes[i];
        }
        KC_GUI_EVENT* e = moveTo(root, 5, 5);
        EXPECT_EQ(e, c.answeredBy < 0 ? nullptr : &probes[size_t(c.answeredBy)]->event);
        int called = 0;
        for (Probe* p : probes)
            called += p->calls;
        EXPECT_EQ(called, c.calls);
        // A press stops at its first answer.
        for (Probe* p : probes)
            p->calls = 0;
        root.dispatchPointerPress();
        called = 0;
        for (Probe* p : probes)
            called += p->calls;
        const auto firstAnswer = std::find_if(c.codes.begin(), c.codes.end(), [](int code) { return code != 0; });
        // The press stops at the first nonzero code. For {0, LEFT, ENTERED} that makes two calls,
        // and with no nonzero code every child is called.
        EXPECT_EQ(called, firstAnswer == c.codes.end() ? int(c.codes.size()) : int(firstAnswer - c.codes.begin()) + 1);
    }
}

TEST_F(TreeTest, OwnHandlerRunsOnlyWhenNoChildAnswered)
{
    // Root is itself a Probe, so its own press handler can answer.
    Probe root(0);
    root.downCode = GUI_PRESSED;
    Probe* child = addProbe(root, 1);
    EXPECT_EQ(root.dispatchPointerPress(), &root.event);
    child->downCode = GUI_PRESSED;
    root.calls = 0;
    EXPECT_EQ(root.dispatchPointerPress(), &child->event);
    EXPECT_EQ(root.calls, 0);
}

TEST_F(TreeTest, ClickOnANestedWidgetMakesItsAncestorsHotAndClearsOtherBranches)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_OBJECT* left = root.attach(std::make_unique<KC_GUI_OBJECT>(1));
    Probe* leftLeaf = addProbe(*left, 11);
    KC_GUI_OBJECT* right = root.attach(std::make_unique<KC_GUI_OBJECT>(2));
    Probe* rightLeaf = addProbe(*right, 21);
    KC_GUI_OBJECT* later = root.attach(std::make_unique<KC_GUI_OBJECT>(3));
    Probe* laterLeaf = addProbe(*later, 31);
    // Every widget starts hot. Root, right and rightLeaf are then cleared, which shows which flags
    // the release sets again.
    root.setHot(true);
    rightLeaf->upCode = GUI_CLICKED;
    rightLeaf->hot = false;
    root.hot = false;
    right->hot = false;

    KC_GUI_EVENT* e = root.dispatchPointerRelease();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, 21);
    EXPECT_TRUE(root.hot);
    EXPECT_TRUE(right->hot);
    EXPECT_FALSE(rightLeaf->hot);  // the taker's own flag is its own business
    EXPECT_FALSE(left->hot);
    EXPECT_FALSE(leftLeaf->hot);
    EXPECT_FALSE(later->hot);  // input passes clear every other child
    EXPECT_FALSE(laterLeaf->hot);
}

TEST_F(TreeTest, UpdatePassClearsOnlyTheChildrenBeforeTheTaker)
{
    KC_GUI_OBJECT root(0);
    Probe* before = addProbe(root, 1);
    Probe* taker = addProbe(root, 2);
    Probe* after = addProbe(root, 3);
    root.setHot(true);
    taker->updateCode = GUI_PRESSED;
    // The update pass clears the hot flag only of siblings tried before the taker. The later
    // sibling keeps its flag.
    EXPECT_EQ(root.updateTree(), &taker->event);
    EXPECT_FALSE(before->hot);
    EXPECT_TRUE(after->hot);
}

TEST_F(TreeTest, FocusTakingCodesMoveTheFocusOthersDoNot)
{
    struct Case {
        int code;
        bool takesFocus;
    };
    // The focus-taking codes make root hot and clear the other child. The rest leave both flags as
    // they were.
    for (Case c : {Case{2, true}, Case{7, true}, Case{8, true}, Case{11, true}, Case{3, false},
                   Case{4, false}, Case{9, false}, Case{10, false}}) {
        SCOPED_TRACE(c.code);
        KC_GUI_OBJECT root(0);
        Probe* other = addProbe(root, 1);
        Probe* taker = addProbe(root, 2);
        other->hot = true;
        taker->moveCode = c.code;
        EXPECT_EQ(root.dispatchPointerMove(), &taker->event);
        EXPECT_EQ(root.hot, c.takesFocus);
        EXPECT_EQ(other->hot, !c.takesFocus);
    }
}

TEST_F(TreeTest, PointerMoveCopiesThePointerIntoEveryWidgetItReaches)
{
    KC_GUI_OBJECT root(0);
    Probe* child = addProbe(root, 1);
    moveTo(root, 12, 34);
    // The pointer is copied into root and into each child the move reaches.
    EXPECT_EQ(root.pointerX, 12.0f);
    EXPECT_EQ(child->pointerY, 34.0f);
}

TEST_F(TreeTest, FindChildSearchesDepthFirstAndNeverTestsItself)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_OBJECT* a = root.attach(std::make_unique<KC_GUI_OBJECT>(5));
    KC_GUI_OBJECT* deep = a->attach(std::make_unique<KC_GUI_OBJECT>(0));
    KC_GUI_OBJECT* b = root.attach(std::make_unique<KC_GUI_OBJECT>(0));
    KC_GUI_OBJECT* twin = a->attach(std::make_unique<KC_GUI_OBJECT>(7));
    root.attach(std::make_unique<KC_GUI_OBJECT>(7));
    // Depth-first: "deep", under child 5, is found before the later child b, and a's child 7
    // before root's own later 7. "deep" has id 0 itself, yet its own search returns null.
    EXPECT_EQ(root.findChild(0), deep);
    EXPECT_NE(root.findChild(0), b);
    EXPECT_EQ(root.findChild(7), twin);
    EXPECT_EQ(root.findChild(99), nullptr);
    EXPECT_EQ(deep->findChild(0), nullptr);
}

TEST_F(TreeTest, SetAlphaReachesTheChildrenBeforeTheParent)
{
    std::vector<std::string> log;
    Probe root(0, &log);
    Probe* child = addProbe(root, 1, &log);
    addProbe(*child, 2, &log);
    root.setAlpha(0.25f);
    // Alpha is handed down first and applied on the way back up, so the innermost child is told
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"alpha2", "alpha1", "alpha0"}));
    EXPECT_EQ(child->children[0]->alpha, 0.25f);
}

TEST_F(TreeTest, DrawTreeSkipsInvisibleSubtreesAndTexturePassesGoPreOrder)
{
    std::vector<std::string> log;
    Probe root(0, &log);
    Probe* shown = addProbe(root, 1, &log);
    addProbe(*shown, 2, &log);
    Probe* hidden = addProbe(root, 3, &log);
    addProbe(*hidden, 4, &log)->visible = true;
    hidden->visible = false;
    root.drawTree();
    // The hidden subtree is skipped even though its child is visible, while the texture pass
    // visits every widget in pre-order.
    EXPECT_EQ(log, (std::vector<std::string>{"draw0", "draw1", "draw2"}));
    log.clear();
    root.acquireTexturesTree();
    EXPECT_EQ(log, (std::vector<std::string>{"acquire0", "acquire1", "acquire2", "acquire3",
                                             "acquire4"}));
}

TEST_F(TreeTest, VisibilityAndEnablingReachEveryDescendant)
{
    KC_GUI_OBJECT root(0);
    KC_GUI_OBJECT* child = root.attach(std::make_unique<KC_GUI_OBJECT>(1));
    KC_GUI_OBJECT* grandchild = child->attach(std::make_unique<KC_GUI_OBJECT>(2));
    root.setVisible(false);
    root.setEnabled(false);
    EXPECT_FALSE(grandchild->visible);
    EXPECT_FALSE(grandchild->enabled);
}

TEST_F(TreeTest, AttachLinksParentOwnerAndTransform)
{
    KC_GUI_OBJECT root(0);
    int ownerTag = 0;
    root.owner = &ownerTag;
    root.setPosition(100.0f, 50.0f, 0.0f);
    KC_GUI_OBJECT* child = root.attach(std::make_unique<KC_GUI_OBJECT>(1));
    child->setPosition(10.0f, 5.0f, 0.0f);
    EXPECT_EQ(child->parent, &root);
    EXPECT_EQ(child->owner, &ownerTag);
    EXPECT_EQ(child->transform->parent, root.transform.get());
    KS_TRANSFORM3_AUTO world = child->transform->getAbsolute();
    // The child's absolute position adds its own position to its parent's: 100 + 10 and 50 + 5.
    EXPECT_FLOAT_EQ(world.position[0], 110.0f);
    EXPECT_FLOAT_EQ(world.position[1], 55.0f);
}

// ---- hot-spot test ----------------------------------------------------------------

TEST(HotSpotTest, CircleAtItsEdge)
{
    KS_TRANSFORM3_AUTO t;
    t.position[0] = t.position[1] = 100.0f;
    KC_GUI_HOTSPOT circle{KC_GUI_HOTSPOT::CIRCLE, 10.0f, 0.0f, &t};
    // Each point is about 9.9 away (sqrt(49 + 49)), so it is inside. At (108, 108) the distance is
    // about 11.3.
    EXPECT_TRUE(hitTestHotSpot(&circle, 107.0f, 107.0f));   // 9.9 away
    EXPECT_FALSE(hitTestHotSpot(&circle, 108.0f, 108.0f));  // 11.3 away
    // A point exactly at the radius is outside: the test is strict.
    EXPECT_FALSE(hitTestHotSpot(&circle, 110.0f, 100.0f));  // exactly the radius
    EXPECT_TRUE(hitTestHotSpot(&circle, 100.0f, 90.5f));
    EXPECT_FALSE(hitTestHotSpot(&circle, 111.0f, 100.0f));
}

TEST(HotSpotTest, KindsOtherThanCircleAndRectangleNeverHit)
{
    KS_TRANSFORM3_AUTO t;
    // A hot spot whose kind is neither circle nor rectangle never hits, and neither does a null
    // hot spot.
    for (int kind : {0, 3, -1}) {
        KC_GUI_HOTSPOT h{kind, 100.0f, 100.0f, &t};
        EXPECT_FALSE(hitTestHotSpot(&h, 1.0f, 1.0f));
    }
    EXPECT_FALSE(hitTestHotSpot(nullptr, 0.0f, 0.0f));
}

TEST(HotSpotTest, RectangleEdgesAreOutside)
{
    // 40 x 20 centred on (200, 100).
    KS_TRANSFORM3_AUTO t;
    t.position[0] = 200.0f;
    t.position[1] = 100.0f;
    t.hotspot[0] = 20.0f;
    t.hotspot[1] = 10.0f;
    // The hotspot offset of 20, 10 centres the rectangle on its position, so it spans x 180 to 220
    // and y 90 to 110, edges excluded.
    KC_GUI_HOTSPOT rect{KC_GUI_HOTSPOT::RECTANGLE, 40.0f, 20.0f, &t};
    struct Case {
        float x, y;
        bool inside;
    };
    for (Case c : {Case{200, 100, true}, Case{180.5f, 90.5f, true}, Case{219.5f, 109.5f, true},
                   Case{180, 100, false}, Case{220, 100, false}, Case{200, 90, false},
                   Case{200, 110, false}, Case{221, 100, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(hitTestHotSpot(&rect, c.x, c.y), c.inside);
    }
}

TEST(HotSpotTest, RectangleAnchoredAtItsCornerCoversTheDrawnArea)
{
    // Drawn from (50, 50) to (90, 70): a point left of the position is outside.
    KS_TRANSFORM3_AUTO t;
    // With no hotspot offset the position is the top-left corner, so the rectangle spans 50 to 90
    // and 50 to 70. Points left of or above the position fall outside.
    t.position[0] = t.position[1] = 50.0f;
    KC_GUI_HOTSPOT rect{KC_GUI_HOTSPOT::RECTANGLE, 40.0f, 20.0f, &t};
    EXPECT_TRUE(hitTestHotSpot(&rect, 85.0f, 65.0f));
    EXPECT_FALSE(hitTestHotSpot(&rect, 45.0f, 45.0f));
    EXPECT_FALSE(hitTestHotSpot(&rect, 15.0f, 35.0f));
}

TEST(HotSpotTest, RotatedRectangleAtItsEdges)
{
    // 40 x 20 centred on (100, 100), turned a quarter: it now spans 20 wide
    // and 40 high.
    KS_TRANSFORM3_AUTO t;
    t.position[0] = t.position[1] = 100.0f;
    t.hotspot[0] = 20.0f;
    t.hotspot[1] = 10.0f;
    // After a quarter turn the half extents swap: 10 across and 20 down. A point at x 119 would be
    // inside the unturned rectangle but is outside now.
    t.rotation[2] = static_cast<float>(M_PI / 2.0);
    KC_GUI_HOTSPOT rect{KC_GUI_HOTSPOT::RECTANGLE, 40.0f, 20.0f, &t};
    EXPECT_TRUE(hitTestHotSpot(&rect, 100.0f, 119.0f));
    EXPECT_TRUE(hitTestHotSpot(&rect, 109.0f, 100.0f));
    EXPECT_FALSE(hitTestHotSpot(&rect, 100.0f, 121.0f));
    EXPECT_FALSE(hitTestHotSpot(&rect, 111.0f, 100.0f));
    EXPECT_FALSE(hitTestHotSpot(&rect, 119.0f, 100.0f));

    // A square turned by 45 degrees: its corners reach past half its side.
    KS_TRANSFORM3_AUTO s;
    s.position[0] = s.position[1] = 100.0f;
    s.hotspot[0] = s.hotspot[1] = 5.0f;
    // Turned 45 degrees, the square's corner lies about 7.07 (5 times sqrt 2) from the centre
    // along x, so 106.5 hits. (104, 104) is about 5.66 along a diagonal that now meets an edge at
    // 5, so it misses.
    s.rotation[2] = static_cast<float>(M_PI / 4.0);
    KC_GUI_HOTSPOT diamond{KC_GUI_HOTSPOT::RECTANGLE, 10.0f, 10.0f, &s};
    EXPECT_TRUE(hitTestHotSpot(&diamond, 106.5f, 100.0f));
    EXPECT_FALSE(hitTestHotSpot(&diamond, 104.0f, 104.0f));
}

TEST(HotSpotTest, ScaledRectangleFollowsItsScale)
{
    KS_TRANSFORM3_AUTO t;
    t.position[0] = t.position[1] = 100.0f;
    t.hotspot[0] = 10.0f;
    t.hotspot[1] = 5.0f;
    // A scale of 2 doubles the 20 x 10 rectangle to half extents of 20 and 10 around (100, 100):
    // (119, 109) hits and (121, 100) misses.
    t.scale[0] = t.scale[1] = 2.0f;
    KC_GUI_HOTSPOT rect{KC_GUI_HOTSPOT::RECTANGLE, 20.0f, 10.0f, &t};
    EXPECT_TRUE(hitTestHotSpot(&rect, 119.0f, 109.0f));
    EXPECT_FALSE(hitTestHotSpot(&rect, 121.0f, 100.0f));
}
