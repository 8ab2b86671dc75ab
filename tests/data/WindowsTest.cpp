// The game's windows: the window list loads through the window manager,
// every window file names a window type the game knows and carries the
// widgets its screen looks up, and the page grids load with their cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "InstallFolder.h"
#include "engine/core/FontCharacters.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCLocalization.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/kit/KCPages.h"
#include "engine/kit/KCPlayer.h"
#include "engine/kit/KCPagesItem.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KCWindow_Simple.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "engine/ui/KC_GUI_SIMPLE_SLIDER.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "support/RecordingRenderer.h"
#include "WindowFiles.h"

namespace {

using datatest::InstallFolder;
using datatest::kWindowList;
using datatest::WindowFile;

// Every window type of the game: the registry's and the fallback chain's.
const std::set<std::string> kKnownTypes = {
    "G_WINDOW_CONFIRM",  "TWindow_GameFinish",  "TWindow_GameMenu",   "TWindow_GameStart",
    "TWindow_HelpEx",    "TWindow_Pack",        "GG_WINDOW_CONFIRM_EX", "GG_WINDOW_PLAYERS",
    "GG_WINDOW_TITLE",   "GG_WINDOW_TITLE_TOP", "TWindow_PackTutorial", "TWindow_TutorialStep",
    "GG_WINDOW_OPTIONS", "WindowSidebar",       "G_WINDOW_EDITBOX",   "GG_WINDOW_LEVEL",
    "GG_WINDOW_HELP",    "GG_WINDOW_TROPHY",    "G_WINDOW_SIMPLE",    "GG_WINDOW_TROPHY_GET",
    "GG_WINDOW_TOKKARI", "GG_WINDOW_SHOP",      "GG_WINDOW_HEALTH",   "GG_WINDOW_OFFERWALL"};

// The types the engine itself can build: the confirmation through the
// registry, the simple and edit-box windows through the fallback chain.
const std::set<std::string> kEngineTypes = {"G_WINDOW_CONFIRM", "G_WINDOW_SIMPLE", "G_WINDOW_EDITBOX"};

// Widget kinds that share kind 0 with the plain object, told apart by class.
constexpr int kSlider = -1;
// hasKind reads these negative values as class checks rather than kind numbers. kAny accepts
// whatever widget sits at an id, for windows where only the widget's presence matters, such as
// Title_Top's id 1.
constexpr int kPageNumber = -2;
constexpr int kAny = -3;

// Plain kinds are compared with widget->kind, while kSlider and kPageNumber are told apart by
// dynamic_cast because those classes share kind 0. A null widget gives false for both class checks
// and true for kAny. The default branch dereferences the widget, so callers pass a non-null one
// for plain kinds.
bool hasKind(const KEV::KC_GUI_OBJECT* widget, int kind)
{
    switch (kind) {
    case kAny:
        return true;
    case kSlider:
        return dynamic_cast<const KEV::KC_GUI_SIMPLE_SLIDER*>(widget) != nullptr;
    case kPageNumber:
        return dynamic_cast<const KEV::KCGUI_PageNumber*>(widget) != nullptr;
    default:
        return widget->kind == kind;
    }
}

// The engine's part of the game's fallback chain.
KCWindow* engineChain(const pugi::xml_document& document)
{
    // A root missing either _type or _name yields nullptr, so the manager gets no window for that
    // file. Any type other than the two below also yields nullptr, which leaves it to the registry
    // or to the game's factory.
    const pugi::xml_node root = document.document_element();
    if (!root.attribute("_type") || !root.attribute("_name"))
        return nullptr;
    const std::string type = root.attribute("_type").value();
    KCWindow* window = nullptr;
    if (type == "G_WINDOW_SIMPLE")
        window = new KCWindow_Simple();
    else if (type == "G_WINDOW_EDITBOX")
        window = new KCWindow_Editbox();
    // layout runs only after load has built the widgets from the root, and only when one of the
    // two types matched.
    if (window) {
        window->load(root);
        window->layout();
    }
    return window;
}

// Each test reads the full set of window files from the install folder in SetUp and then looks
// windows up by name through file().
class Windows : public kevtest::RecordingRenderer {
protected:
    void SetUp() override
    {
        files = datatest::windowFiles(folder);
        // This is a fatal assertion, so a short or empty list stops the test here. That also
        // guarantees the files.front() fallback in file() has something to return.
        ASSERT_GT(files.size(), 40u);
    }

    // file() does a linear search by name. On a miss it records a nonfatal failure and still
    // returns the first file, so the caller keeps a valid reference and the test goes on.
    const WindowFile& file(const std::string& name) const
    {
        for (const WindowFile& f : files)
            if (f.name == name)
                return f;
        ADD_FAILURE() << "no window " << name;
        return files.front();
    }

    InstallFolder folder;
    std::vector<WindowFile> files;
};

TEST_F(Windows, ListLoadsThroughTheWindowManager)
{
    std::unique_ptr<KCLocalization> texts = folder.englishTexts();
    ASSERT_NE(texts, nullptr);
    // engineChain is the fallback the manager calls for types it cannot build itself. With no game
    // factory, only the engine types end up built.
    KCWindowManager manager(texts.get(), &engineChain);
    ASSERT_TRUE(manager.loadList(kWindowList));

    std::set<std::string> names;
    size_t engineWindows = 0;
    for (const WindowFile& f : files) {
        SCOPED_TRACE(f.resource);
        // insert's second member is false for a name already seen, which flags a duplicate window
        // name.
        EXPECT_TRUE(names.insert(f.name).second) << "two windows named " << f.name;
        EXPECT_TRUE(kKnownTypes.count(f.type)) << f.type;
        // Engine types must be found by the manager. Every other known type must be absent,
        // because this manager has no factory for it.
        if (kEngineTypes.count(f.type)) {
            ++engineWindows;
            EXPECT_NE(manager.find(f.name), nullptr);
        } else {
            // The game's own types come with the game's factory.
            EXPECT_EQ(manager.find(f.name), nullptr);
        }
    }
    // allWindows holds only what was built, so its size must equal the count of engine-type files
    // counted above.
    EXPECT_EQ(manager.allWindows().size(), engineWindows);
    EXPECT_GT(engineWindows, 20u);

    // Labels were localised at load; a confirmation's message can be formatted.
    auto* packBuy = dynamic_cast<KCWindow_Confirm*>(manager.find("confirm_pack_buy"));
    ASSERT_NE(packBuy, nullptr);
    ASSERT_NE(packBuy->messageLabel, nullptr);
    // formatMessage fills the message label with the given number; the expected text is the
    // English localisation with 150 inserted.
    packBuy->formatMessage(std::wstring(L"150"));
    EXPECT_EQ(packBuy->messageLabel->text(), L"Unlock this pack for 150 coins?");
    auto* exit = manager.find("Confirm_Exit");
    ASSERT_NE(exit, nullptr);
    // Id 2 is the message label of every plain confirmation (see the confirm list in the next
    // test). Its text must already be the localised string, not the key.
    auto* message = dynamic_cast<KEV::KC_GUI_WLABEL*>(exit->gui->root->findChild(2));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), texts->get("confirm_txt_exit"));

    // A window opens, takes its place on the stack and closes again.
    ASSERT_NE(manager.open("Confirm_Exit"), nullptr);
    ASSERT_EQ(manager.shownWindows().size(), 1u);
    // The window is hidden, then the manager is updated for at most three frames until the shown
    // stack empties. The cap keeps the loop from spinning forever if the window never leaves.
    exit->hide(true);
    for (int frame = 0; frame < 3 && !manager.shownWindows().empty(); ++frame)
        manager.update();
    EXPECT_TRUE(manager.shownWindows().empty());
}

TEST_F(Windows, EveryWindowCarriesTheWidgetsItsScreenUses)
{
    // One-letter aliases keep the table below short. Each Ids entry pairs a widget id with the
    // kind or class check that hasKind applies.
    constexpr int B = KEV::GUI_KIND_BUTTON5, L = KEV::GUI_KIND_WLABEL, C = KEV::GUI_KIND_CHECKBOX5,
                  I = KEV::GUI_KIND_IMAGE;
    using Ids = std::vector<std::pair<int, int>>;
    const Ids confirm = {{2, L}, {3, B}, {4, B}};
    const Ids info = {{2, L}, {3, B}};
    const Ids finish = {{1, B}, {2, B}, {3, B}, {4, L}, {5, L}, {6, L}, {7, L}, {8, L}, {9, L}, {10, L}};
    // The map goes from window name to its expected type and the widgets its screen looks up. An
    // empty Ids list checks only the type.
    const std::map<std::string, std::pair<std::string, Ids>> wanted = {
        {"Title", {"GG_WINDOW_TITLE", {{1, B}, {2, B}, {3, B}}}},
        {"Title_Top", {"GG_WINDOW_TITLE_TOP", {{1, kAny}}}},
        {"Options", {"GG_WINDOW_OPTIONS", {{3, B}, {4, B}, {5, B}, {6, B}, {7, C}, {8, C}, {9, kSlider}, {10, kSlider}, {11, L}}}},
        {"Credits", {"G_WINDOW_SIMPLE", {{1, B}}}},
        {"Players", {"GG_WINDOW_PLAYERS", {{4, KEV::GUI_KIND_LISTBOX}, {5, B}, {6, B}, {8, B}}}},
        {"Players_EditBox", {"G_WINDOW_EDITBOX", {{2, KEV::GUI_KIND_LINEBOX}, {3, B}, {4, B}, {5, L}}}},
        {"Players_Confirm_Del", {"GG_WINDOW_CONFIRM_EX", confirm}},
        {"Confirm_Exit", {"G_WINDOW_CONFIRM", confirm}},
        {"GP_Tutorial_Question", {"G_WINDOW_CONFIRM", confirm}},
        {"Confirm_SecondChance", {"G_WINDOW_CONFIRM", {{2, L}, {3, B}, {4, B}, {5, B}}}},
        {"Confirm_SecondChanceBuy", {"G_WINDOW_CONFIRM", {{1, L}, {2, L}, {3, B}, {4, B}}}},
        {"Confirm_Restart_Finish", {"G_WINDOW_CONFIRM", confirm}},
        {"confirm_restart_health_is_empty", {"G_WINDOW_CONFIRM", confirm}},
        {"Confirm_Restart_In_Finish", {"G_WINDOW_CONFIRM", confirm}},
        {"Confirm_Close_Lvl", {"G_WINDOW_CONFIRM", confirm}},
        {"Confirm_Close_Lvl_Tutor", {"G_WINDOW_CONFIRM", confirm}},
        {"Confirm_Restart_Level", {"G_WINDOW_CONFIRM", confirm}},
        {"Confirm_Restart_Level_Tutor", {"G_WINDOW_CONFIRM", confirm}},
        {"confirm_health_is_empty", {"G_WINDOW_CONFIRM", confirm}},
        {"confirm_pack_is_close", {"G_WINDOW_CONFIRM", info}},
        {"confirm_pack_buy", {"G_WINDOW_CONFIRM", confirm}},
        {"confirm_pack_buy_dont_have_money", {"G_WINDOW_CONFIRM", info}},
        {"purchase_success", {"G_WINDOW_CONFIRM", info}},
        {"purchase_fail", {"G_WINDOW_CONFIRM", info}},
        {"Back", {"G_WINDOW_SIMPLE", {}}},
        {"Fade_Transition", {"G_WINDOW_SIMPLE", {}}},
        {"FeedBack_Heart", {"G_WINDOW_SIMPLE", {}}},
        {"GP_FeedBack_Reset", {"G_WINDOW_SIMPLE", {{1, B}}}},
        {"Pack_Title", {"G_WINDOW_SIMPLE", {}}},
        {"Level_Title", {"G_WINDOW_SIMPLE", {}}},
        {"Tutorial_Title", {"G_WINDOW_SIMPLE", {}}},
        {"Trophy_Title", {"G_WINDOW_SIMPLE", {}}},
        {"Packs", {"TWindow_Pack", {}}},
        {"Tutorial", {"TWindow_PackTutorial", {}}},
        {"Levels", {"GG_WINDOW_LEVEL", {{20, kPageNumber}}}},
        {"Trophy", {"GG_WINDOW_TROPHY", {}}},
        {"Trophy_Get", {"GG_WINDOW_TROPHY_GET", {{1, B}, {2, I}, {3, L}}}},
        {"Sidebar", {"WindowSidebar", {{2, B}, {3, B}, {4, B}, {5, B}, {6, B}, {8, B}}}},
        {"Tokka", {"GG_WINDOW_TOKKARI", {{2, L}}}},
        {"Stars", {"GG_WINDOW_TOKKARI", {{1, L}}}},
        {"Heart", {"GG_WINDOW_HEALTH", {{1, L}, {2, L}}}},
        {"GP_Menu", {"TWindow_GameMenu", {{1, B}, {2, B}, {3, B}, {4, B}, {5, B}}}},
        {"GP_Start", {"TWindow_GameStart", {{1, B}, {2, L}, {3, L}}}},
        {"GP_Finish", {"TWindow_GameFinish", finish}},
        {"Tutorial_Finish", {"TWindow_GameFinish", finish}},
        {"Shop", {"GG_WINDOW_SHOP", {{1, B}, {2, L}, {9, B}}}},
        {"Offerwall", {"GG_WINDOW_OFFERWALL", {{2, B}, {3, B}}}},
        {"Help", {"TWindow_HelpEx", {}}},
        {"Help_Solving", {"TWindow_HelpEx", {}}},
        {"Help_Gameplay", {"TWindow_HelpEx", {}}},
        {"Help_TipsTricks", {"TWindow_HelpEx", {}}},
    };
    std::set<std::string> listed;
    for (const WindowFile& f : files)
        listed.insert(f.name);
    for (const auto& [name, expected] : wanted) {
        SCOPED_TRACE(name);
        // This is asserted before calling file(), so a missing window stops this entry instead of
        // silently checking files.front().
        ASSERT_TRUE(listed.count(name));
        const WindowFile& f = file(name);
        EXPECT_EQ(f.type, expected.first);
        // Each window's GUI is loaded into a fresh container straight from its file, independent
        // of the manager. This way game-built types are checked too.
        KCGuiContainer gui;
        KEV::loadGuiObjects(gui, f.root.child("GUI"));
        for (const auto& [id, kind] : expected.second) {
            const KEV::KC_GUI_OBJECT* widget = gui.root->findChild(id);
            ASSERT_NE(widget, nullptr) << "no widget " << id;
            EXPECT_TRUE(hasKind(widget, kind)) << "widget " << id << " is of kind " << widget->kind;
        }
    }
    // Every window that closes a running level's pause is above the level's
    // windows, and the fade covers everything.
    const auto layer = [&](const std::string& name) { return file(name).root.attribute("_layer").as_uint(); };
    for (const WindowFile& f : files)
        if (f.name != "Fade_Transition") {
            // The fade must be strictly above every other window; a window sharing its layer fails
            // here.
            EXPECT_LT(layer(f.name), layer("Fade_Transition")) << f.name;
        }
    // Windows opened from the pause menu, or over another window, must sit on a higher layer than
    // the window they cover.
    EXPECT_GT(layer("Options"), layer("GP_Menu"));
    EXPECT_GT(layer("Shop"), layer("GP_Menu"));
    EXPECT_GT(layer("Help"), layer("GP_Menu"));
    EXPECT_GT(layer("Players_EditBox"), layer("Players"));
    EXPECT_GT(layer("Confirm_Restart_In_Finish"), layer("GP_Finish"));
}

// The pause menu offers resume, restart, leave, options and shop, and
// nothing else: a button of any other id would answer nothing.
TEST_F(Windows, ThePauseMenuHasExactlyItsFiveButtons)
{
    KCGuiContainer gui;
    KEV::loadGuiObjects(gui, file("GP_Menu").root.child("GUI"));
    std::vector<int> buttons;
    // The walk goes through the whole widget tree, not just the root's children, collecting the id
    // of every clickable widget. It uses std::function because the lambda calls itself.
    const std::function<void(const KEV::KC_GUI_OBJECT&)> walk = [&](const KEV::KC_GUI_OBJECT& widget) {
        // Whatever a click reports to the window: buttons and boxes.
        if (widget.kind == KEV::GUI_KIND_BUTTON5 || widget.kind == KEV::GUI_KIND_CHECKBOX5 ||
            widget.kind == KEV::GUI_KIND_CHECKBOX_IOS)
            buttons.push_back(widget.id());
        for (const auto& child : widget.children)
            if (child)
                walk(*child);
    };
    walk(*gui.root);
    // Sorting makes the order of declaration irrelevant. A duplicated id still appears twice and
    // fails the comparison, as does any extra or missing id.
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(Windows, EditBoxButtonsComeBeforeItsLine)
{
    // While the line is edited it keeps the focus on every pointer move,
    // which clears the hot flag of the siblings after it.
    KCGuiContainer gui;
    KEV::loadGuiObjects(gui, file("Players_EditBox").root.child("GUI"));
    const auto& children = gui.root->children;
    // at() searches only the root's direct children and returns an iterator. Comparing two
    // iterators therefore compares declaration order.
    auto at = [&](int id) {
        return std::find_if(children.begin(), children.end(), [id](const auto& c) { return c->id() == id; });
    };
    ASSERT_NE(at(2), children.end());
    // If button 3 were missing, at(3) would be children.end(), which is not less than the valid
    // at(2), so the check fails.
    EXPECT_LT(at(3), at(2));
    EXPECT_LT(at(4), at(2));
}

TEST_F(Windows, EveryWidgetElementBuildsAndEveryFontIsListed)
{
    KCFonts fonts;
    // The font list must load first, because fntName and font_extra_text below are looked up in it
    // by name.
    ASSERT_TRUE(fonts.load("data/share/font fonts.xml"));
    // Every element of a GUI list, and of each nested CONTEXT list, must be buildable by
    // createGuiObject. Text and comment nodes are skipped.
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node list) {
        for (pugi::xml_node e : list.children()) {
            if (e.type() != pugi::node_element)
                continue;
            SCOPED_TRACE(e.name());
            EXPECT_NE(KEV::createGuiObject(e), nullptr) << e.attribute("ID").value();
            if (pugi::xml_node context = e.child("CONTEXT"))
                walk(context);
        }
    };
    // layouts counts each window file plus each item of every page grid the windows point to, so
    // the total reflects both sources.
    int layouts = 0;
    for (const WindowFile& f : files) {
        SCOPED_TRACE(f.resource);
        walk(f.root.child("GUI"));
        ++layouts;
        // Fonts the screens take from the font list by name.
        for (pugi::xpath_node n : f.root.select_nodes("settings//*[@fntName]"))
            EXPECT_NE(fonts.find(n.node().attribute("fntName").value()), nullptr);
        KCPropertyMap settings;
        settings.load(f.root.child("settings"));
        if (settings.find("font_extra_text")) {
            EXPECT_NE(fonts.find(settings.getString("font_extra_text")), nullptr);
        }
        // A window may name its grid under pages or gPages. The file attribute is a resource
        // loaded through the install folder, and each grid item carries a GUI list of its own.
        for (const char* list : {"pages", "gPages"}) {
            pugi::xml_node pages = f.root.child(list);
            if (!pages)
                continue;
            pugi::xml_document* grid = folder.xml(pages.attribute("file").value());
            ASSERT_NE(grid, nullptr) << pages.attribute("file").value();
            for (pugi::xml_node item : grid->document_element().children()) {
                walk(item.child("GUI"));
                ++layouts;
            }
        }
    }
    EXPECT_GT(layouts, 70);
}

// Names are typed in many alphabets: every font a text box or a list of
// names draws with, and every font of the list (the greeting, the
// confirmations), has a glyph of its own for every character a name may
// hold (what the name box takes, and what a name read from a save is held
// to), the letters of the Latin-1 Supplement, Latin Extended-A and Russian
// among them.
TEST_F(Windows, TextBoxesAndTheFontsOfTheListDrawEveryCharacterOfAName)
{
    // The set collects font description files from the FONT attribute of text boxes and list boxes
    // in every window. The std::set drops duplicates before the fonts of the list are added below.
    std::set<std::string> descriptions;
    for (const WindowFile& f : files)
        for (pugi::xpath_node n : f.root.select_nodes("GUI//LINEBOX[@FONT] | GUI//LISTBOX[@FONT]"))
            descriptions.insert(n.node().attribute("FONT").value());
    EXPECT_TRUE(descriptions.count("font_medium.xml"));
    pugi::xml_document* list = folder.xml("data/share/font fonts.xml");
    ASSERT_NE(list, nullptr);
    for (pugi::xml_node font : list->document_element().child("fonts").children("font"))
        descriptions.insert(font.attribute("xml").value());
    // The scan walks every code point in ascending order, so letters comes out sorted and
    // binary_search on it is valid.
    std::vector<uint32_t> letters;
    for (uint32_t c = 0; c <= 0x10FFFF; ++c)
        if (KCPlayer::isNameCharacter(char32_t(c)))
            letters.push_back(c);
    // These are spot checks that the name rule admits letters from the Latin-1 Supplement, Latin
    // Extended-A and Cyrillic ranges, both at the range ends and inside them.
    for (uint32_t c : {0xC0u, 0x17Fu, 0x401u, 0x410u, 0x44Fu, 0x451u})
        EXPECT_TRUE(std::binary_search(letters.begin(), letters.end(), c)) << c;
    for (const std::string& name : descriptions) {
        SCOPED_TRACE(name);
        pugi::xml_document* description = folder.xml(name);
        ASSERT_NE(description, nullptr);
        // A glyph counts as present when some char element of the description has its id attribute
        // equal to the code point.
        std::set<uint32_t> glyphs;
        for (pugi::xml_node c : description->document_element().child("chars").children("char"))
            glyphs.insert(c.attribute("id").as_uint());
        // All missing code points are gathered into one string, so a single failure message lists
        // every one of them instead of stopping at the first.
        std::string missing;
        for (uint32_t c : letters)
            if (!glyphs.count(c))
                missing += " U+" + std::to_string(c);
        EXPECT_EQ(missing, "");
    }
    // The set of description files must be at least nine, the text-box fonts and the list's fonts
    // together after deduplication.
    EXPECT_GE(descriptions.size(), 9u);
}

// A name, or a text typed into the name box, that shows nothing is taken
// for none (showsNothing): the characters that draw nothing are those of
// every font whose glyph has no ink (no pixels, though an advance), and no
// other character of a font is drawn as nothing.
TEST_F(Windows, TheCharactersThatShowNothingAreTheFontsGlyphsWithoutInk)
{
    pugi::xml_document* list = folder.xml("data/share/font fonts.xml");
    ASSERT_NE(list, nullptr);
    size_t fonts = 0;
    for (pugi::xml_node font : list->document_element().child("fonts").children("font")) {
        SCOPED_TRACE(font.attribute("xml").value());
        pugi::xml_document* description = folder.xml(font.attribute("xml").value());
        ASSERT_NE(description, nullptr);
        std::set<uint32_t> inkless;
        // Every glyph id of every font must be a character isFontCharacter accepts. A glyph is
        // inkless when its width or its height is zero, and such a glyph must still advance the
        // pen.
        for (pugi::xml_node c : description->document_element().child("chars").children("char")) {
            const uint32_t code = c.attribute("id").as_uint();
            EXPECT_TRUE(isFontCharacter(char32_t(code))) << code;
            if (c.attribute("width").as_int() == 0 || c.attribute("height").as_int() == 0) {
                inkless.insert(code);
                EXPECT_GT(c.attribute("xadvance").as_int(), 0) << code;
            }
        }
        // The inkless set is compared for equality, so each font must have ink for every character
        // outside kInklessCharacters and none for each one inside it.
        EXPECT_EQ(inkless, std::set<uint32_t>(std::begin(kInklessCharacters), std::end(kInklessCharacters)));
        ++fonts;
    }
    EXPECT_GE(fonts, 9u);
    // For example, a space followed by a no-break space shows nothing. Adding a visible letter
    // changes that, and a lone soft hyphen is also counted as showing something.
    EXPECT_TRUE(showsNothing(L""));
    EXPECT_TRUE(showsNothing(L" \u00A0"));
    EXPECT_FALSE(showsNothing(L"\u00A0a"));
    EXPECT_FALSE(showsNothing(L"\u00AD"));
}

TEST_F(Windows, SettingsNameWidgetsOfTheirWindow)
{
    // Each call builds a new container from the window's GUI list and hands it back through a
    // unique_ptr.
    auto widgets = [](const WindowFile& f) {
        auto gui = std::make_unique<KCGuiContainer>();
        KEV::loadGuiObjects(*gui, f.root.child("GUI"));
        return gui;
    };
    // The star animation and the result pictures of the finish windows.
    for (const char* name : {"GP_Finish", "Tutorial_Finish"}) {
        SCOPED_TRACE(name);
        const WindowFile& f = file(name);
        KCPropertyMap settings;
        settings.load(f.root.child("settings"));
        auto gui = widgets(f);
        // Each of these settings holds a widget id, and the widget must exist in the window's own
        // GUI. Asserting find first stops the check from reading a value that is absent.
        for (const char* key : {"star_one", "star_two", "star_three", "star_image_1", "star_image_2", "star_image_3"}) {
            ASSERT_TRUE(settings.find(key)) << key;
            EXPECT_NE(gui->root->findChild(settings.getInt(key)), nullptr) << key;
        }
        EXPECT_GT(settings.getFloat("star_time"), 0.0f);
    }
    // The help tabs.
    for (const char* name : {"Help", "Help_Solving", "Help_Gameplay", "Help_TipsTricks"}) {
        SCOPED_TRACE(name);
        const WindowFile& f = file(name);
        KCPropertyMap settings;
        settings.load(f.root.child("settings"));
        auto gui = widgets(f);
        for (const char* key : {"gui_solving", "gui_gameplay", "gui_tips", "gui_close", "gui_back"}) {
            // The main Help tab has no back button, so gui_back must be absent there, while the
            // three sub-tabs must each name one.
            if (std::string(key) == "gui_back" && std::string(name) == "Help") {
                EXPECT_FALSE(settings.find(key));
                continue;
            }
            ASSERT_TRUE(settings.find(key)) << key;
            const KEV::KC_GUI_OBJECT* tab = gui->root->findChild(settings.getInt(key));
            ASSERT_NE(tab, nullptr) << key;
            // Each tab setting must point at a button, not merely at an existing widget.
            EXPECT_EQ(tab->kind, KEV::GUI_KIND_BUTTON5) << key;
        }
    }
    // Paged windows name their page indicator.
    for (const WindowFile& f : files) {
        pugi::xml_node pages = f.root.child("pages");
        if (!pages)
            continue;
        SCOPED_TRACE(f.name);
        auto gui = widgets(f);
        // The gui attribute of pages holds the widget id of the page indicator. If no widget has
        // that id, findChild's null makes hasKind false.
        EXPECT_TRUE(hasKind(gui->root->findChild(pages.attribute("gui").as_int()), kPageNumber));
    }
    // The start banner's tips, one localisation key per entry "0", "1", ...
    KCPropertyMap tips;
    tips.load(file("GP_Start").root.child("settings"));
    // The tips are stored as numbered settings. Checking that each index from 0 up to the entry
    // count is present means, for example, that three entries must be exactly "0", "1" and "2".
    ASSERT_GT(tips.entries().size(), 1u);
    std::unique_ptr<KCLocalization> texts = folder.englishTexts();
    for (size_t i = 0; i < tips.entries().size(); ++i) {
        ASSERT_TRUE(tips.find(std::to_string(i))) << i;
        // The lookup result must differ from the key itself, so each tip's key translates to some
        // other text.
        EXPECT_NE(texts->find(tips.getString(std::to_string(i))), tips.getString(std::to_string(i)));
    }
    // Number formats take one number.
    for (const auto& [name, id] : std::vector<std::pair<std::string, int>>{
             {"GP_Start", 2}, {"GP_Finish", 9}, {"Tutorial_Finish", 9}, {"Trophy_Get", 3}}) {
        auto gui = widgets(file(name));
        auto* label = dynamic_cast<KEV::KC_GUI_WLABEL*>(gui->root->findChild(id));
        ASSERT_NE(label, nullptr) << name;
        // At load the label text still holds a localisation key. It is narrowed character by
        // character into a std::string to look it up, which keeps only ASCII keys intact.
        const std::string key(label->text().begin(), label->text().end());
        EXPECT_NE(texts->find(key).find("%d"), std::string::npos) << name;
    }
}

TEST_F(Windows, PageGridsLoadWithTheirCards)
{
    // The packs are mounted before any grid loads, so loadFile can resolve resources the grids
    // refer to.
    folder.mountPacks();
    auto loaded = [](const std::string& resource) {
        auto grid = std::make_unique<KCPages>();
        grid->loadFile(resource);
        return grid;
    };
    // One trophy card per trophy, in any order.
    pugi::xml_document* trophyList = folder.xml("data/share/main/other trophies.xml");
    ASSERT_NE(trophyList, nullptr);
    std::set<std::string> trophies;
    for (pugi::xml_node t : trophyList->document_element().children("trophy"))
        trophies.insert(t.attribute("name").value());
    auto cards = loaded("data/share/main/windows pages_trophies.xml");
    std::set<std::string> carded;
    for (KCPagesItem* item : cards->items)
        carded.insert(item->properties.getString("trophy"));
    // Comparing two sets ignores card order and collapses duplicates, so this checks exactly one
    // set of trophy names on each side.
    EXPECT_EQ(carded, trophies);
    // The page count must be the trophy count divided by six and rounded up. For example, 13
    // trophies give (13 + 5) / 6 = 3 pages.
    EXPECT_EQ(cards->pageCount, static_cast<int32_t>((trophies.size() + 5) / 6));

    // Shop cards sell products of the store list.
    pugi::xml_document* store = folder.xml("data/share/main/other store.xml");
    ASSERT_NE(store, nullptr);
    std::set<std::string> products;
    for (pugi::xml_node item : store->document_element().children("item"))
        products.insert(item.attribute("name").value());
    pugi::xml_document* shop = folder.xml("data/share/main/windows pages_shop.xml");
    ASSERT_NE(shop, nullptr);
    int shopCards = 0;
    for (pugi::xml_node card : shop->document_element().children()) {
        // Each shop card's type attribute must be the name of an item in the store list.
        EXPECT_TRUE(products.count(card.attribute("type").value())) << card.attribute("type").value();
        ++shopCards;
    }
    EXPECT_EQ(loaded("data/share/main/windows pages_shop.xml")->pageCount, 1);
    EXPECT_GE(shopCards, 5);

    // The pack lists take their cards from the packs; the help has pages.
    EXPECT_TRUE(loaded("data/share/main/windows pages_packs.xml")->items.empty());
    EXPECT_TRUE(loaded("data/share/main/windows pages_tutorial.xml")->items.empty());
    for (const char* help : {"pages_help.xml", "pages_help_solving.xml", "pages_help_gameplay.xml", "pages_help_tips.xml"})
        EXPECT_GE(loaded(std::string("data/share/main/windows ") + help)->pageCount, 1) << help;
}

} // namespace
