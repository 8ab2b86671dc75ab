#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

#include "GameRig.h"
#include "engine/base/KCMessageBox.h"
#include "support/TempDir.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCStoreConfig.h"
#include "engine/kit/KCStoreItem.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "game/play/gcBot_Message.h"

using namespace gametest;
namespace fs = std::filesystem;

TEST(GameStartUp, InitLoadsTheContentAndMakesTheDefaultPlayer)
{
    GameRig rig;
    ASSERT_TRUE(rig.loaded);
    ASSERT_NE(rig.game, nullptr);
    EXPECT_TRUE(rig.initialised);
    gcGameState& state = rig.state();
    EXPECT_FALSE(state.packs.findGroup(KCPack::KIND_MAIN).empty());
    EXPECT_FALSE(state.packs.findGroup(KCPack::KIND_TUTORIAL).empty());
    EXPECT_FALSE(state.trophies.trophies().empty());
    EXPECT_NE(state.soundManager.findGroup("music"), nullptr);
    EXPECT_FALSE(state.storeItems.items().empty());
    EXPECT_NE(rig.windows().find("Title"), nullptr);
    EXPECT_NE(rig.game->cursor, nullptr);
    // No "players.xml" yet: the edition's default player is made and current.
    ASSERT_NE(rig.game->player(), nullptr);
    EXPECT_EQ(rig.game->player()->name, L"player");
    EXPECT_TRUE(rig.game->players().loaded);
    // The tutorial is built once with the edition's postfix.
    EXPECT_EQ(rig.tutorial.loads, 1);
    EXPECT_EQ(rig.tutorial.postfix, "_pc");
    EXPECT_EQ(rig.game->tutorial(), &rig.tutorial);
    EXPECT_TRUE(rig.game->preloadWindows());
}

// What the game's own start-up hands the level screen: the window types
// before any window loads, the builders of the board's animations, the fonts
// of the counters and the bonus text, and the bonus effect's template.
TEST(GameStartUp, InitWiresWhatTheLevelScreenNeeds)
{
    RigOptions options;
    options.init = false;
    GameRig rig(options);
    ASSERT_NE(rig.game, nullptr);
    const bool initialised = rig.game->init();
    ASSERT_TRUE(initialised);
    EXPECT_EQ(rig.screens.typesEnteredFor, &rig.windows());
    EXPECT_FALSE(rig.screens.windowsLoadedBeforeTypes);
    // The game puts itself behind the screens it was handed.
    EXPECT_EQ(rig.screens.linked, rig.game);

    gcGameplay& play = rig.game->gameplay;
    EXPECT_NE(play.layout.fontSelected.font, nullptr);
    EXPECT_NE(play.bonusTemplate.style.font, nullptr);
    EXPECT_EQ(play.bonusTemplate.text, L"+%d");

    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.07_cup"));
    EXPECT_TRUE(rig.game->boardView.coins.shown);
    EXPECT_NE(rig.game->boardView.coins.style.font, nullptr);
    // The end sweep and a cell pulse are built: the commands start animators.
    play.process.onCommand({"effect_start", "line", "filled", "1.5", "0", "end_level"});
    EXPECT_EQ(play.process.bots.size(), 1u);
    play.process.onCommand({"effect_start", "cell", "cell", "0 0", "1", "0", "0", "pulse"});
    EXPECT_EQ(play.process.bots.size(), 2u);
}

// ---- command routing ----------------------------------------------------------------------

TEST(GameCommands, RouteByTheirFirstWord)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    StringEvents bought(11);
    rig.state().eventHub.add(&bought);

    struct Case {
        const char* command;
        std::vector<std::string> shown;   // windows shown afterwards
        std::vector<std::string> buys;    // "gameplay::buy::" items seen
    };
    const std::vector<Case> cases = {
        {"windows::open::Options", {"Options"}, {}},
        {"windows::open::Nobody", {}, {}},
        {"windows::close::Options", {}, {}},  // not shown: nothing
        {"gameplay::buy::error", {}, {"error"}},
        {"focus_lost::show_ad", {}, {}},
        {"focus_lost", {}, {}},
        {"bogus::open::Options", {}, {}},
        {"windows", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        bought.texts.clear();
        rig.game->onCommand(c.command);
        std::vector<std::string> shown;
        for (KCWindow* window : rig.windows().shownWindows())
            shown.push_back(window->name);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(bought.texts, c.buys);
        for (KCWindow* window : std::vector<KCWindow*>(rig.windows().shownWindows()))
            window->hide(true);
        rig.frame();
    }

    // A shown window closes through the command; timed messages reach the
    // game through the command handler.
    gcSendGameCommand("windows::open::Options");
    EXPECT_TRUE(rig.shown("Options"));
    gcSendGameCommand("windows::close::Options");
    rig.frame();
    rig.frame();
    EXPECT_FALSE(rig.shown("Options"));
    rig.state().eventHub.remove(&bought);
}

TEST(GameCommands, TheShopsPackOfferBoughtForCoinsOpensTheLockedPackAndEnds)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    ASSERT_NE(rig.game->player(), nullptr);
    KCPack* sold = nullptr;
    for (KCPack& pack : rig.state().packs.findGroup(KCPack::KIND_MAIN))
        if (pack.properties.getString("inapp") == "pack")
            sold = &pack;
    ASSERT_NE(sold, nullptr);
    ASSERT_TRUE(sold->properties.getBool("is_lock"));
    EXPECT_FALSE(sold->properties.getBool("is_open"));
    EXPECT_NE(rig.game->store().findStoreItem("pack"), nullptr);
    // Other purchase commands leave it locked.
    rig.game->onCommand("gameplay::buy::refill_hint");
    EXPECT_TRUE(sold->properties.getBool("is_lock"));

    // As the shop sends it once the coins are paid.
    rig.game->onCommand("gameplay::buy::pack");
    EXPECT_FALSE(sold->properties.getBool("is_lock"));
    EXPECT_TRUE(sold->properties.getBool("is_open"));
    EXPECT_TRUE(sold->firstLevel()->properties.getBool("is_open"));
    // Nothing left to sell: the offer is gone from the shop.
    EXPECT_EQ(rig.game->store().findStoreItem("pack"), nullptr);
    EXPECT_NE(rig.game->store().findStoreItem("life_refill"), nullptr);
}

TEST(GameCommands, PauseAndResumeReachTheRunningLevel)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack02.06_tulip"));
    ASSERT_TRUE(rig.game->gameplay.isRunning());
    rig.game->onCommand("gameplay::pause");
    EXPECT_TRUE(rig.game->gameplay.isPaused());
    rig.game->onCommand("gameplay::resume");
    EXPECT_FALSE(rig.game->gameplay.isPaused());
    rig.game->onCommand("gameplay::close");
    EXPECT_FALSE(rig.game->gameplay.isRunning());
}

// ---- saving ----------------------------------------------------------------------------------

TEST(GameSaving, TheGameSavesOnLostHeartsWinsAndFocusLossButNeverOverUnreadProfiles)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    const fs::path players = rig.userFile("players.xml");
    const fs::path settings = rig.userFile("game.xml");
    EXPECT_FALSE(fs::exists(players));

    // A lost heart (hearts on, a main pack).
    ASSERT_TRUE(rig.game->levelFlow().startLevel("pack01.07_cup"));
    const int32_t hearts = rig.game->player()->health.count;
    rig.game->loseHeart();
    EXPECT_EQ(rig.game->player()->health.count, hearts - 1);
    EXPECT_TRUE(fs::exists(players));
    EXPECT_TRUE(fs::exists(settings));

    // The level's records go into the profile with the save (the win's save
    // comes through the same operation the gameplay calls).
    fs::remove(players);
    rig.state().packs.currentPack->currentLevel->properties.setUInt("stars", 3);
    static_cast<gcIGame*>(rig.game)->save();
    ASSERT_TRUE(fs::exists(players));
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(players.c_str()));
    EXPECT_TRUE(saved.find_node([](pugi::xml_node n) {
        return std::string(n.attribute("name").value()) == "pack01.07_cup";
    }));

    // A tutorial level costs no heart.
    ASSERT_TRUE(rig.game->levelFlow().startLevel("tutorial01.01_plus"));
    const int32_t before = rig.game->player()->health.count;
    rig.game->loseHeart();
    EXPECT_EQ(rig.game->player()->health.count, before);

    // Profiles never read (a loading job that failed before them) are not
    // written over.
    fs::remove(players);
    rig.game->players().loaded = false;
    rig.game->save();
    EXPECT_FALSE(fs::exists(players));
    EXPECT_TRUE(fs::exists(settings));
}

// A save that fails (a full disk, a read-only folder) is told once, plainly,
// and every later save point tries again; one that works again ends that,
// so the next failure is told again.
TEST(GameSaving, AFailedSaveIsToldOnceAndTriedAgainAtEverySavePoint)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    std::vector<std::string> boxes;
    setMessageBoxSink([&](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + ": " + text);
    });
    const fs::path players = rig.userFile("players.xml");
    rig.game->save();
    ASSERT_TRUE(fs::exists(players));
    const std::string before = [&] {
        std::ifstream in(players);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    {
        kevtest::FileSizeLimit full(16);
        rig.game->player()->statistics.add("money", 7);
        rig.game->save();
        rig.game->save();
        rig.game->onCommand("gameplay::pause");
        rig.game->save();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Saving: The progress could not be saved: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("File too large"), std::string::npos) << boxes[0];
    {
        std::ifstream in(players);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << "the old save stays whole";
    }

    rig.game->save();
    EXPECT_EQ(boxes.size(), 1u);
    {
        std::ifstream in(players);
        EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}), before) << "the next save point wrote it";
    }
    {
        kevtest::FileSizeLimit full(16);
        rig.game->save();
    }
    EXPECT_EQ(boxes.size(), 2u);
    setMessageBoxSink(nullptr);
}

// Without HOME and XDG_DATA_HOME the home folder is the user database's;
// with no home there either, nothing is read or written anywhere (never the
// current folder) and the player is told once.
TEST(GameSaving, WithoutAnyHomeTheUserDatabaseDecidesOrTheSaveIsRefusedAloud)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gdtest::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    gdtest::ScopedEnv home("HOME", nullptr);
    const std::string databaseHome = ::getpwuid(::getuid())->pw_dir;
    EXPECT_EQ(rig.data->userFolder(), databaseHome + "/.local/share/KevGames/Nonogram/");

    // A user the database does not know (in a child process: the test
    // itself keeps its user).
    EXPECT_EXIT(
        {
            if (::setuid(54321) != 0)
                std::_Exit(10);
            if (!rig.data->userFolder().empty())
                std::_Exit(11);
            std::vector<std::string> boxes;
            setMessageBoxSink([&](const std::string&, const std::string& text) { boxes.push_back(text); });
            const auto listing = [] {
                std::vector<std::string> names;
                for (const auto& entry : fs::recursive_directory_iterator(fs::current_path()))
                    names.push_back(entry.path().string() + std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
                return names;
            };
            const std::vector<std::string> before = listing();
            rig.game->save();
            rig.game->save();
            if (boxes.size() != 1 || boxes[0].find("no home folder") == std::string::npos)
                std::_Exit(12);
            if (listing() != before)
                std::_Exit(13);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
