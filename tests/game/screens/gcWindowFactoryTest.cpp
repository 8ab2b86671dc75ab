/*
 * Checks how window type names reach their classes. createRegisteredWindow serves one set of
 * names. gcWindowFactory::create, given a parsed XML element, serves the rest. Each side must
 * refuse the other's names. The window manager's fallbackCreator points at that factory, so any
 * type the registry lacks is passed to it. The last test loads window files through loadList to
 * show both ways working together, with unnamed chain types and unknown types dropped.
 */
#include "GameScreensRig.h"

#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KCWindow_Editbox.h"
#include "game/screens/gcWindow_GameFinish.h"
#include "game/screens/gcWindow_GameMenu.h"
#include "game/screens/gcWindow_GameStart.h"
#include "game/screens/gcWindow_Players.h"
#include "game/screens/gcWindow_Title.h"
#include "game/screens/gcWindow_TitleTop.h"
#include "game/screens/gcWindow_TutorialStep.h"

using namespace scrtest;

namespace {

// Parses the text and hands the whole document to the factory, taking ownership of the result. A
// parse failure is reported, but the empty document is still passed on.
std::unique_ptr<KCWindow> fromChain(const std::string& text)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str()));
    return std::unique_ptr<KCWindow>(gcWindowFactory::create(document));
}

// Instantiated as a plain function pointer for Row::check. A null window gives false, so a refused
// type fails its check.
template <class W>
bool isA(const KCWindow* window)
{
    return dynamic_cast<const W*>(window) != nullptr;
}

} // namespace

TEST_F(GameScreensTest, RegistryServesItsTypesAndTheChainTheOthers)
{
    struct Row {
        const char* type;
        bool (*check)(const KCWindow*);
    };
    // Each registry type must build its class from the name alone, and must get null from the
    // chain even when a _name is given.
    const Row registry[] = {
        {"G_WINDOW_CONFIRM", &isA<KCWindow_Confirm>},
        {"TWindow_GameFinish", &isA<gcWindow_GameFinish>},
        {"TWindow_GameMenu", &isA<gcWindow_GameMenu>},
        {"TWindow_GameStart", &isA<gcWindow_GameStart>},
        {"TWindow_HelpEx", &isA<gcWindow_HelpEx>},
        {"TWindow_Pack", &isA<gcWindow_Pack>},
        {"GG_WINDOW_CONFIRM_EX", &isA<gcWindow_ConfirmEx>},
        {"GG_WINDOW_PLAYERS", &isA<gcWindow_Players>},
        {"GG_WINDOW_TITLE", &isA<gcWindow_Title>},
        {"GG_WINDOW_TITLE_TOP", &isA<gcWindow_TitleTop>},
        {"TWindow_PackTutorial", &isA<gcWindow_PackTutorial>},
        {"TWindow_TutorialStep", &isA<gcWindow_TutorialStep>},
    };
    for (const Row& row : registry) {
        SCOPED_TRACE(row.type);
        std::unique_ptr<KCWindow> window(createRegisteredWindow(row.type));
        EXPECT_TRUE(row.check(window.get()));
        EXPECT_EQ(fromChain(std::string("<w _type=\"") + row.type + "\" _name=\"x\"/>"), nullptr);
    }
    // The reverse set: null from the registry, and a named window from the chain. These are placed
    // behind an XML declaration and a comment, to show the factory finds the element past them.
    const Row chain[] = {
        {"GG_WINDOW_OPTIONS", &isA<gcWindow_Options>},
        {"WindowSidebar", &isA<gcWindow_Sidebar>},
        {"G_WINDOW_EDITBOX", &isA<KCWindow_Editbox>},
        {"GG_WINDOW_LEVEL", &isA<gcWindow_Level>},
        {"GG_WINDOW_HELP", &isA<gcWindow_Help>},
        {"GG_WINDOW_TROPHY", &isA<gcWindow_Trophy>},
        {"G_WINDOW_SIMPLE", &isA<KCWindow_Simple>},
        {"GG_WINDOW_TROPHY_GET", &isA<gcWindow_TrophyGet>},
        {"GG_WINDOW_TOKKARI", &isA<gcWindow_BarMoney>},
        {"GG_WINDOW_SHOP", &isA<gcWindow_Shop>},
        {"GG_WINDOW_HEALTH", &isA<gcWindow_BarHealth>},
        {"GG_WINDOW_OFFERWALL", &isA<gcWindow_Offerwall>},
    };
    for (const Row& row : chain) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(createRegisteredWindow(row.type), nullptr);
        std::unique_ptr<KCWindow> window =
            fromChain(std::string("<?xml version=\"1.0\"?><!-- c --><w _type=\"") + row.type +
                      "\" _name=\"Named\"/>");
        // ASSERT rather than EXPECT, because the next line dereferences the window.
        ASSERT_TRUE(row.check(window.get()));
        EXPECT_EQ(window->name, "Named");  // loaded from the element
    }
    // Ties the two ways together: the window manager falls back to the chain for any type its
    // registry lacks.
    EXPECT_EQ(windows().fallbackCreator, &gcWindowFactory::create);
}

TEST_F(GameScreensTest, ChainRefusesWhatItCannotName)
{
    // Each text either lacks a required attribute or misspells the type. Type names match only
    // whole and case-sensitive, and an empty type is refused.
    const char* const refused[] = {
        R"(<w _type="G_WINDOW_SIMPLE"/>)",                   // no name
        R"(<w _name="x"/>)",                                 // no type
        R"(<w _type="gg_window_trophy" _name="x"/>)",        // case counts
        R"(<w _type="GG_WINDOW_TROPHY_GE" _name="x"/>)",     // whole names only
        R"(<w _type="GG_WINDOW_TROPHY " _name="x"/>)",
        R"(<w _type="" _name="x"/>)",
    };
    for (const char* text : refused)
        EXPECT_EQ(fromChain(text), nullptr) << text;
    // The same names spelled exactly are accepted, so the refusals above come from the spelling
    // alone.
    EXPECT_TRUE(isA<gcWindow_Trophy>(fromChain(R"(<w _type="GG_WINDOW_TROPHY" _name="x"/>)").get()));
    EXPECT_TRUE(isA<gcWindow_TrophyGet>(fromChain(R"(<w _type="GG_WINDOW_TROPHY_GET" _name="x"/>)").get()));
}

TEST_F(GameScreensTest, WindowFilesLoadThroughEitherWayAndUnknownTypesAreSkipped)
{
    // A registry type needs no name; the chain's do.
    rig.file("a.xml", R"(<window _type="GG_WINDOW_TITLE"/>)");
    // b.xml names a chain type without _name and c.xml an unknown type; both are skipped, and
    // loadList still returns true.
    rig.file("b.xml", R"(<window _type="G_WINDOW_SIMPLE"/>)");
    rig.file("c.xml", R"(<window _type="GG_WINDOW_NOBODY" _name="c"/>)");
    rig.file("d.xml", R"(<window _type="G_WINDOW_EDITBOX" _name="d"/>)");
    rig.file("list.xml", R"(<windows><w file="a.xml"/><w file="b.xml"/><w file="c.xml"/><w file="d.xml"/></windows>)");
    rig.mount();
    const size_t before = windows().allWindows().size();
    EXPECT_TRUE(windows().loadList("list.xml"));
    // Only a.xml and d.xml add windows, in list order, so the first new window is the title.
    ASSERT_EQ(windows().allWindows().size(), before + 2);
    EXPECT_TRUE(isA<gcWindow_Title>(windows().allWindows()[before].get()));
    EXPECT_TRUE(isA<KCWindow_Editbox>(windows().find("d")));
}
