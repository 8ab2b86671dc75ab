/*
 * Drives the confirm and edit box windows through a test window manager. Each fixture writes a
 * font, pictures and a window file, then loads the window by its type. Tests open the window, run
 * frames, and press buttons or keys. They then check the callbacks, widget state and which windows
 * stay shown. Confirm cases cover the order and values passed to the yes/no and result callbacks,
 * message template formatting and type lookup in the registry. Edit box cases cover which
 * characters the line accepts, when accept is enabled, caret clamping, colour settings and a
 * window with no widgets at all.
 */
#include "WindowRig.h"

#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "engine/ui/KC_GUI_WLABEL.h"

using namespace wintest;

namespace {

// Shared window attributes passed to every windowFile call here: opening and closing both use
// SH_MOMENTAL and the window sits at pixel position 0 0, so a button with no POSITION of its own
// starts at the window origin, where click(10, 10) reaches it in these tests.
const char* const kInstant = R"(_typeOpen="SH_MOMENTAL" _typeClose="SH_MOMENTAL" _typePos="POS_IN_PIX" _position="0 0")";

// Callback sink: log must point to a std::vector<std::string>; each call appends the tag followed
// by the answer, so ("yesno", 1) gives "yesno1" and ("result", -1) gives "result-1".
void record(void* log, int32_t answer, const char* which)
{
    static_cast<std::vector<std::string>*>(log)->push_back(which + std::to_string(answer));
}

} // namespace

class ConfirmTest : public WindowTest {
protected:
    // Loads a confirm window under the given name whose label 2 holds the template "Hello, %s" and
    // whose only button is 3; the result may be null, so callers assert on it before use.
    KCWindow_Confirm* confirm(const std::string& name = "Confirm_Exit")
    {
        rig.picture("font.png", 64, 64);
        rig.file("font.xml", w2test::fontXml(L"%sabcdHelo, ", 8));
        auto* w = load<KCWindow_Confirm>(
            name, windowFile(name, kInstant,
                             R"(<GUI><WLABEL ID="2" FONT="font.xml" FONT_TEXTURE="font.png" TEXT="Hello, %s"/>
                                     <BUTTON5 ID="3" TEXTURE="button.png"/></GUI>)",
                             "G_WINDOW_CONFIRM"));
        return w;
    }
};

TEST_F(ConfirmTest, AnswersReachBothCallbacksYesNoFirst)
{
    struct Case {
        int32_t id;
        std::vector<std::string> calls;
        bool hidden;
    };
    // Buttons 3, 4 and 5 answer and hide the window, with the yes/no callback firing before the
    // result one: 3 gives yes/no 1 and result 1, 4 gives yes/no 0 and result -1, 5 gives yes/no 0
    // and result 0. Ids 1, 2 and 6 give no call and leave the window shown.
    const std::vector<Case> cases = {
        {3, {"yesno1", "result1"}, true},
        {4, {"yesno0", "result-1"}, true},
        {5, {"yesno0", "result0"}, true},
        {1, {}, false},
        {2, {}, false},
        {6, {}, false},
    };
    KCWindow_Confirm* w = confirm();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> calls;
    w->yesNoCallback.set(&calls, [](void* c, int32_t a) { record(c, a, "yesno"); });
    w->resultCallback.set(&calls, [](void* c, int32_t a) { record(c, a, "result"); });
    // The same window object is reopened for every case, so both callbacks set once above must
    // survive each open and hide.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        calls.clear();
        manager.open("Confirm_Exit");
        frame();
        // onButton is called directly rather than through pointer hit testing, so ids with no
        // widget in the layout can be tried too.
        w->onButton(c.id);
        frame();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(manager.findShown("Confirm_Exit") == nullptr, c.hidden);
        settle(2);
    }
    // A callback stays stored through opening and hiding.
    EXPECT_TRUE(w->yesNoCallback);
}

// openConfirm returns the shown window and stores the given function as its result callback;
// clicking button 3 at (10, 10) then records "result1". For a window that is not a confirm window
// it still returns the window found by name, and for an unknown name it returns nullptr.
TEST_F(ConfirmTest, OpenConfirmSetsTheResultCallback)
{
    confirm();
    plain("Plain");
    std::vector<std::string> calls;
    KCWindow* w = manager.openConfirm("Confirm_Exit", &calls, [](void* c, int32_t a) { record(c, a, "result"); });
    ASSERT_EQ(w, manager.findShown("Confirm_Exit"));
    frame();
    click(10, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"result1"}));
    EXPECT_EQ(manager.openConfirm("Plain", &calls, nullptr), manager.find("Plain"));
    EXPECT_EQ(manager.openConfirm("nobody", &calls, nullptr), nullptr);
}

// Hiding the window from inside the yes/no callback must not start a second close: the hide-begun
// counter reaches exactly 1 and the event log holds a single close after the click.
TEST_F(ConfirmTest, ACallbackHidingTheWindowItselfClosesItOnce)
{
    KCWindow_Confirm* w = confirm();
    int hides = 0;
    w->hideBegunCallback.set(&hides, [](void* h) { ++*static_cast<int*>(h); });
    w->yesNoCallback.set(w, [](void* self, int32_t) { static_cast<KCWindow*>(self)->hide(); });
    manager.open("Confirm_Exit");
    frame();
    click(10, 10);
    settle(2);
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(events(), (std::vector<std::string>{"open.Confirm_Exit", "click.Confirm_Exit.3", "close.Confirm_Exit"}));
}

TEST_F(ConfirmTest, FormatMessageKeepsTheFirstTemplate)
{
    KCWindow_Confirm* w = confirm();
    ASSERT_NE(w->messageLabel, nullptr);
    // The first formatMessage keeps the label's text as messageTemplate, so later calls format
    // from "Hello, %s" rather than from the already formatted "Hello, Ada".
    w->formatMessage(L"Ada");
    EXPECT_EQ(w->messageLabel->text(), L"Hello, Ada");
    w->formatMessage(L"Bob");
    EXPECT_EQ(w->messageLabel->text(), L"Hello, Bob");
    w->formatMessage(42);  // a number for "%s" formats as nothing
    EXPECT_EQ(w->messageLabel->text(), L"Hello, ");
    EXPECT_EQ(w->messageTemplate, L"Hello, %s");
}

TEST_F(ConfirmTest, TypesComeFromTheRegistryOrTheFallback)
{
    // createRegisteredWindow matches the type name exactly: other window type names, the
    // lower-case spelling and an empty name all give nullptr.
    std::unique_ptr<KCWindow> fromRegistry(createRegisteredWindow("G_WINDOW_CONFIRM"));
    EXPECT_NE(dynamic_cast<KCWindow_Confirm*>(fromRegistry.get()), nullptr);
    for (const char* name : {"G_WINDOW_SIMPLE", "G_WINDOW_EDITBOX", "g_window_confirm", ""})
        EXPECT_EQ(createRegisteredWindow(name), nullptr) << name;
    // A registry type needs no name; the later registration wins.
    registerWindowType("LOG", &KCWindow_Confirm::create);
    rig.file("nameless.xml", R"(<window _type="LOG"/>)");
    rig.mount();
    KCWindow* w = manager.loadWindow("nameless.xml");
    EXPECT_NE(dynamic_cast<KCWindow_Confirm*>(w), nullptr);
    // A window file with no name gets the name "gWidnow", spelled as the code has it.
    EXPECT_EQ(w->name, "gWidnow");
    // Registers LogWindow::create under LOG again, so the confirm registration made above does not
    // stay in effect for later tests.
    registerWindowType("LOG", &LogWindow::create);
}

class EditboxTest : public WindowTest {
protected:
    // Builds an edit box: accept button 3 at the origin, button 4 at (50, 0), line box 2 at (300,
    // 100) and hint label 5. settings is appended after the GUI element, so callers pass a
    // settings element or nothing. The font holds blank, low line and full stop glyphs, so the
    // refusals tested below come from the edit box, not the font.
    KCWindow_Editbox* editbox(const std::string& settings = "", const std::string& name = "Name")
    {
        rig.picture("line.png", 200, 30);
        rig.picture("font.png", 256, 256);
        rig.file("font.xml", w2test::fontXml(L"abcdefghij _.-", 10));
        return load<KCWindow_Editbox>(
            name, windowFile(name, kInstant,
                               R"(<GUI><BUTTON5 ID="3" TEXTURE="button.png"/>
                                       <BUTTON5 ID="4" TEXTURE="button.png"><POSITION>50 0</POSITION></BUTTON5>
                                       <LINEBOX ID="2" TEXTURE="line.png" FONT="font.xml" FONT_TEXTURE="font.png">
                                         <POSITION>300 100</POSITION></LINEBOX>
                                       <WLABEL ID="5" FONT="font.xml" FONT_TEXTURE="font.png" TEXT="hint"/></GUI>)" +
                                   settings,
                               "G_WINDOW_EDITBOX"));
    }
    // A key typed through the manager: pressed, then released.
    void type(int key, char32_t character = 0)
    {
        down(key, character);
        up(key);
    }
};

TEST_F(EditboxTest, AcceptIsEnabledOnlyWhileTheLineHoldsText)
{
    KCWindow_Editbox* w = editbox();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->editLine, nullptr);
    ASSERT_NE(w->acceptButton, nullptr);
    EXPECT_TRUE(w->editLine->keepFocus);
    manager.open("Name");
    // Opening with an empty line disables the accept button and hides the hint label; after one
    // frame the line is hot.
    EXPECT_EQ(w->acceptButton->state, KEV::KC_GUI_BUTTON5::DISABLED);
    EXPECT_FALSE(w->hintLabel->visible);
    frame();
    EXPECT_TRUE(w->editLine->hot);

    struct Step {
        const char* name;
        int key;
        char32_t character;
        std::wstring text;
        int acceptState;
    };
    // Each step types one key, then checks the text and accept state. The three refused characters
    // leave "a" and keep accept enabled. Backspace on the one-letter line empties it, which
    // disables accept again.
    const std::vector<Step> steps = {
        {"a letter", 'A', U'a', L"a", KEV::KC_GUI_BUTTON5::NORMAL},
        {"a blank is refused", KCKey::Space, U' ', L"a", KEV::KC_GUI_BUTTON5::NORMAL},
        {"a low line is refused", 189, U'_', L"a", KEV::KC_GUI_BUTTON5::NORMAL},
        {"a full stop is refused", 190, U'.', L"a", KEV::KC_GUI_BUTTON5::NORMAL},
        {"erased", KCKey::Backspace, 0, L"", KEV::KC_GUI_BUTTON5::DISABLED},
        {"typed again", 'B', U'b', L"b", KEV::KC_GUI_BUTTON5::NORMAL},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        type(s.key, s.character);
        EXPECT_EQ(w->getText(), s.text);
        EXPECT_EQ(w->acceptButton->state, s.acceptState);
    }
    // Accepting hides the window; the text stays readable until the next show.
    std::wstring read;
    w->buttonCallback.set(&read, [](void* r, int32_t) {
        *static_cast<std::wstring*>(r) = L"read";
    });
    // The line keeps the focus through every update without claiming it on
    // pointer moves, so the button beside it stays pressable however long
    // the pointer wanders before the click.
    for (int x : {60, 5, 12, 10})
        move(x, 10);
    // Presses and releases at (10, 10), the last move, which reaches accept button 3 at the window
    // origin.
    down();
    up();
    EXPECT_EQ(read, L"read");
    settle(2);
    EXPECT_TRUE(names().empty());
    // The text survives hiding; the next open clears it and disables accept.
    EXPECT_EQ(w->getText(), L"b");
    manager.open("Name");
    EXPECT_EQ(w->getText(), L"");
    EXPECT_EQ(w->acceptButton->state, KEV::KC_GUI_BUTTON5::DISABLED);
}

TEST_F(EditboxTest, SetTextPutsTheCaretWithinTheText)
{
    KCWindow_Editbox* w = editbox();
    manager.open("Name");
    // Each pair is a requested caret and the expected caret for the five-letter text: 99 clamps to
    // the length 5, -1 clamps to 0, and 3 and 5 stay as given.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{99, 5}, {-1, 0}, {3, 3}, {5, 5}};
    for (const auto& [caret, expected] : cases) {
        w->setText(L"abcde", caret);
        EXPECT_EQ(w->getText(), L"abcde");
        EXPECT_EQ(w->editLine->caret, expected) << caret;
    }
}

TEST_F(EditboxTest, SettingsColours)
{
    struct Case {
        std::string settings;
        uint32_t text, error;
    };
    // Defaults are opaque white text and opaque red errors; each settings attribute overrides only
    // its own colour, read as a hex ARGB value such as "80102030".
    const std::vector<Case> cases = {
        {"", 0xFFFFFFFFu, 0xFFFF0000u},
        {R"(<settings text_color_error="FF00FF00"/>)", 0xFFFFFFFFu, 0xFF00FF00u},
        {R"(<settings text_color="80102030"/>)", 0x80102030u, 0xFFFF0000u},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Every case loads a new window, so each needs a distinct name.
        const std::string name = "Name" + std::to_string(n++);
        KCWindow_Editbox* w = editbox(c.settings, name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->textColor, c.text);
        EXPECT_EQ(w->errorColor, c.error);
        manager.open(name);
        // The window's textColor reaches its line box, as seen once the window is open.
        EXPECT_EQ(w->editLine->textColor, c.text);
    }
}

// With an empty GUI none of the widget pointers are set. Typing and setText are ignored and
// getText gives an empty string, yet button 4 still hides the window.
TEST_F(EditboxTest, MissingWidgetsLeaveTheirPartsOut)
{
    auto* w = load<KCWindow_Editbox>("Bare", windowFile("Bare", kInstant, "<GUI/>", "G_WINDOW_EDITBOX"));
    ASSERT_NE(w, nullptr);
    manager.open("Bare");
    frame();
    type('A', U'a');
    w->setText(L"abc", 1);
    EXPECT_EQ(w->getText(), L"");
    w->onButton(4);
    settle(2);
    EXPECT_TRUE(names().empty());
}
