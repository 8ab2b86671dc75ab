/*
 * Tests gcGameData's start-up path: load reads the game's configuration, the editions, the
 * gameplay settings, the language strings and the border pictures, then makes the game object
 * through the factory handed to setGameFactory. Each test builds a fresh Install, writes its
 * default files, sometimes spoils one, and checks the settings, the state and any message boxes
 * that load produced. Death tests check that a file the game cannot run without ends the process
 * with code 255 after a box captioned with that file. The rest cover platform codes, volumes, a
 * shutdown that can be repeated, and border drawing seen through a recording renderer.
 */
#include <gtest/gtest.h>

#include "GameDataRig.h"

#include "engine/core/G_SPRITE.h"
#include "engine/core/KCResourceManager.h"
#include "engine/base/KCMessageBox.h"
#include "support/RecordingRenderer.h"

#include <cstdio>
#include <filesystem>

#include <pugixml.hpp>

using namespace gdtest;
namespace fs = std::filesystem;

namespace {

// Every "." escaped, for the death-test pattern.
std::string literal(const std::string& text)
{
    // Builds a regex-ready copy of a caption: "editions.xml" becomes "editions\.xml", because in a
    // death-test pattern an unescaped dot would match any character. Only dots are escaped, so
    // captions passed here must hold no other regex special characters.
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
    // Without a factory, load fails; the second block of
    // WithoutTheBorderFileOrAGameFactoryTheLoadFailsQuietly relies on this.
    data.setGameFactory(&makeRecordingGame);
    ASSERT_TRUE(data.load());

    EXPECT_EQ(data.settings.getString("lang"), "en");
    EXPECT_EQ(data.settings.getString("company"), "Acme");
    EXPECT_FALSE(data.settings.getBool("fullscreen"));
    // The configuration's values also reach the global appSettings, not only data.settings.
    EXPECT_EQ(appSettings().nativeResolution, 1);
    EXPECT_FLOAT_EQ(data.gameplaySettings.getFloat("end_level_time"), 1.5f);

    gcGameState& state = *data.state;
    EXPECT_EQ(state.localization.get("hello"), L"Hello");
    // A key with no string comes back as the key itself rather than an empty string.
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
    // The factory is called during load, but the game's own initialisation must not run yet, so
    // inits stays at zero.
    EXPECT_EQ(g_lastGame->inits, 0) << "only made here; it loads on the loader thread";

    const gcScreenFrame& frame = data.screenFrame;
    ASSERT_TRUE(frame.earTile && frame.earLine);
    EXPECT_EQ(frame.earTile->flags & 0x18000u, 0x18000u);
    EXPECT_EQ(frame.earLine->flags & 0x18000u, 0x18000u);
    EXPECT_EQ(frame.earTile->textureName(), "ear_tile.png");

    // The windows' sounds go through the block to the sound manager.
    EXPECT_TRUE(state.windowManager.clickSound);
    EXPECT_EQ(state.windowManager.clickSound.context, &data);
    // The click-sound callback is bound to this gcGameData; an unknown sound name must pass
    // through without showing any message box.
    state.windowManager.clickSound("no_such_sound");
    EXPECT_TRUE(boxes.captions.empty());
}

TEST(GameData, TheGameHasOneBlock)
{
    // instance() hands back one object on every call, and that object already has a state.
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
    // Only the demo edition carries url_file, so a walk that passes it on the way to "full" must
    // leave that key in place while type and platform are overwritten by the later edition.
    const std::string demo = "<e><param key=\"type\" value=\"demo\"/><param key=\"gameplay\" value=\"gameplay.xml\"/>"
                             "<param key=\"url_file\" value=\"buy.html\"/><param key=\"platform\" value=\"A\"/></e>";
    const std::string full = "<e><param key=\"type\" value=\"full\"/><param key=\"platform\" value=\"O\"/></e>";
    const std::string untyped = "<e><param key=\"gameplay\" value=\"gameplay.xml\"/></e>";
    // Expected maps list only the keys checked; a case with no match checks no edition keys and
    // expects load to return false.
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
        // A fresh Install and gcGameData for each case, so no edition keys leak from one case into
        // the next.
        Install install;
        install.game["edition"] = c.edition;
        install.editions = c.editions;
        install.writeDefaults();
        BoxCapture boxes;
        gcGameData data;
        data.setGameFactory(&makeRecordingGame);
        // load succeeds, and a game object is made, only when an edition of exactly that type is
        // found.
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
        // Without data.xml the border pictures cannot load; load returns false, makes no game and
        // shows no box.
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
    // Each spoil function breaks one file, and caption is the text the box must name: a missing
    // language folder is reported as strings.xml, a missing gameplay file as edition.gameplay.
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
        // The body runs in a child process; the sink installed there prints each caption to
        // stderr, where the pattern looks for "box[<caption>]".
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

// A per-user settings file that cannot be read is told and never saved
// over; one too deep for any save is set aside and the next save writes a
// new one beside it.
TEST(GameData, AUserFileThatCannotBeTakenIsToldAndNotLost)
{
    const std::string kept = "<game><param key=\"fullscreen\" value=\"1\"/></game>";
    std::string deep;
    // 300000 nested elements, far past the 1000-deep limit the expected message names.
    for (int i = 0; i < 300000; ++i)
        deep += "<game>";
    for (int i = 0; i < 300000; ++i)
        deep += "</game>";
    const struct {
        const char* what;
        std::string content;
        bool unreadable;
        const char* said;
    } cases[] = {
        {"no permission to read", kept, true, "game.xml could not be read (Permission denied). It is left as it is"},
        {"nested too deep", deep, false, "game.xml is damaged (its elements nest more than 1000 deep). It was kept as "
                                         "game.xml.damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install install;
        install.writeDefaults();
        install.userData.write("Acme/Nonogram/game.xml", c.content);
        const fs::path file = install.userData.path() / "Acme/Nonogram/game.xml";
        // With no permissions left, reading fails with "Permission denied" instead of a parse
        // error.
        if (c.unreadable)
            fs::permissions(file, fs::perms::none);
        std::vector<std::string> said;
        setMessageBoxSink([&](const std::string& caption, const std::string& text) { said.push_back(caption + ": " + text); });
        gcGameData data;
        data.setGameFactory(&makeRecordingGame);
        {
            kevtest::ObeyFilePermissions asAUser;
            ASSERT_TRUE(data.load());
        }
        setMessageBoxSink(nullptr);
        ASSERT_EQ(said.size(), 1u);
        // rfind at position 0 is a prefix test: the message must start with the caption and the
        // expected text, and anything after it may vary.
        EXPECT_EQ(said[0].rfind(std::string("Settings: ") + c.said, 0), 0u) << said[0];
        // Neither broken user file supplies a value, so the game's own false stays in place.
        EXPECT_FALSE(data.settings.getBool("fullscreen")) << "the game's own setting stands";
        EXPECT_EQ(data.state->noUserSettings, 0);

        data.settings.setBool("fullscreen", true);
        std::string error;
        // The save itself must succeed in both cases: the unreadable file is left untouched, and
        // the damaged one has already been moved aside to .damaged.
        EXPECT_TRUE(data.saveSettings(&error)) << error;
        if (c.unreadable) {
            // Read permission is restored only so the test can compare the file's bytes with what
            // was written.
            fs::permissions(file, fs::perms::owner_read);
            EXPECT_EQ(readFile(file), c.content) << "never saved over";
            EXPECT_FALSE(fs::exists(file.string() + ".damaged"));
        } else {
            EXPECT_EQ(readFile(file.string() + ".damaged"), c.content);
            EXPECT_NE(readFile(file).find("fullscreen"), std::string::npos) << "a new one is saved";
        }
    }
}

// A save folder that cannot be locked (here it cannot even be made) does
// not keep the game from running: only a folder another copy holds does.
TEST(GameData, ASaveFolderThatCannotBeLockedStillRuns)
{
    Install install;
    install.writeDefaults();
    // A plain file named Acme takes the place of the save folder, so the folder cannot be created,
    // let alone locked.
    install.userData.write("Acme", "a file where the folder should be");
    BoxCapture boxes;
    gcGameData data;
    data.setGameFactory(&makeRecordingGame);
    EXPECT_TRUE(data.load());
    // A lock that could not be taken is not read as another copy holding the folder.
    EXPECT_FALSE(data.alreadyRunning);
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
    // With no platform setting at all, the code is 0.
    gcGameData none;
    EXPECT_EQ(none.platformCode(), 0);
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

    // Muting zeroes both groups. With no current player, applyPlayerVolumes then sets both to the
    // default of 0.8.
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
    // Once a current player exists, its musicVolume goes to the music group and its soundVolume to
    // the sounds group, each on its own.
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

    // Shutdown ends the game once, drops the state and the border pictures, and unmounts every
    // repository and all main resources.
    data.shutdown();
    EXPECT_EQ(RecordingGame::g_shutdowns, 1);
    EXPECT_EQ(data.state, nullptr);
    EXPECT_EQ(data.screenFrame.earTile, nullptr);
    EXPECT_EQ(data.screenFrame.earLine, nullptr);
    EXPECT_TRUE(g_resourceManager->repositories().empty());
    EXPECT_TRUE(g_resourceManager->mainResources().empty());
    // Nothing is left to do a second time.
    data.shutdown();
    data.muteSounds();
    data.applyPlayerVolumes();
    EXPECT_EQ(RecordingGame::g_shutdowns, 1);
}

namespace {

// The fixture supplies rec, which records draws, and renderer, which batches them.
class GameDataBorders : public kevtest::RecordingRenderer {};

} // namespace

TEST_F(GameDataBorders, TheEditionsPlatformFramesThePictureInAWindowToo)
{
    struct Case {
        const char* platform;
        bool fullscreen;
        size_t quads;
    };
    // quads counts the border pieces: "O" draws four only in full screen, "W" never does, and "i"
    // or "A" draw four even in a window. Each quad has 4 vertices, so 4 quads give 16.
    const std::vector<Case> cases = {
        {"O", true, 4}, {"O", false, 0}, {"W", false, 0}, {"i", false, 4}, {"A", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.fullscreen ? " fullscreen" : " windowed"));
        Install install;
        install.writeDefaults();
        install.write("data/ear_tile.png", picture(8, 8));
        install.write("data/ear_line.png", picture(4, 16));
        // data must be mounted so that loadDataXml can find the two border pictures written above.
        g_resourceManager->mount("data");
        Install::setDesktop(1920, 1080);
        gcGameData data;
        data.editionSettings.setString("platform", c.platform);
        ASSERT_TRUE(data.loadDataXml());
        ASSERT_TRUE(data.screenFrame.earTile && data.screenFrame.earLine);
        data.setFullscreen(c.fullscreen);
        data.applyFullscreen();
        EXPECT_EQ(data.settings.getBool("fullscreen"), c.fullscreen);
        // Draws made while loading are dropped so only drawBorders is counted, and flush pushes
        // its batched quads to the recorder before they are summed.
        rec->forgetDraws();
        data.drawBorders();
        renderer->flush();
        size_t vertices = 0;
        for (const auto& draw : rec->draws)
            vertices += draw.vertices.size();
        EXPECT_EQ(vertices, c.quads * 4u);
    }
}
