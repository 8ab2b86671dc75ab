#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "GameDataRig.h"

#include "engine/core/G_SPRITE.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCMessageBox.h"
#include "support/ArchiveFixtures.h"
#include "support/RecordingRenderer.h"

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

using namespace gdtest;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Captures every message box of the test.
struct BoxCapture {
    BoxCapture()
    {
        setMessageBoxSink([this](const std::string& caption, const std::string&) { captions.push_back(caption); });
    }
    ~BoxCapture() { setMessageBoxSink(nullptr); }
    std::vector<std::string> captions;
};

// Every "." escaped, for the death-test pattern.
std::string literal(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '.')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

TEST(GameData, LoadReadsTheConfigurationAndMakesTheGameObject)
{
    Install install;
    install.writeDefaults();
    BoxCapture boxes;
    gcGameData data;
    data.setGameFactory(&makeRecordingGame);
    ASSERT_TRUE(data.load());

    EXPECT_EQ(data.settings.getString("lang"), "en");
    EXPECT_EQ(data.settings.getString("company"), "Acme");
    EXPECT_FALSE(data.settings.getBool("fullscreen"));
    EXPECT_EQ(appSettings().nativeResolution, 1);
    EXPECT_FLOAT_EQ(data.gameplaySettings.getFloat("end_level_time"), 1.5f);

    gcGameState& state = *data.state;
    EXPECT_EQ(state.localization.get("hello"), L"Hello");
    EXPECT_EQ(state.localization.get("no_such_key"), L"no_such_key");
    EXPECT_EQ(state.language.currentLanguage, "en");
    EXPECT_EQ(state.language.defaultLanguage, "en");
    EXPECT_EQ(state.language.fallbackLanguage, "en");
    EXPECT_EQ(state.language.basePath, "data/");
    EXPECT_EQ(state.language.archivePassword, archivePasswordSetting());
    EXPECT_EQ(state.noUserSettings, 1);
    EXPECT_EQ(state.events, &state.eventHub);

    ASSERT_NE(state.game, nullptr);
    EXPECT_EQ(state.game.get(), g_lastGame);
    EXPECT_EQ(g_lastGame->inits, 0) << "only made here; it loads on the loader thread";

    ASSERT_TRUE(data.earTile && data.earLine);
    EXPECT_EQ(data.earTile->flags & 0x18000u, 0x18000u);
    EXPECT_EQ(data.earLine->flags & 0x18000u, 0x18000u);
    EXPECT_EQ(data.earTile->textureName(), "ear_tile.png");

    // The windows' sounds go through the block to the sound manager.
    EXPECT_TRUE(state.windowManager.clickSound);
    EXPECT_EQ(state.windowManager.clickSound.context, &data);
    state.windowManager.clickSound("no_such_sound");
    EXPECT_TRUE(boxes.captions.empty());
}

TEST(GameData, TheGameHasOneBlock)
{
    EXPECT_EQ(&gcGameData::instance(), &gcGameData::instance());
    EXPECT_NE(gcGameData::instance().state, nullptr);
}

TEST(GameData, TheEditionIsChosenByTypeAndKeepsEarlierKeys)
{
    struct Case {
        const char* name;
        std::string edition;
        std::string editions;
        bool matched;
        std::map<std::string, std::string> expected;
    };
    const std::string demo = "<e><param key=\"type\" value=\"demo\"/><param key=\"gameplay\" value=\"gameplay.xml\"/>"
                             "<param key=\"url_file\" value=\"buy.html\"/><param key=\"platform\" value=\"A\"/></e>";
    const std::string full = "<e><param key=\"type\" value=\"full\"/><param key=\"platform\" value=\"O\"/></e>";
    const std::string untyped = "<e><param key=\"gameplay\" value=\"gameplay.xml\"/></e>";
    const std::vector<Case> cases = {
        {"the second edition, with a key only the first has", "full", "<r>" + demo + full + "</r>", true,
         {{"type", "full"}, {"platform", "O"}, {"url_file", "buy.html"}}},
        {"the first edition stops the walk", "demo", "<r>" + demo + full + "</r>", true,
         {{"type", "demo"}, {"platform", "A"}}},
        {"an edition without a type is passed over", "full", "<r>" + untyped + full + "</r>", true,
         {{"type", "full"}, {"gameplay", "gameplay.xml"}}},
        {"the type is compared exactly", "Full", "<r>" + demo + full + "</r>", false, {}},
        {"no edition of that type", "premium", "<r>" + demo + full + "</r>", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        install.game["edition"] = c.edition;
        install.editions = c.editions;
        install.writeDefaults();
        BoxCapture boxes;
        gcGameData data;
        data.setGameFactory(&makeRecordingGame);
        EXPECT_EQ(data.load(), c.matched);
        EXPECT_EQ(data.state->game != nullptr, c.matched);
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(data.editionSettings.getString(key), value) << key;
        // Either way the gameplay settings are read.
        EXPECT_FLOAT_EQ(data.gameplaySettings.getFloat("end_level_time"), 1.5f);
        EXPECT_TRUE(boxes.captions.empty()) << "no edition ends the start without a message";
    }
}

TEST(GameData, WithoutTheBorderFileOrAGameFactoryTheLoadFailsQuietly)
{
    {
        Install install;
        install.writeDefaults();
        fs::remove(install.sandbox.resources() / "data/data.xml");
        BoxCapture boxes;
        gcGameData data;
        data.setGameFactory(&makeRecordingGame);
        EXPECT_FALSE(data.load());
        EXPECT_EQ(data.state->game, nullptr);
        EXPECT_TRUE(boxes.captions.empty());
    }
    {
        Install install;
        install.writeDefaults();
        gcGameData data;
        EXPECT_FALSE(data.load()) << "no game object can be made";
    }
}

TEST(GameData, AFileTheGameCannotRunWithoutEndsTheProcessUnderItsName)
{
    struct Case {
        const char* name;
        std::function<void(Install&)> spoil;
        std::string caption;
    };
    const std::vector<Case> cases = {
        {"no game.xml", [](Install& i) { fs::remove(i.sandbox.resources() / "game.xml"); }, "game.xml"},
        {"a broken game.xml", [](Install& i) { i.write("game.xml", "<game><param"); }, "game.xml"},
        {"no editions", [](Install& i) { fs::remove(i.sandbox.resources() / "data/share/main/other/editions.xml"); },
         "data/share/main/other editions.xml"},
        {"no gameplay settings",
         [](Install& i) { fs::remove(i.sandbox.resources() / "data/share/main/other/gameplay.xml"); },
         "edition.gameplay"},
        {"no folder for the language", [](Install& i) { i.write("game.xml", params({{"lang", "fr"}, {"edition", "full"}})); },
         "strings.xml"},
        // "data/../en" exists, but a language setting may not lead out of "data/".
        {"a language leading out of the data folder",
         [](Install& i) {
             i.write("en/strings.xml", strings({{"hello", "Outside"}}));
             i.write("game.xml", params({{"lang", "../en"}, {"edition", "full"}}));
         },
         "strings.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        install.writeDefaults();
        c.spoil(install);
        gcGameData data;
        data.setGameFactory(&makeRecordingGame);
        EXPECT_EXIT(
            {
                setMessageBoxSink([](const std::string& caption, const std::string&) {
                    std::fprintf(stderr, "box[%s]\n", caption.c_str());
                });
                data.load();
            },
            ::testing::ExitedWithCode(255), "box\\[" + literal(c.caption) + "\\]");
    }
}

TEST(GameData, ThePerUserFolderIsBuiltFromTheDataHomeCompanyAndProduct)
{
    struct Case {
        const char* name;
        const char* dataHome;
        const char* home;
        std::string company;
        std::string product;
        std::string expected; // "<xdg>" stands for the test's data home, "<db>" for the user database's home
    };
    const std::vector<Case> cases = {
        {"the XDG data home", "<xdg>", "/home/tester", "Acme", "Nonogram", "<xdg>/Acme/Nonogram/"},
        {"no XDG data home", nullptr, "/home/tester", "Acme", "Nonogram", "/home/tester/.local/share/Acme/Nonogram/"},
        {"a relative XDG data home is ignored", "relative/share", "/home/tester", "Acme", "Nonogram",
         "/home/tester/.local/share/Acme/Nonogram/"},
        // Never the current folder: the user database's home.
        {"neither data home nor HOME", nullptr, nullptr, "Acme", "Nonogram", "<db>/.local/share/Acme/Nonogram/"},
        {"a relative HOME", nullptr, "relative", "Acme", "Nonogram", "<db>/.local/share/Acme/Nonogram/"},
        {"a company with its own sub-folder", "<xdg>", nullptr, "Acme/Games", "Nonogram", "<xdg>/Acme/Games/Nonogram/"},
        {"a company leading out", "<xdg>", nullptr, "..", "Nonogram", ""},
        {"a product leading out", "<xdg>", nullptr, "Acme", "x/../../y", ""},
        {"an absolute product", "<xdg>", nullptr, "Acme", "/etc", ""},
    };
    Install install;
    const std::string xdg = install.userData.path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dataHome = c.dataHome && std::string(c.dataHome) == "<xdg>" ? xdg : (c.dataHome ? c.dataHome : "");
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.dataHome ? dataHome.c_str() : nullptr);
        ScopedEnv homeEnv("HOME", c.home);
        gcGameData data;
        data.settings.setString("company", c.company);
        data.settings.setString("product", c.product);
        std::string expected = c.expected;
        if (expected.rfind("<xdg>", 0) == 0)
            expected = xdg + expected.substr(5);
        if (expected.rfind("<db>", 0) == 0)
            expected = ::getpwuid(::getuid())->pw_dir + expected.substr(4);
        EXPECT_EQ(data.userFolder(), expected);
        if (expected.empty()) {
            EXPECT_FALSE(data.saveSettings());
            EXPECT_FALSE(data.loadUserSettings());
        }
    }
}

TEST(GameData, UserSettingsRoundTripAndOnlyFullscreenComesBack)
{
    Install install;
    gcGameData saved;
    saved.settings.setString("company", "Acme");
    saved.settings.setString("product", "Nonogram");
    saved.settings.setString("lang", "de");
    saved.setFullscreen(true);
    ASSERT_TRUE(saved.saveSettings());

    const fs::path file = install.userData.path() / "Acme/Nonogram/game.xml";
    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(file.c_str()));
    EXPECT_STREQ(written.document_element().name(), "game");
    EXPECT_EQ(std::distance(written.document_element().begin(), written.document_element().end()), 4);
    EXPECT_STREQ(written.document_element().find_child_by_attribute("param", "key", "fullscreen").attribute("value").value(),
                 "1");
    EXPECT_NE(readFile(file).find("\n\t<param"), std::string::npos) << "one tab per level";

    gcGameData loaded;
    loaded.settings.setString("company", "Acme");
    loaded.settings.setString("product", "Nonogram");
    loaded.settings.setString("lang", "en");
    loaded.setFullscreen(false);
    EXPECT_TRUE(loaded.loadUserSettings());
    EXPECT_TRUE(loaded.settings.getBool("fullscreen"));
    EXPECT_EQ(loaded.settings.getInt("fullscreen"), 1);
    EXPECT_EQ(loaded.settings.getString("lang"), "en") << "only fullscreen is taken from the user's file";

    // Saved again with another value: replaced whole, nothing left beside it.
    saved.setFullscreen(false);
    ASSERT_TRUE(saved.saveSettings());
    EXPECT_TRUE(loaded.loadUserSettings());
    EXPECT_FALSE(loaded.settings.getBool("fullscreen"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"game.xml"});
}

TEST(GameData, AUserFileThatSaysNothingUsableLeavesTheConfiguredValue)
{
    struct Case {
        const char* name;
        const char* content; // null: no file
        bool exists;
        bool fullscreen;
    };
    const std::vector<Case> cases = {
        {"no file", nullptr, false, true},
        {"a damaged file", "<game><param key=\"fullscreen\" value=\"0\"", true, true},
        {"no fullscreen entry", "<game><param key=\"lang\" value=\"de\"/></game>", true, true},
        {"fullscreen 0", "<game><param key=\"fullscreen\" value=\"0\"/></game>", true, false},
        {"fullscreen false", "<game><param key=\"fullscreen\" value=\"false\"/></game>", true, false},
        {"fullscreen true", "<game><param key=\"fullscreen\" value=\"true\"/></game>", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        if (c.content)
            install.userData.write("Acme/Nonogram/game.xml", c.content);
        gcGameData data;
        data.settings.setString("company", "Acme");
        data.settings.setString("product", "Nonogram");
        data.setFullscreen(true);
        EXPECT_EQ(data.loadUserSettings(), c.exists);
        EXPECT_EQ(data.settings.getBool("fullscreen"), c.fullscreen);
    }
}

TEST(GameData, AUserFileMarksTheStartAsHavingSettings)
{
    Install install;
    install.writeDefaults();
    install.userData.write("Acme/Nonogram/game.xml", "<game><param key=\"fullscreen\" value=\"1\"/>"
                                                     "<param key=\"lang\" value=\"de\"/></game>");
    gcGameData data;
    data.setGameFactory(&makeRecordingGame);
    ASSERT_TRUE(data.load());
    EXPECT_EQ(data.state->noUserSettings, 0);
    EXPECT_TRUE(data.settings.getBool("fullscreen"));
    EXPECT_EQ(appSettings().fullscreen, 1) << "applied after the user's value";
    EXPECT_EQ(data.state->language.currentLanguage, "en");
}

TEST(GameData, ASaveThatCannotCreateTheFolderFailsSilently)
{
    Install install;
    install.userData.write("Acme", "a file where the folder should be");
    BoxCapture boxes;
    gcGameData data;
    data.settings.setString("company", "Acme");
    data.settings.setString("product", "Nonogram");
    EXPECT_FALSE(data.saveSettings());
    EXPECT_EQ(readFile(install.userData.path() / "Acme"), "a file where the folder should be");
    EXPECT_TRUE(boxes.captions.empty());
}

TEST(GameData, PlatformCodesFollowTheFirstLetter)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"O", 1}, {"o", 1}, {"OS X", 1}, {"I", 2}, {"iPad", 2}, {"A", 3}, {"android", 3},
        {"W", 0}, {"", 0},  {" O", 0},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        gcGameData data;
        data.editionSettings.setString("platform", text);
        EXPECT_EQ(data.platformCode(), code);
        EXPECT_EQ(data.checkPlatform(), code == 2 || code == 3);
    }
    gcGameData none;
    EXPECT_EQ(none.platformCode(), 0);
}

TEST(GameData, ShareFoldersAreFoundAtEveryDepthAndMountedInOrder)
{
    Install install;
    install.write("data/share/main/other/editions.xml", "<r/>");
    install.write("data/share/image/gui/button.png", "not a picture");
    install.write("data/share/image/readme.txt", "text");
    install.write("data/share/.hidden/file.xml", "<r/>");
    ASSERT_TRUE(kevtest::writeZip(install.sandbox.resources() / "data/share/packs.zip", {{"level.xml", "<level/>"}}));

    gcGameData data;
    data.mountShareFolders();
    // A folder's own entries stand after everything found below them.
    const std::deque<std::string> expected = {
        "data/share/image/gui/button.png", "data/share/image/readme.txt", "data/share/image/gui",
        "data/share/main/other/editions.xml", "data/share/main/other", "data/share/packs.zip",
        "data/share/image", "data/share/main",
    };
    EXPECT_EQ(data.shareRepositories, expected);

    std::vector<std::string> mounted;
    for (const auto& repository : g_resourceManager->repositories())
        mounted.push_back(repository->name);
    // Only folders with files of their own, and archives, become repositories.
    EXPECT_EQ(mounted, (std::vector<std::string>{"data/share/image/gui", "data/share/main/other",
                                                 "data/share/packs.zip", "data/share/image"}));
    EXPECT_NE(g_resourceManager->getByName("data/share/main/other editions.xml"), nullptr);
    EXPECT_NE(g_resourceManager->getByName("level.xml"), nullptr);

    data.unmountShareFolders();
    g_resourceManager->releaseUnused();
    EXPECT_TRUE(g_resourceManager->repositories().empty());
    EXPECT_EQ(data.shareRepositories.size(), expected.size()) << "the list is kept";
}

TEST(GameData, TheDesktopShapeDecidesFullscreenAndTheBorderKind)
{
    struct Case {
        int width, height;
        bool configured;
        bool fullscreen;
        int pillarbox, letterbox;
    };
    const std::vector<Case> cases = {
        {800, 600, false, true, 1, 0},     // too small: forced, and exactly 4:3
        {1024, 768, false, false, 1, 0},   // exactly 4:3 is a pillarbox of width 0
        {1920, 1080, false, false, 1, 0},
        {1920, 1080, true, true, 1, 0},
        {1280, 1024, true, true, 0, 1},
        {1000, 800, false, true, 0, 1},
        {0, 0, false, true, 1, 0},         // no desktop known yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Install install;
        Install::setDesktop(c.width, c.height);
        gcGameData data;
        data.setFullscreen(c.configured);
        data.applyFullscreen();
        EXPECT_EQ(data.settings.getBool("fullscreen"), c.fullscreen);
        EXPECT_EQ(appSettings().fullscreen, c.fullscreen ? 1 : 0);
        EXPECT_EQ(data.pillarbox, c.pillarbox);
        EXPECT_EQ(data.letterbox, c.letterbox);
    }
}

TEST(GameData, VolumesComeFromTheCurrentPlayerOrDefault)
{
    gcGameData data;
    pugi::xml_document sounds;
    ASSERT_TRUE(sounds.load_string("<sound><group name=\"music\"><s name=\"a\" path=\"a.ogg\"/></group>"
                                   "<group name=\"sounds\"><s name=\"b\" path=\"b.ogg\"/></group></sound>"));
    KCSoundManager& manager = data.state->soundManager;
    manager.loadGroup(sounds.document_element());
    KCSoundGroup* music = manager.findGroup("music");
    KCSoundGroup* effects = manager.findGroup("sounds");
    ASSERT_TRUE(music && effects);

    data.muteSounds();
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_EQ(effects->volume, 0.0f);
    data.applyPlayerVolumes();
    EXPECT_FLOAT_EQ(music->volume, 0.8f);
    EXPECT_FLOAT_EQ(effects->volume, 0.8f);

    auto player = std::make_unique<KCPlayer>();
    player->name = L"ann";
    player->musicVolume = 0.25f;
    player->soundVolume = 0.5f;
    data.state->playerManager.add(std::move(player));
    ASSERT_TRUE(data.state->playerManager.setCurrentByName(L"ann"));
    data.applyPlayerVolumes();
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    EXPECT_FLOAT_EQ(effects->volume, 0.5f);
}

TEST(GameData, ShutdownEndsTheGameAndUnmountsEverything)
{
    Install install;
    install.writeDefaults();
    gcGameData data;
    data.setGameFactory(&makeRecordingGame);
    ASSERT_TRUE(data.load());
    ASSERT_FALSE(g_resourceManager->repositories().empty());

    data.shutdown();
    EXPECT_EQ(RecordingGame::g_shutdowns, 1);
    EXPECT_EQ(data.state, nullptr);
    EXPECT_EQ(data.earTile, nullptr);
    EXPECT_EQ(data.earLine, nullptr);
    EXPECT_TRUE(g_resourceManager->repositories().empty());
    EXPECT_TRUE(g_resourceManager->mainResources().empty());
    // Nothing is left to do a second time.
    data.shutdown();
    data.muteSounds();
    data.applyPlayerVolumes();
    EXPECT_EQ(RecordingGame::g_shutdowns, 1);
}

namespace {

class GameDataBorders : public kevtest::RecordingRenderer {};

struct Rect {
    float left, right, top, bottom;
};

} // namespace

TEST_F(GameDataBorders, BordersFillTheDesktopAroundThePictureInTheirOrder)
{
    struct Case {
        const char* name;
        int width, height;
        bool fullscreen;
        const char* platform;
        std::vector<Rect> quads; // tile, tile, line, line
    };
    const std::vector<Rect> pillars = {{1024, 1534, 0, 768}, {-510, 0, 0, 768}, {1024, 1028, 0, 768}, {-4, 0, 0, 768}};
    const std::vector<Case> cases = {
        {"pillarbox", 1920, 1080, true, "O", pillars},
        {"letterbox", 1280, 1024, true, "O",
         {{0, 1024, 768, 896}, {0, 1024, -128, 0}, {0, 1280, 768, 784}, {0, 1280, -16, 0}}},
        {"exactly 4:3: pillars of width 0", 1024, 768, true, "O",
         {{1024, 1024, 0, 768}, {0, 0, 0, 768}, {1024, 1028, 0, 768}, {-4, 0, 0, 768}}},
        {"windowed", 1920, 1080, false, "O", {}},
        {"windowed on an edition without the title screen", 1920, 1080, false, "i", pillars},
        {"no desktop size known", 0, 0, true, "O", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        install.writeDefaults();
        install.write("data/ear_tile.png", picture(8, 8));
        install.write("data/ear_line.png", picture(4, 16));
        g_resourceManager->mount("data");
        Install::setDesktop(c.width, c.height);
        gcGameData data;
        data.editionSettings.setString("platform", c.platform);
        ASSERT_TRUE(data.loadDataXml());
        data.setFullscreen(c.fullscreen);
        data.applyFullscreen();
        rec->forgetDraws();
        data.drawBorders();
        renderer->flush();

        std::vector<KCVertex> vertices;
        for (const auto& draw : rec->draws)
            vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
        ASSERT_EQ(vertices.size(), c.quads.size() * 4u);
        for (size_t q = 0; q < c.quads.size(); ++q) {
            SCOPED_TRACE("quad " + std::to_string(q));
            Rect got{1e9f, -1e9f, 1e9f, -1e9f};
            for (size_t v = q * 4; v < q * 4 + 4; ++v) {
                got.left = std::min(got.left, vertices[v].x);
                got.right = std::max(got.right, vertices[v].x);
                got.top = std::min(got.top, vertices[v].y);
                got.bottom = std::max(got.bottom, vertices[v].y);
            }
            EXPECT_FLOAT_EQ(got.left, c.quads[q].left);
            EXPECT_FLOAT_EQ(got.right, c.quads[q].right);
            EXPECT_FLOAT_EQ(got.top, c.quads[q].top);
            EXPECT_FLOAT_EQ(got.bottom, c.quads[q].bottom);
        }
        if (c.quads.size() == 4 && c.width == 1920) {
            // The tile's texture repeats over its size (510 x 768 over 8 x 8).
            EXPECT_FLOAT_EQ(vertices[2].u, 510.0f / 8.0f);
            EXPECT_FLOAT_EQ(vertices[2].v, 768.0f / 8.0f);
            EXPECT_EQ(rec->draws.front().state & 0x18000u, 0x18000u);
        }
    }
}
