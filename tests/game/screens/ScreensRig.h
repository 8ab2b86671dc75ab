/*
 * Each screen test starts from a fresh game state with a RecordingGame attached, a fallback
 * creator and an event listener on the shared window manager, and test pictures and a font written
 * into the rig. A test builds window XML from the string helpers (windowFile with button, label,
 * image, param), loads it through load(), which writes the file and remounts the rig, and drives
 * the manager with frame(). The game's requests pile up in RecordingGame::calls and the manager's
 * events in opened, ready to be checked. Globals the screens read (the game data block, desktop
 * size, g_frameDt) are reset both when a test starts and when it ends.
 */
#pragma once
// What the screen tests stand on: the widget rig (recording renderer,
// resources folder, input state), the game's data block with a fresh state,
// a game that records what the screens ask of it, window files written on
// the spot and loaded through the game's window manager.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/FrameTime.h"
#include "engine/core/KCAppSettings.h"
#include "engine/kit/KCAdRegistry.h"
#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KCStoreItem.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Simple.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "engine/ui/WidgetRig.h"
#include "game/core/gcGameData.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcWindow_BarHealth.h"
#include "game/screens/gcWindow_BarMoney.h"
#include "game/screens/gcWindow_ConfirmEx.h"
#include "game/screens/gcWindow_Help.h"
#include "game/screens/gcWindow_HelpEx.h"
#include "game/screens/gcWindow_Level.h"
#include "game/screens/gcWindow_Offerwall.h"
#include "game/screens/gcWindow_Options.h"
#include "game/screens/gcWindow_Pack.h"
#include "game/screens/gcWindow_PackTutorial.h"
#include "game/screens/gcWindow_Shop.h"
#include "game/screens/gcWindow_Sidebar.h"
#include "game/screens/gcWindow_Trophy.h"
#include "game/screens/gcWindow_TrophyGet.h"

namespace scrtest {

using gcScreens::state;
using gcScreens::windows;

// Writes down every request as a line ("showLevels 0", "command gameplay::pause").
class RecordingGame : public gcIScreenGame {
public:
    // Each request only appends its line to calls. These strings are what the tests compare
    // against.
    void showPacks() override { note("showPacks"); }
    void showLevels(int32_t argument) override { note("showLevels " + std::to_string(argument)); }
    void showTrophies() override { note("showTrophies"); }
    void showTutorial() override { note("showTutorial"); }
    void hideGameWindows() override { note("hideGameWindows"); }
    // The action runs at once, right after the note, so whatever a screen queues for after hiding
    // happens within the same call.
    void hideLevelWindows(void* context, void (*action)(void*)) override
    {
        note("hideLevelWindows");
        if (action)
            action(context);
    }
    bool startLevel(const std::string& levelName) override
    {
        note("startLevel " + levelName);
        // startResult lets a test make a level refuse to start.
        return startResult;
    }
    void onCommand(const std::string& command) override { note("command " + command); }
    bool isGameplayRunning() const override { return running; }
    bool hasStartHint() const override { return startHint; }
    gcPlayer* addPlayer(const std::wstring& name) override;
    void loseHeart() override { note("loseHeart"); }
    gcITutorialController* tutorial() override { return tutorialController; }
    void save() override { note("save"); }
    KCStoreItem* findStoreItem(const std::string& name) override
    {
        // With no current player there is no store item. Otherwise the lookup uses the name and
        // that player's count of the item.
        const gcPlayer* player = gcScreens::currentPlayer();
        return player ? state().storeItems.find(name, player->getItemCount(name)) : nullptr;
    }
    void showAd(const std::string& placement) override { note("showAd " + placement); }

    void note(const std::string& line) { calls.push_back(line); }

    std::vector<std::string> calls;
    bool running = false;
    bool startHint = false;
    bool startResult = true;
    gcITutorialController* tutorialController = nullptr;
};

// Adds a standard profile of that name, as the game does: none when the
// name is taken; the only profile becomes current.
inline gcPlayer* RecordingGame::addPlayer(const std::wstring& name)
{
    // The call is noted even when the name is taken and nothing is added.
    note("addPlayer " + ::wideToUtf8(name));
    KCPlayerManager& players = state().playerManager;
    if (players.find(name))
        return nullptr;
    auto profile = std::make_unique<gcPlayer>();
    profile->name = name;
    // The manager takes the profile. Its returned pointer is cast back to gcPlayer because the
    // object added was one.
    auto* added = static_cast<gcPlayer*>(players.add(std::move(profile)));
    // Only the first profile becomes current. Later ones leave the current player as it was.
    if (players.players().size() == 1)
        players.setCurrent(added);
    return added;
}

// The game's fallback creator, in small: the window kinds of these tests
// that the registry does not hold.
inline KCWindow* fallback(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    // The kind is read from the root's _type. A type not listed here returns nullptr, and nothing
    // is loaded.
    const std::string type = root.attribute("_type").value();
    KCWindow* window = nullptr;
    if (type == gcWindow_Options::kTypeName)
        window = new gcWindow_Options();
    else if (type == gcWindow_Sidebar::kTypeName)
        window = new gcWindow_Sidebar();
    else if (type == gcWindow_Level::kTypeName)
        window = new gcWindow_Level();
    else if (type == gcWindow_Help::kTypeName)
        window = new gcWindow_Help();
    else if (type == gcWindow_Trophy::kTypeName)
        window = new gcWindow_Trophy();
    else if (type == "G_WINDOW_SIMPLE")
        window = new KCWindow_Simple();
    else if (type == gcWindow_TrophyGet::kTypeName)
        window = new gcWindow_TrophyGet();
    else if (type == gcWindow_BarMoney::kTypeName)
        window = new gcWindow_BarMoney();
    else if (type == gcWindow_Shop::kTypeName)
        window = new gcWindow_Shop();
    else if (type == gcWindow_BarHealth::kTypeName)
        window = new gcWindow_BarHealth();
    else if (type == gcWindow_Offerwall::kTypeName)
        window = new gcWindow_Offerwall();
    if (window) {
        // A created window is loaded from the root first and laid out after.
        window->load(root);
        window->layout();
    }
    return window;
}

// Attributes of a window that opens and closes at once at the top-left.
inline const char* const kInstant =
    R"(_typeOpen="SH_MOMENTAL" _typeClose="SH_MOMENTAL" _typePos="POS_IN_PIX" _position="0 0")";

inline std::string windowFile(const std::string& type, const std::string& name,
                              const std::string& gui = "", const std::string& more = "")
{
    // gui goes inside <GUI>, and more follows it inside <window>, for example param elements.
    // Names and types go in as given.
    return "<window _type=\"" + type + "\" _name=\"" + name + "\" " + kInstant + "><GUI>" + gui +
           "</GUI>" + more + "</window>";
}

// Widgets of window and card layouts.
inline std::string button(int id, int x = 0, int y = 0)
{
    // The texture is the button.png the fixture registers at 100x20.
    return "<BUTTON5 ID=\"" + std::to_string(id) + "\" TEXTURE=\"button.png\"><POSITION>" +
           std::to_string(x) + " " + std::to_string(y) + "</POSITION></BUTTON5>";
}
inline std::string label(int id, const std::string& text = "")
{
    // Uses the font.xml and font.png the fixture writes.
    return "<WLABEL ID=\"" + std::to_string(id) +
           "\" FONT=\"font.xml\" FONT_TEXTURE=\"font.png\" TEXT=\"" + text + "\"/>";
}
inline std::string image(int id, const std::string& texture = "star.png")
{
    return "<IMAGE ID=\"" + std::to_string(id) + "\" TEXTURE=\"" + texture + "\"/>";
}
inline std::string param(const std::string& key, const std::string& value)
{
    return "<param key=\"" + key + "\" value=\"" + value + "\"/>";
}

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest()
    {
        // A new gcGameState and empty settings maps, so nothing a test left behind reaches the
        // next one.
        gcGameData& block = gcGameData::instance();
        block.state = std::make_unique<gcGameState>();
        block.editionSettings = KCPropertyMap();
        block.settings = KCPropertyMap();
        gcScreens::setGame(&game);
        // Window kinds that the registry does not hold are built by fallback above.
        windows().setFallbackCreator(&fallback);
        // The manager hands back this fixture as self, and each event string goes into opened.
        windows().setListener(this, [](void* self, const std::string& event) {
            static_cast<ScreensTest*>(self)->opened.push_back(event);
        });
        // These four kinds register themselves. The other game kinds come through the fallback.
        for (void (*reg)() : {&gcWindow_Pack::registerType, &gcWindow_PackTutorial::registerType,
                              &gcWindow_HelpEx::registerType, &gcWindow_ConfirmEx::registerType})
            reg();
        rig.picture("button.png", 100, 20);
        rig.picture("star.png", 32, 16);
        rig.picture("font.png", 64, 64);
        // The font's characters are the digits, lowercase letters and "/%:", with 8 as the fontXml
        // argument.
        rig.file("font.xml", w2test::fontXml(L"0123456789/%dabcdefghijklmnopqrstuvwxyz:", 8));
        appSettings().desktopWidth = 1280;
        appSettings().desktopHeight = 1024;
        // Zero until frame() sets a step, so nothing advances by itself.
        g_frameDt = 0.0f;
    }
    ~ScreensTest() override
    {
        // Windows are destroyed before the game is detached, so none outlives the RecordingGame
        // member, which dies after this body.
        windows().destroyAll();
        gcScreens::setGame(nullptr);
        gcGameData::instance().state = std::make_unique<gcGameState>();
        appSettings().desktopWidth = 0;
        appSettings().desktopHeight = 0;
        g_frameDt = 0.0f;
    }

    // Writes a window file and loads it.
    template <class W = KCWindow>
    W* load(const std::string& name, const std::string& text)
    {
        rig.file(name + ".xml", text);
        // The rig is remounted after writing, so the loader sees the new file.
        rig.mount();
        // dynamic_cast gives nullptr when loading failed or the window is not a W.
        return dynamic_cast<W*>(windows().loadWindow(name + ".xml"));
    }
    // A plain window of that name with a button 1, as the windows the
    // screens open ("Pack_Title", "Shop", ...) stand in the tests.
    KCWindow* plain(const std::string& name) { return load(name, windowFile("G_WINDOW_SIMPLE", name, button(1))); }
    // A confirmation with a message label ("%s") and the three answers.
    KCWindow_Confirm* confirm(const std::string& name)
    {
        // Label 2 holds the message ("%s"). Buttons 3, 4 and 5 are the three answers.
        return load<KCWindow_Confirm>(
            name, windowFile("G_WINDOW_CONFIRM", name, label(2, "%s") + button(3) + button(4) + button(5)));
    }

    // Fills the game's string table with {key, text} pairs.
    static void strings(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        // Each pair becomes a Row of two Cells. Keys and texts go in as given.
        std::string table = "<Table>";
        for (const auto& [key, text] : rows)
            table += "<Row><Cell><Data>" + key + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
        pugi::xml_document document;
        document.load_string((table + "</Table>").c_str());
        // build receives the first Row, not the Table element.
        state().localization.build(document.document_element().first_child());
    }

    void frame(float dt = 0.1f)
    {
        // The step is set before update, so the manager advances by dt. The default 0.1 s is one
        // frame.
        g_frameDt = dt;
        windows().update();
    }
    bool shown(const std::string& name) { return gcScreens::isShown(name); }

    // A current player with money and hearts (a maximum of 3).
    gcPlayer* addPlayer(int money = 0, int hearts = 3)
    {
        auto player = std::make_unique<gcPlayer>();
        player->name = L"tester";
        player->statistics.setInt("money", money);
        // items["life"] is the hearts maximum. health.owner ties the health back to this player.
        player->items["life"] = 3;
        player->health.owner = player.get();
        player->health.count = hearts;
        gcPlayer* raw = static_cast<gcPlayer*>(state().playerManager.add(std::move(player)));
        // Made current even when other profiles exist, unlike RecordingGame::addPlayer.
        state().playerManager.setCurrent(raw);
        return raw;
    }

    static std::wstring text(KCGuiContainer* gui, int id)
    {
        auto* l = gcScreens::widgetAs<KEV::KC_GUI_WLABEL>(gui, id);
        return l ? l->text() : L"<none>";
    }
    static std::wstring text(KCWindow* window, int id) { return text(window->gui.get(), id); }
    static int buttonState(KCGuiContainer* gui, int id)
    {
        auto* b = gcScreens::widgetAs<KEV::KC_GUI_BUTTON5>(gui, id);
        // -1 when there is no button with that id.
        return b ? b->state : -1;
    }
    static bool visible(KCGuiContainer* gui, int id)
    {
        KEV::KC_GUI_OBJECT* w = gcScreens::widget(gui, id);
        // false when there is no widget with that id.
        return w && w->visible;
    }

    w2test::Rig rig;
    RecordingGame game;
    // The window manager's "open." / "close." / "click." events.
    std::vector<std::string> opened;
};

} // namespace scrtest
