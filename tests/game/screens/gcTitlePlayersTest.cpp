#include "GameScreensRig.h"

#include "engine/core/KCAppSettings.h"
#include "engine/core/KCFont.h"
#include "engine/kit/KCPlayerManager.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "game/screens/gcWindow_Players.h"
#include "game/screens/gcWindow_Title.h"
#include "game/screens/gcWindow_TitleTop.h"

using namespace scrtest;

namespace {

constexpr uint32_t kNormal = 0xFF102030u;
constexpr uint32_t kHighlight = 0xFFFF8000u;

// Places of the edit box's buttons and of the title's buttons.
constexpr int kAcceptX = 10, kCancelX = 60, kButtonY = 10;
constexpr int kTitleX = 500;

std::string row(const std::string& key, const std::string& text)
{
    return "<Row><Cell><Data>" + key + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
}

class TitlePlayersTest : public GameScreensTest {
protected:
    TitlePlayersTest()
    {
        // The list's panel: rows of 30 pixels.
        rig.picture("panel.png", 200, 90);
        pugi::xml_document table;
        table.load_string(("<Table>" + row("title_txt_hello_default_name", "player") +
                           row("title_txt_hello", "hello") + row("title_txt_hello_profile", "hi ") +
                           row("title_txt_profile_change", "change") + "</Table>")
                              .c_str());
        state().localization.build(table.document_element().first_child());
        rig.picture("line.png", 200, 30);
        addFont("med", 8);
        addFont("big", 10);
        for (const char* name : {"Options", "Packs"})
            plain(name);
        confirm("Confirm_Exit");
        load<gcWindow_ConfirmEx>("Players_Confirm_Del",
                                 windowFile("GG_WINDOW_CONFIRM_EX", "Players_Confirm_Del",
                                            label(2, "%s") + button(3) + button(4)));
        // The edit line comes after its buttons, as in the game's file.
        editbox = load<KCWindow_Editbox>(
            "Players_EditBox",
            windowFile("G_WINDOW_EDITBOX", "Players_EditBox",
                       button(3, kAcceptX - 10, kButtonY - 10) + button(4, kCancelX - 10, kButtonY - 10) +
                           R"(<LINEBOX ID="2" TEXTURE="line.png" FONT="font.xml" FONT_TEXTURE="font.png">
                                <POSITION>300 100</POSITION></LINEBOX>)" + label(5, "hint")));
        title = load<gcWindow_Title>("Title", windowFile("GG_WINDOW_TITLE", "Title",
                                                        button(1, kTitleX, 0) + button(2, kTitleX, 30) +
                                                            button(3, kTitleX, 60)));
        top = load<gcWindow_TitleTop>(
            "Title_Top",
            windowFile("GG_WINDOW_TITLE_TOP", "Title_Top",
                       R"(<IMAGE ID="1" TEXTURE="star.png"><POSITION>400 300</POSITION></IMAGE>)",
                       R"(<settings text_color_highlight="FFFF8000" shift="10 20">
                            <font_med fntName="med" fntColor="FF102030"/><font_big fntName="big"/></settings>)"));
        players = load<gcWindow_Players>(
            "Players", windowFile("GG_WINDOW_PLAYERS", "Players",
                                  R"(<LISTBOX ID="4" LIST_TEXTURE="sel.png" PANEL_TEXTURE="panel.png" SLIDER12_TEXTURE="s12.png"
                                        FONT="font.xml" FONT_TEXTURE="font.png" MAX_ROW="3"/>)" +
                                      button(5, 600, 0) + button(6, 600, 30) + button(8, 600, 60)));
        appSettings().running = 1;
    }
    ~TitlePlayersTest() override { appSettings().running = 0; }

    void addFont(const std::string& name, int advance)
    {
        pugi::xml_document description;
        description.load_string(w2test::fontXml(L"abcdefghijklmnopqrstuvwxyz ", advance).c_str());
        const std::string png = w2test::pngBytes(256, 256);
        auto font = std::make_unique<KCFont>();
        EXPECT_TRUE(font->load(&description, g_renderer->loadTextureMemory(png.data(), png.size())));
        state().fonts.fonts[name] = std::move(font);
    }

    // ---- real input through the window manager, one update each ----
    void move(int x, int y)
    {
        rig.age();
        rig.moveTo(x, y);
        windows().onMouseMove();
    }
    void down(int key = KCKey::LeftButton, char32_t character = 0)
    {
        rig.age();
        rig.press(key, character);
        windows().onKeyDown(key);
    }
    void up(int key = KCKey::LeftButton)
    {
        rig.age();
        rig.release(key);
        windows().onKeyUp(key);
    }
    void type(int key, char32_t character = 0)
    {
        down(key, character);
        up(key);
        frame();
    }
    void typeText(const std::string& letters)
    {
        for (char c : letters)
            type(std::toupper(static_cast<unsigned char>(c)), static_cast<char32_t>(c));
    }
    // The pointer comes over (x, y), wanders a little there, presses and lets go.
    void click(int x, int y)
    {
        move(x - 3, y);
        move(x, y);
        move(x + 1, y + 1);
        down();
        up();
        settle();
    }

    std::wstring lineText() { return editbox->getText(); }
    // The accept button can be pressed (its look: normal, or hovered).
    bool acceptEnabled() { return editbox->acceptButton->state != KEV::KC_GUI_BUTTON5::DISABLED; }
    std::vector<std::wstring> listed() { return players->list->items; }
    KCPlayerManager& manager() { return state().playerManager; }
    std::wstring currentName()
    {
        const KCPlayer* p = manager().current();
        return p ? p->name : L"<none>";
    }
    void addProfile(const std::wstring& name)
    {
        auto p = std::make_unique<gcPlayer>();
        p->name = name;
        manager().add(std::move(p));
    }

    KCWindow_Editbox* editbox = nullptr;
    gcWindow_Title* title = nullptr;
    gcWindow_TitleTop* top = nullptr;
    gcWindow_Players* players = nullptr;
};

} // namespace

TEST_F(TitlePlayersTest, FirstPlayAsksANameTypedAndAcceptedWithTheMouse)
{
    windows().open("Title");
    settle();
    EXPECT_TRUE(shown("Title_Top"));
    click(kTitleX + 10, 10);  // play
    ASSERT_TRUE(shown("Players_EditBox"));
    EXPECT_EQ(lineText(), L"player");
    EXPECT_TRUE(acceptEnabled());
    EXPECT_EQ(editbox->editLine->maxChars, 20u);

    struct Step {
        const char* what;
        int key;
        char32_t character;
        std::wstring text;
        bool accept;
    };
    // The offered name stands selected: the first letter typed replaces it.
    EXPECT_TRUE(editbox->editLine->selected);
    const std::vector<Step> steps = {
        {"a refused low line keeps the offer", 189, U'_', L"player", true},
        {"a shift key keeps the offer", KCKey::Shift, 0, L"player", true},
        {"a letter replaces the offer", 'A', U'a', L"a", true},
        {"erase one", KCKey::Backspace, 0, L"", false},
        {"a letter", 'R', U'r', L"r", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        type(s.key, s.character);
        EXPECT_EQ(lineText(), s.text);
        EXPECT_EQ(acceptEnabled(), s.accept);
    }
    typeText("one");
    EXPECT_EQ(lineText(), L"rone");
    // Pointer moves over the accept button do not lose it to the edit line.
    click(kAcceptX, kButtonY);
    EXPECT_FALSE(shown("Players_EditBox"));
    EXPECT_EQ(currentName(), L"rone");
    EXPECT_EQ(calls(), (Calls{"addPlayer rone", "save", "showPacks"}));
    EXPECT_FALSE(shown("Title"));
    EXPECT_FALSE(shown("Title_Top"));
    EXPECT_FALSE(shown("Fade_Transition"));
}

TEST_F(TitlePlayersTest, CancellingTheNameLeavesTheTitle)
{
    windows().open("Title");
    settle();
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        title->onButton(id);
        settle();
        ASSERT_TRUE(shown("Players_EditBox"));
        click(kCancelX, kButtonY);
        EXPECT_FALSE(shown("Players_EditBox"));
        EXPECT_TRUE(shown("Title"));
        EXPECT_FALSE(shown("Options"));
        EXPECT_TRUE(manager().players().empty());
        EXPECT_EQ(calls(), Calls{});
    }
    // Options with a new name: the profile, then the options.
    title->onButton(2);
    settle();
    click(kAcceptX, kButtonY);
    EXPECT_EQ(currentName(), L"player");
    EXPECT_TRUE(shown("Options"));
    EXPECT_TRUE(shown("Title"));
    EXPECT_EQ(calls(), (Calls{"addPlayer player", "save"}));
}

TEST_F(TitlePlayersTest, TakenNamesCannotBeAccepted)
{
    addProfile(L"player");
    EXPECT_FALSE(gcWindow_Players::validateName(L"player"));
    EXPECT_TRUE(gcWindow_Players::validateName(L"Player"));
    EXPECT_TRUE(gcWindow_Players::validateName(L"player2"));
    windows().open("Players");
    settle();
    players->onButton(5);
    settle();
    EXPECT_EQ(lineText(), L"player");
    EXPECT_FALSE(acceptEnabled());
    // The refusal is told, in the error colour, not only shown by the button.
    KEV::KC_GUI_WLABEL* hint = editbox->hintLabel;
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->visible);
    EXPECT_EQ(hint->text(), L"editbox_txt_name_taken");
    EXPECT_EQ(hint->fontColor & 0x00FFFFFFu, editbox->errorColor & 0x00FFFFFFu);
    click(kAcceptX, kButtonY);  // a disabled button takes no click
    EXPECT_TRUE(shown("Players_EditBox"));
    typeText("s");
    EXPECT_EQ(lineText(), L"s");
    EXPECT_TRUE(acceptEnabled());
    EXPECT_FALSE(hint->visible);
    type(KCKey::Backspace);
    EXPECT_FALSE(acceptEnabled());
    EXPECT_FALSE(hint->visible) << "an empty line is no refused name";
    typeText("player");
    EXPECT_FALSE(acceptEnabled());
    EXPECT_TRUE(hint->visible);
    typeText("b");
    click(kAcceptX, kButtonY);
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"player", L"playerb"}));
    EXPECT_EQ(*players->list->getSelectedText(), L"playerb");
    EXPECT_EQ(calls(), (Calls{"addPlayer playerb", "save"}));
}

TEST_F(TitlePlayersTest, ExitAsksFirst)
{
    windows().open("Title");
    settle();
    for (int id : {4, 3}) {
        title->onButton(3);
        settle();
        auto* confirm = dynamic_cast<KCWindow_Confirm*>(windows().find("Confirm_Exit"));
        ASSERT_TRUE(confirm->shown);
        confirm->onButton(id);
        settle();
        EXPECT_EQ(appSettings().running, id == 3 ? 0 : 1) << id;
    }
}

TEST_F(TitlePlayersTest, ProfileListAddsDeletesAndChooses)
{
    for (const wchar_t* name : {L"ann", L"bob"})
        addProfile(name);
    manager().setCurrentByName(L"bob");
    windows().open("Players");
    settle();
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"ann", L"bob"}));
    EXPECT_EQ(*players->list->getSelectedText(), L"bob");
    for (int id : {5, 6, 8})
        EXPECT_EQ(buttonState(players->gui.get(), id), KEV::KC_GUI_BUTTON5::NORMAL) << id;

    // A third fills the list: no more can be added.
    players->addPlayer(L"cid");
    EXPECT_EQ(listed().size(), 3u);
    EXPECT_EQ(buttonState(players->gui.get(), 5), KEV::KC_GUI_BUTTON5::DISABLED);
    players->addPlayer(L"cid");  // taken: nothing changes
    EXPECT_EQ(calls(), (Calls{"addPlayer cid", "save", "addPlayer cid"}));

    // Deleting the current profile: declined first, then done.
    players->list->selectText(L"bob");
    players->onButton(6);
    settle();
    auto* confirm = dynamic_cast<gcWindow_ConfirmEx*>(windows().find("Players_Confirm_Del"));
    ASSERT_TRUE(confirm && confirm->shown);
    EXPECT_EQ(confirm->extraText, L"bob");
    confirm->onButton(4);
    settle();
    EXPECT_EQ(listed().size(), 3u);
    players->onButton(6);
    settle();
    confirm->onButton(3);
    settle();
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"ann", L"cid"}));
    EXPECT_EQ(*players->list->getSelectedText(), L"ann");
    EXPECT_EQ(buttonState(players->gui.get(), 5), KEV::KC_GUI_BUTTON5::NORMAL);
    EXPECT_EQ(calls(), Calls{"save"});

    // Choosing makes the selection current and goes back to the title.
    players->list->selectText(L"cid");
    players->onButton(8);
    settle();
    EXPECT_EQ(currentName(), L"cid");
    EXPECT_FALSE(shown("Players"));
    EXPECT_TRUE(shown("Title"));
}

// More profiles than the list's capacity (three here), the current one
// past them: the list showed the first three, none selected, and delete and
// choose stayed disabled whatever was clicked; nothing else closes the list,
// so the player was held there. The current profile is always one the list
// shows and selects (in the last row when it comes later); the others past
// the capacity stay in the manager, and come into the list as profiles
// before them are deleted.
TEST_F(TitlePlayersTest, TheListOffersTheCurrentProfilePastItsCapacity)
{
    const struct {
        const char* current; // "": none (the current one, ann, deleted)
        std::vector<std::wstring> listed;
        const wchar_t* selected;
    } cases[] = {
        {"eve", {L"ann", L"bob", L"eve"}, L"eve"},
        {"dan", {L"ann", L"bob", L"dan"}, L"dan"},
        {"cid", {L"ann", L"bob", L"cid"}, L"cid"},
        {"ann", {L"ann", L"bob", L"cid"}, L"ann"},
        {"", {L"bob", L"cid", L"dan"}, L"bob"},
    };
    for (const wchar_t* name : {L"ann", L"bob", L"cid", L"dan", L"eve"})
        addProfile(name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        if (*c.current)
            manager().setCurrentByName(utf8ToWide(c.current));
        else
            manager().remove(manager().current() ? manager().current()->name : L"");
        windows().open("Players");
        settle();
        EXPECT_EQ(listed(), c.listed);
        ASSERT_NE(players->list->getSelectedText(), nullptr);
        EXPECT_EQ(*players->list->getSelectedText(), c.selected);
        EXPECT_EQ(buttonState(players->gui.get(), 5), KEV::KC_GUI_BUTTON5::DISABLED);
        for (int id : {6, 8})
            EXPECT_NE(buttonState(players->gui.get(), id), KEV::KC_GUI_BUTTON5::DISABLED) << id;
        gcScreens::hideIfShown("Players", true);
        settle();
    }
    // Deleting one of those shown brings the next one in.
    manager().setCurrentByName(L"eve");
    windows().open("Players");
    settle();
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"bob", L"cid", L"eve"}));
    players->deletePlayer(L"bob");
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"cid", L"dan", L"eve"}));
    EXPECT_EQ(manager().names().size(), 3u);
}

// A row clicked or reached with the arrow keys is a selection: delete and
// choose follow it (a row clicked in a list with nothing selected enabled
// neither).
TEST_F(TitlePlayersTest, ARowClickedOrReachedWithTheArrowsEnablesDeleteAndChoose)
{
    for (const wchar_t* name : {L"ann", L"bob"})
        addProfile(name);
    manager().setCurrentByName(L"ann");
    windows().open("Players");
    settle();
    KEV::KC_GUI_LISTBOX* list = players->list;
    ASSERT_GT(list->rowHeight, 0);
    const KEV::KS_TRANSFORM3_AUTO at = list->transform->getAbsolute();
    const int x = int(at.position[0]);
    const int firstRow = int(at.position[1] - list->panelHeight() / 2.0f);
    const auto enabled = [this] {
        return buttonState(players->gui.get(), 6) != KEV::KC_GUI_BUTTON5::DISABLED &&
               buttonState(players->gui.get(), 8) != KEV::KC_GUI_BUTTON5::DISABLED;
    };
    const auto noSelection = [&] {
        list->setSelectedRow(-1);
        players->updateButtons();
        ASSERT_FALSE(enabled());
    };
    noSelection();
    click(x, firstRow + list->rowHeight + list->rowHeight / 2);
    ASSERT_NE(list->getSelectedText(), nullptr);
    EXPECT_EQ(*list->getSelectedText(), L"bob");
    EXPECT_TRUE(enabled());

    noSelection();
    move(x, firstRow + list->rowHeight / 2);
    type(KCKey::Down);
    ASSERT_NE(list->getSelectedText(), nullptr);
    EXPECT_TRUE(enabled());

    // Chosen with the pointer, the row's profile is played.
    click(x, firstRow + list->rowHeight / 2);
    const KEV::KS_TRANSFORM3_AUTO choose = gcScreens::widget(players->gui.get(), 8)->transform->getAbsolute();
    click(int(choose.position[0]) + 10, int(choose.position[1]) + 10);
    EXPECT_EQ(currentName(), L"ann");
    EXPECT_FALSE(shown("Players"));
}

TEST_F(TitlePlayersTest, EmptyProfileListOffersOnlyAdding)
{
    windows().open("Players");
    settle();
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(players->list->getSelectedText(), nullptr);
    EXPECT_EQ(buttonState(players->gui.get(), 5), KEV::KC_GUI_BUTTON5::NORMAL);
    for (int id : {6, 8})
        EXPECT_EQ(buttonState(players->gui.get(), id), KEV::KC_GUI_BUTTON5::DISABLED) << id;
    players->onButton(6);
    settle();
    EXPECT_FALSE(shown("Players_Confirm_Del"));
}

TEST_F(TitlePlayersTest, TitleTopGreetsAndItsLinkLightsUnderThePointer)
{
    windows().open("Title");
    settle();
    EXPECT_EQ(top->greeting, L"hello");
    EXPECT_EQ(top->playerName, L"");
    EXPECT_FLOAT_EQ(top->halfWidth, 24.0f);  // "change": 6 x 8 / 2
    EXPECT_FLOAT_EQ(top->halfHeight, 8.0f);
    EXPECT_EQ(top->linkColor, kNormal);
    // The link is centred on (410, 320 + 0.7 x 8).
    struct Case {
        int x, y;
        bool over;
    };
    for (const Case& c : {Case{410, 330, true}, Case{387, 318, true}, Case{386, 330, false},
                          Case{434, 330, false}, Case{410, 317, false}, Case{410, 348, true},
                          Case{410, 349, false}}) {
        move(c.x, c.y);
        EXPECT_EQ(top->linkColor, c.over ? kHighlight : kNormal) << c.x << "," << c.y;
    }
    // Clicking the link without a profile asks a name; the new profile goes
    // to the list of profiles.
    click(410, 330);
    ASSERT_TRUE(shown("Players_EditBox"));
    click(kAcceptX, kButtonY);
    EXPECT_EQ(currentName(), L"player");
    EXPECT_TRUE(shown("Players"));
    top->refresh();
    EXPECT_EQ(top->greeting, L"hi ");
    EXPECT_EQ(top->playerName, L"player");
    // A click away from the link does nothing.
    gcScreens::hideIfShown("Players", true);
    settle();
    calls();
    click(100, 600);
    EXPECT_FALSE(shown("Players_EditBox"));
    EXPECT_EQ(calls(), Calls{});
}
