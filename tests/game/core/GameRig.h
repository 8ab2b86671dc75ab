#pragma once
// The game object over the generated install folder: the folder is copied
// into a throw-away resources folder, a window list of plain test windows
// stands in for the screens, and the data block is loaded and the game
// object made and initialised the way start-up does it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "GameDataRig.h"
#include "engine/base/FrameTime.h"
#include "engine/ui/KCWindowManager.h"
#include "game/core/gcApplication.h"
#include "game/core/gcGame.h"
#include "game/core/gcGameData.h"

namespace gametest {

// A window that records what happens to it.
class LogWindow : public KCWindow {
public:
    static KCWindow* create() { return new LogWindow; }
    void onButton(int32_t) override {}
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// A tutorial that records the steps asked for.
class TestTutorial : public gcITutorialController {
public:
    void showStep(const std::string& levelName, uint32_t index) override
    {
        steps.push_back(levelName + " " + std::to_string(index));
    }
    void closeLevel() override {}
    const std::string& tutorialName() const override { return name; }
    uint32_t currentIndex() const override { return 0; }

    std::string name;
    std::vector<std::string> steps;
    std::string postfix;
    int loads = 0;
};

// The screens the rig hands the game: no window types of the game's own
// (the test windows are the engine's kind), no screens to link, the test
// tutorial; it records when the window types are asked for.
class TestScreens : public gcGameScreens {
public:
    explicit TestScreens(TestTutorial& tutorial) : m_tutorial(tutorial) {}
    void registerWindowTypes(KCWindowManager& windows) override
    {
        typesEnteredFor = &windows;
        // Neither the window list nor the tutorial's step windows yet.
        windowsLoadedBeforeTypes = windows.find("Title") != nullptr || m_tutorial.loads > 0;
    }
    void link(gcGame* game) override { linked = game; }
    gcITutorialController* loadTutorial(KCPacks&, KCWindowManager&, const std::string& postfix,
                                        KCEventList*, gcITutorialGame*) override
    {
        m_tutorial.postfix = postfix;
        ++m_tutorial.loads;
        return &m_tutorial;
    }

    KCWindowManager* typesEnteredFor = nullptr;
    bool windowsLoadedBeforeTypes = false;
    gcGame* linked = nullptr;

private:
    TestTutorial& m_tutorial;
};

inline KCWindow* noFallback(const pugi::xml_document&) { return nullptr; }

// The windows the game object names, all plain, instant test windows; the
// questions are confirmation windows.
inline const std::vector<std::string>& plainWindows()
{
    static const std::vector<std::string> names = {
        "Title", "Title_Top", "Options", "Confirm_Exit", "Players", "Packs", "Pack_Title",
        "Levels", "Level_Title", "Tutorial", "Tutorial_Title", "Trophy", "Trophy_Title",
        "Sidebar", "Back", "GP_Menu", "GP_Start", "Trophy_Get", "Shop", "purchase_fail"};
    return names;
}
inline const std::vector<std::string>& confirmWindows()
{
    static const std::vector<std::string> names = {"purchase_success", "GP_Tutorial_Question"};
    return names;
}

// Records what arrives on one event id with a string payload.
struct StringEvents : KEV::gListener {
    explicit StringEvents(int32_t id) { listen(id, KEV::makeCallback<&StringEvents::on>(this)); }
    void on(const std::string& text) { texts.push_back(text); }
    std::vector<std::string> texts;
};

struct RigOptions {
    // The edition's platform setting.
    std::string platform = "pc";
    bool init = true;
};

class GameRig {
public:
    explicit GameRig(const RigOptions& options = RigOptions())
    {
        namespace fs = std::filesystem;
        fs::copy(fs::path(KEV_GAME_DIR) / "Resources", install.sandbox.resources(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        registerWindowType("GC_TEST_WINDOW", &LogWindow::create);
        std::string list = "<windows>";
        auto add = [&](const std::string& name, const char* type) {
            install.write("data/share/main/windows/" + name + ".xml",
                          std::string("<window _type=\"") + type + "\" _name=\"" + name +
                              "\" _typeOpen=\"SH_MOMENTAL\" _typeClose=\"SH_MOMENTAL\"/>");
            list += "<window file=\"data/share/main/windows " + name + ".xml\"/>";
        };
        for (const std::string& name : plainWindows())
            add(name, "GC_TEST_WINDOW");
        for (const std::string& name : confirmWindows())
            add(name, "G_WINDOW_CONFIRM");
        install.write("data/share/main/windows/windows.xml", list + "</windows>");
        install.write("data/share/main/other/editions.xml",
                      "<editions><edition>"
                      "<param key=\"type\" value=\"pc\"/>"
                      "<param key=\"platform\" value=\"" + options.platform + "\"/>"
                      "<param key=\"gameplay\" value=\"data/share/main/gameplay gameplay.xml\"/>"
                      "<param key=\"pack_item\" value=\"pack_item.xml\"/>"
                      "<param key=\"player\" value=\"data/share/main/other player.xml\"/>"
                      "<param key=\"trophies\" value=\"data/share/main/other trophies.xml\"/>"
                      "<param key=\"store\" value=\"data/share/main/other store.xml\"/>"
                      "<param key=\"inapp\" value=\"\"/><param key=\"ad\" value=\"\"/>"
                      "<param key=\"leaderboard\" value=\"data/share/main/other leaderboard.xml\"/>"
                      "<param key=\"scenes\" value=\"data/share/main/windows windows.xml\"/>"
                      "<param key=\"tutorial_postfix\" value=\"_pc\"/>"
                      "<param key=\"heart\" value=\"1\"/><param key=\"free\" value=\"0\"/>"
                      "<param key=\"gameplay_ad\" value=\"1\"/>"
                      "<param key=\"default_player\" value=\"1\"/>"
                      "<param key=\"unlock_pack_immediately\" value=\"1\"/>"
                      "<param key=\"url_file\" value=\"\"/><param key=\"exe_file\" value=\"\"/>"
                      "</edition></editions>");

        data = std::make_unique<gcGameData>();
        data->state->windowManager.setFallbackCreator(&noFallback);
        data->setGameFactory([this](gcGameData& block) -> std::unique_ptr<gcIGameObject> {
            return std::make_unique<gcGame>(block, &screens);
        });
        loaded = data->load();
        game = loaded ? dynamic_cast<gcGame*>(data->state->game.get()) : nullptr;
        if (game && options.init)
            initialised = game->init();
        setApplicationData(data.get());
    }

    ~GameRig()
    {
        setApplicationData(nullptr);
        gamePhase = 0;
        if (data)
            data->shutdown();
        data.reset();
    }

    gcGameState& state() { return *data->state; }
    KCWindowManager& windows() { return data->state->windowManager; }
    bool shown(const std::string& name) { return windows().findShown(name) != nullptr; }
    std::filesystem::path userFile(const std::string& name) { return data->userFolder() + name; }
    void frame(float dt = 0.1f)
    {
        g_frameDt = dt;
        game->update();
    }
    float groupVolume(const char* group)
    {
        KCSoundGroup* found = state().soundManager.findGroup(group);
        return found ? found->volume : -1.0f;
    }

    gdtest::Install install;
    TestTutorial tutorial;
    TestScreens screens{tutorial};
    std::unique_ptr<gcGameData> data;
    gcGame* game = nullptr;
    bool loaded = false;
    bool initialised = false;
};

} // namespace gametest
