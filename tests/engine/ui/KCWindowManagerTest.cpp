#include "WindowRig.h"

#include "engine/core/KCLocalization.h"
#include "engine/base/KCMessageBox.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "engine/base/KCRedraw.h"

#include <functional>
#include <stdexcept>

using namespace wintest;

using Events = std::vector<std::string>;

TEST_F(WindowTest, StackIsOrderedByLayerNewestFirstWithinALayer)
{
    plain("W1", R"(layer="5")");
    plain("W2", R"(layer="10")");
    plain("W3", R"(layer="5")");
    for (const char* name : {"W1", "W2", "W3"})
        manager.open(name);
    EXPECT_EQ(names(), (std::vector<std::string>{"W2", "W3", "W1"}));
    EXPECT_EQ(events(), (Events{"open.W1", "open.W2", "open.W3"}));
    // A shown window is returned as it is, with no second event.
    EXPECT_EQ(manager.open("W1"), manager.find("W1"));
    EXPECT_EQ(events().size(), 3u);
    EXPECT_EQ(manager.open("nobody"), nullptr);
    EXPECT_EQ(manager.findShown("W3"), manager.find("W3"));
}

// Three windows, each with a 20 x 20 button: A (layer 1) at x 0, M (layer 2,
// modal) at x 100, F (layer 3) at x 200.
TEST_F(WindowTest, InputGoesFrontToBackAndAModalWindowStopsIt)
{
    struct Case {
        const char* name;
        bool withModal;
        int x;
        bool taken;
        Events events;
    };
    const std::vector<Case> cases = {
        {"front window first", true, 210, true, {"click.F.5"}},
        {"modal window's own button", true, 110, true, {"click.M.4"}},
        {"empty spot of the modal window", true, 500, true, {}},
        {"behind the modal window", true, 10, true, {}},
        {"without it, the back window", false, 10, true, {"click.A.3"}},
        {"without it, an empty spot", false, 500, false, {}},
    };
    plain("A", R"(layer="1")", 3, 0, 0);
    plain("M", R"(layer="2" _modal="yes")", 4, 100, 0);
    plain("F", R"(layer="3")", 5, 200, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"A", "M", "F"})
            if (c.withModal || std::string(name) != "M")
                manager.open(name);
        frame();
        log.clear();
        move(c.x, 10);
        move(c.x, 10);
        down();
        EXPECT_EQ(up(), c.taken);
        EXPECT_EQ(events(), c.events);
        for (KCWindow* w : std::vector<KCWindow*>(manager.shownWindows()))
            w->hide(true);
        frame();
        frame();
        frame();
        ASSERT_TRUE(names().empty());
    }
}

// The pointer over one button, then in one move over another (as when the
// window moved under the pointer, or a script drives it): the move ends at
// the button it left, yet a press at once lands on the button under the
// pointer, in the same window and in a window behind.
TEST_F(WindowTest, APressLandsOnTheWidgetUnderThePointerAfterAJump)
{
    struct Case {
        const char* name;
        int from;       // x of the hovered button
        int to;         // x the pointer jumps to
        Events events;
    };
    const std::vector<Case> cases = {
        {"to a later button of the window", 10, 210, {"click.Front.6"}},
        {"to an earlier button of the window", 210, 10, {"click.Front.5"}},
        {"to a button of the window behind", 10, 410, {"click.Back.3"}},
        {"to an empty spot", 10, 700, {}},
    };
    plain("Back", R"(layer="1")", 3, 400, 0);
    load("Front", windowFile("Front",
                             R"(layer="2" _typeOpen="SH_MOMENTAL" _typeClose="SH_MOMENTAL" _typePos="POS_IN_PIX" )"
                             R"(_position="0 0")",
                             R"(<GUI><BUTTON5 ID="5" TEXTURE="button.png"><POSITION>0 0</POSITION></BUTTON5>)"
                             R"(<BUTTON5 ID="6" TEXTURE="button.png"><POSITION>200 0</POSITION></BUTTON5></GUI>)"));
    manager.open("Back");
    manager.open("Front");
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move(c.from, 10);
        move(c.from, 10);
        log.clear();
        move(c.to, 10);
        down();
        up();
        EXPECT_EQ(events(), c.events);
        move(600, 300);
        move(600, 300);
    }
}

TEST_F(WindowTest, DuringTheOpenAPressIsTakenAndAReleasePassesOn)
{
    plain("Back", "", 3, 0, 0);
    load("Opening", windowFile("Opening", R"(layer="1" _typeOpen="SH_FADE" _timeShow="1")"));
    manager.open("Back");
    manager.open("Opening");
    log.clear();
    move(10, 10);
    move(10, 10);
    EXPECT_TRUE(down()) << "swallowed by the opening window";
    EXPECT_FALSE(up());
    EXPECT_TRUE(events().empty());
}

TEST_F(WindowTest, ActivationFollowsTheModalWindow)
{
    plain("Back", R"(layer="1")");
    plain("Modal", R"(layer="2" _modal="1")");
    plain("Front", R"(layer="3")");
    manager.open("Back");
    manager.open("Front");
    log.clear();
    manager.open("Modal");
    // A window of a higher layer in front of the modal one stays active.
    EXPECT_EQ(logged([](const std::string& e) { return e.find("ctivate") != std::string::npos; }),
              (Events{"Front:onActivate", "Modal:onActivate", "Back:onDeactivate"}));
    // Its removal activates the windows behind it again.
    manager.find("Modal")->hide(true);
    log.clear();
    frame();
    EXPECT_EQ(logged([](const std::string& e) { return e.find("ctivate") != std::string::npos; }),
              (Events{"Front:onActivate", "Back:onActivate"}));
}

namespace {

KEV::KC_GUI_BUTTON5* buttonOf(KCWindow* window, int32_t id)
{
    return dynamic_cast<KEV::KC_GUI_BUTTON5*>(window->gui->root->findChild(id));
}

} // namespace

// The pointer jumps from a button of a window behind onto a button of the
// window in front: the front window's report that the pointer came on says
// only where the pointer is, so the window behind learns from the same move
// that the pointer left its button (before any re-check of the hover).
TEST_F(WindowTest, AWindowBehindLearnsThePointerLeftItWhenTheOneInFrontReportsItCame)
{
    plain("Back", R"(layer="1")", 3, 0, 0);
    plain("Front", R"(layer="2")", 4, 100, 0);
    manager.open("Back");
    manager.open("Front");
    frame();
    KEV::KC_GUI_BUTTON5* behind = buttonOf(manager.find("Back"), 3);
    KEV::KC_GUI_BUTTON5* inFront = buttonOf(manager.find("Front"), 4);
    move(10, 10);
    ASSERT_EQ(behind->state, KEV::KC_GUI_BUTTON5::HOVER);
    EXPECT_TRUE(move(110, 10));
    EXPECT_EQ(inFront->state, KEV::KC_GUI_BUTTON5::HOVER);
    EXPECT_EQ(behind->state, KEV::KC_GUI_BUTTON5::NORMAL) << "the button left behind still shows its hover";
    EXPECT_FALSE(behind->hot);
    log.clear();
    down();
    up();
    EXPECT_EQ(events(), (Events{"click.Front.4"}));
}

// What a modal window hides takes no hover: the button under the pointer
// lets go of it when the dialog opens over it, its own re-checks of the
// hover find nothing while the dialog stays, nor do those of a window that
// opens behind the dialog; once the dialog has gone, the button under the
// pointer shows its hover again.
TEST_F(WindowTest, NothingBehindAModalWindowTakesTheHover)
{
    plain("Back", R"(layer="1")", 3, 0, 0);
    plain("Late", R"(layer="1")", 5, 0, 40);
    plain("Dialog", R"(layer="2" _modal="1")", 4, 300, 300);
    manager.open("Back");
    frame();
    KEV::KC_GUI_BUTTON5* under = buttonOf(manager.find("Back"), 3);
    KEV::KC_GUI_BUTTON5* late = buttonOf(manager.find("Late"), 5);
    move(10, 10);
    ASSERT_EQ(under->state, KEV::KC_GUI_BUTTON5::HOVER);
    takeRedraw();
    manager.open("Dialog");
    EXPECT_EQ(under->state, KEV::KC_GUI_BUTTON5::NORMAL) << "the hover stays under the dialog";
    EXPECT_FALSE(under->hot);
    EXPECT_TRUE(redrawPending());
    settle(4);
    move(12, 12);
    settle(4);
    EXPECT_EQ(under->state, KEV::KC_GUI_BUTTON5::NORMAL) << "the hover came back under the dialog";
    manager.open("Late");
    move(10, 50);
    settle(4);
    EXPECT_EQ(late->state, KEV::KC_GUI_BUTTON5::NORMAL) << "a window opened behind the dialog hovers";

    move(10, 10);
    manager.find("Dialog")->hide(true);
    settle(2);
    EXPECT_EQ(under->state, KEV::KC_GUI_BUTTON5::HOVER);
    log.clear();
    down();
    up();
    EXPECT_EQ(events(), (Events{"click.Back.3"}));
}

TEST_F(WindowTest, QueuedWindowsOpenOneAfterAnother)
{
    LogWindow* t1 = plain("T1");
    plain("T2");
    EXPECT_EQ(manager.enqueue("T1"), t1);
    EXPECT_EQ(manager.enqueue("nobody"), nullptr);
    manager.enqueue("T2");
    EXPECT_EQ(names(), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(manager.windowQueue().size(), 2u);
    frame();
    t1->hide();
    frame();
    EXPECT_EQ(events(), (Events{"open.T1", "close.T1", "open.T2"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"T2"}));
    manager.find("T2")->hide();
    frame();
    frame();
    EXPECT_TRUE(manager.windowQueue().empty());
    EXPECT_TRUE(names().empty());
    // A queue that ran empty opens the next window at once again.
    manager.enqueue("T2");
    EXPECT_EQ(names(), (std::vector<std::string>{"T2"}));
}

TEST_F(WindowTest, AtMostOneWindowIsRemovedPerFrame)
{
    LogWindow* a = plain("A", R"(layer="2")");
    LogWindow* b = plain("B", R"(layer="1")");
    manager.open("A");
    manager.open("B");
    frame();
    a->hide();
    b->hide();
    log.clear();
    frame();
    EXPECT_EQ(events(), (Events{"close.A"}));
    frame();
    EXPECT_EQ(events(), (Events{"close.A", "close.B"}));
}

// Windows acting on windows from inside the manager's own walks.
TEST_F(WindowTest, OpenFromAButtonHandlerJoinsAfterTheWalk)
{
    LogWindow* a = plain("A", "", 3, 0, 0);
    plain("B", R"(layer="9")", 4, 100, 0);
    a->actions["button3"] = [&] {
        KCWindow* b = manager.open("B");
        // Shown at once, on the stack after the walk.
        log.push_back(std::string("B shown ") + (b->shown ? "yes" : "no") + ", on stack " +
                      (manager.findShown("B") ? "yes" : "no"));
    };
    manager.open("A");
    frame();
    log.clear();
    click(10, 10);
    EXPECT_EQ(logged([](const std::string& e) { return e.rfind("A:", 0) != 0 && e.rfind("B:", 0) != 0; }),
              (Events{"B shown yes, on stack no", "click.A.3", "open.B"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(WindowTest, AWindowReShowingItselfFromItsHiddenHookStaysOnceOnTheStack)
{
    LogWindow* w = plain("Again");
    int reshows = 1;
    w->actions["onHidden"] = [&] {
        if (reshows-- > 0)
            manager.open("Again");
    };
    manager.open("Again");
    frame();
    w->hide();
    frame();
    EXPECT_EQ(names(), (std::vector<std::string>{"Again"}));
    EXPECT_TRUE(w->shown);
    settle(3);
    w->hide();
    frame();
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(events(), (Events{"open.Again", "close.Again"}));
}

TEST_F(WindowTest, HooksOpeningWindowsDuringTheMoveWalkAndActivation)
{
    LogWindow* back = plain("Back", R"(layer="1")", 3, 0, 0);
    plain("Modal", R"(layer="5" _modal="1")");
    plain("Top", R"(layer="9")");
    back->actions["onActivate"] = [&] { manager.open("Top"); };
    back->actions["onDeactivate"] = [&] { manager.open("Top"); };
    manager.open("Back");
    manager.open("Modal");
    EXPECT_EQ(names(), (std::vector<std::string>{"Top", "Modal", "Back"}));
    frame();
    back->actions.clear();
    // A move hook opening windows while the move walk runs: they join at once.
    manager.find("Top")->hide(true);
    manager.find("Modal")->hide(true);
    settle(3);
    ASSERT_EQ(names(), (std::vector<std::string>{"Back"}));
    back->actions["move"] = [&] {
        manager.open("Modal");
        manager.open("Top");
    };
    move(10, 10);
    EXPECT_EQ(names(), (std::vector<std::string>{"Top", "Modal", "Back"}));
    // The modal window that joined in the hook hides the window the move was
    // on: its button, under the pointer, takes no hover.
    EXPECT_EQ(buttonOf(back, 3)->state, KEV::KC_GUI_BUTTON5::NORMAL);
}

TEST_F(WindowTest, LoadListSkipsWhatNoCreatorKnows)
{
    rig.file("a.xml", windowFile("ListA", ""));
    rig.file("simple.xml", windowFile("ListSimple", "", "", "G_WINDOW_SIMPLE"));
    rig.file("odd.xml", windowFile("ListOdd", "", "", "G_WINDOW_NOTHING"));
    rig.file("list.xml", R"(<windows><w file="a.xml"/><w/><w file="odd.xml"/><w file="simple.xml"/></windows>)");
    rig.mount();
    EXPECT_TRUE(manager.loadList("list.xml"));
    std::vector<std::string> loaded;
    for (const auto& w : manager.allWindows())
        loaded.push_back(w->name);
    EXPECT_EQ(loaded, (std::vector<std::string>{"ListA", "ListSimple"}));
    EXPECT_NE(dynamic_cast<KCWindow_Simple*>(manager.find("ListSimple")), nullptr);
    EXPECT_LT(rig.refs("list.xml"), 1);

    KCWindowManager bare(nullptr);
    EXPECT_FALSE(bare.loadList("list.xml"));
    EXPECT_TRUE(bare.allWindows().empty());
}

TEST_F(WindowTest, LabelsAreLocalisedAtLoad)
{
    pugi::xml_document rows;
    rows.load_string("<Table><Row><Cell><Data>greeting</Data></Cell><Cell><Data>Hello</Data></Cell></Row></Table>");
    KCLocalization localisation;
    localisation.build(rows.document_element().first_child());
    manager.localisation = &localisation;
    load("Loc", windowFile("Loc", "", R"(<GUI><WLABEL ID="2" FONT="none.xml" FONT_TEXTURE="none.png" TEXT="greeting"/>
                                            <WLABEL ID="3" FONT="none.xml" FONT_TEXTURE="none.png" TEXT="unknown"/></GUI>)"));
    KCWindow* w = manager.find("Loc");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(static_cast<KEV::KC_GUI_WLABEL*>(w->gui->root->findChild(2))->text(), L"Hello");
    EXPECT_EQ(static_cast<KEV::KC_GUI_WLABEL*>(w->gui->root->findChild(3))->text(), L"unknown");
}

TEST_F(WindowTest, AMissingWindowFileIsAFatalLoadError)
{
    rig.mount();
    EXPECT_EXIT(
        {
            setMessageBoxSink([](const std::string&, const std::string&) {});
            manager.loadWindow("missing.xml");
        },
        ::testing::ExitedWithCode(255), "");
}

// A load error may come back as an exception (a message box hook that throws,
// as the fuzzing does): the half-loaded window must not be left behind.
struct ThrowingWindow : LogWindow {
    static inline int alive = 0;
    ThrowingWindow() { ++alive; }
    ~ThrowingWindow() override { --alive; }
    static KCWindow* create() { return new ThrowingWindow(); }
    void onLoad(const pugi::xml_node&) override { throw std::runtime_error("load error"); }
};

TEST_F(WindowTest, AWindowWhoseLoadThrowsIsNotKept)
{
    registerWindowType("THROWS", &ThrowingWindow::create);
    EXPECT_THROW(load("Bad", windowFile("Bad", "", "", "THROWS")), std::runtime_error);
    EXPECT_EQ(ThrowingWindow::alive, 0);
    EXPECT_EQ(manager.find("Bad"), nullptr);
}

TEST_F(WindowTest, DestroyAllEmptiesEverythingSilently)
{
    plain("A");
    plain("B");
    manager.enqueue("A");
    manager.enqueue("B");
    log.clear();
    manager.destroyAll();
    EXPECT_TRUE(manager.allWindows().empty());
    EXPECT_TRUE(manager.shownWindows().empty());
    EXPECT_TRUE(manager.windowQueue().empty());
    EXPECT_TRUE(log.empty());
    frame();
}

// What the screen shows changes: a window opening or closing, a shown text,
// a widget shown, hidden, moved or faded. The same value set again is no
// change and asks for no picture.
TEST_F(WindowTest, ChangesOfWhatIsShownAskForAPicture)
{
    plain("W1", "");
    manager.update();
    KEV::KC_GUI_WLABEL label(1, "", "", "");
    label.setText(std::wstring(L"12"));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool asks;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a window opens", [&] { manager.open("W1"); manager.update(); }, true},
        {"the shown windows tick", [&] { manager.update(); }, false},
        {"a label's text changes", [&] { label.setText(std::wstring(L"13")); }, true},
        {"a label's text is set again", [&] { label.setText(std::wstring(L"13")); }, false},
        {"a widget is hidden", [&] { label.setVisible(false); }, true},
        {"a hidden widget is hidden again", [&] { label.setVisible(false); }, false},
        {"a widget moves", [&] { label.setPosition(4.0f, 5.0f, 0.0f); }, true},
        {"a widget fades", [&] { label.setAlpha(0.5f); }, true},
        {"a widget is set to where it is", [&] { label.setPosition(4.0f, 5.0f, 0.0f); }, false},
    };
    for (const Case& c : cases) {
        takeRedraw();
        c.change();
        EXPECT_EQ(redrawPending(), c.asks) << c.what;
    }
    takeRedraw();
}
