#include "game/core/gcPlayers.h"

#include "FakeWallClock.h"
#include "GameRig.h"
#include "game/core/gcGameEvents.h"
#include "PlayerFixtures.h"
#include "engine/base/KCMessageBox.h"
#include "engine/base/KCThreads.h"
#include "engine/base/WideText.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCPlayerManager.h"
#include "engine/kit/KCSavedXml.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace playerfix;

// ---- reading "players.xml" ---------------------------------------------------

struct DefaultPlayerDelegate : KIPlayerManagerDelegate {
    void onPlayerChanged(KCPlayerManager*, KCPlayer* player) override
    {
        changes.push_back(player->name);
    }
    void createDefaultPlayer(KCPlayerManager* manager) override
    {
        ++defaults;
        playersAtDefault = manager->names().size();
    }
    std::vector<std::wstring> changes;
    int defaults = 0;
    size_t playersAtDefault = 0;
};

class LoadPlayersTest : public ::testing::Test {
protected:
    void SetUp() override { manager.setDelegate(&delegate); }
    std::string folder() const { return dir.path().string() + "/"; }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    kevtest::TempDir dir;
    KCPlayerManager manager;
    DefaultPlayerDelegate delegate;
};

TEST_F(LoadPlayersTest, SaveAndLoadRoundTrip)
{
    // Markup and control characters in a name must not spoil the file; read
    // back, the name holds what the name box takes of it.
    const std::wstring kOddName = L"Se<c>&\"\t\n\x01 \u00e9nd";
    const std::wstring kSavedName = L"Sec\"\u00e9nd";
    FakeWallClock clock(T);
    {
        KCPlayerManager saving;
        saving.add(std::make_unique<gcPlayer>(fullPlayer()));
        auto second = std::make_unique<gcPlayer>();
        second->name = kOddName;
        saving.add(std::move(second));
        saving.setCurrentByName(kOddName);
        ASSERT_TRUE(writePlayersFile(saving, folder()));
    }
    ASSERT_TRUE(loadPlayers(manager, folder()));
    ASSERT_EQ(manager.names(), (std::vector<std::wstring>{L"PlayerOne", kSavedName}));
    expectSameGameFields(*static_cast<gcPlayer*>(manager.players()[0].get()), fullPlayer());
    EXPECT_EQ(manager.current()->name, kSavedName);
    // The first player read becomes current (told), the default player is
    // made after reading, and the file's current player is selected last.
    EXPECT_EQ(delegate.changes, (std::vector<std::wstring>{L"PlayerOne", kSavedName}));
    EXPECT_EQ(delegate.defaults, 1);
    EXPECT_EQ(delegate.playersAtDefault, 2u);
}

// Of two profiles stored under one name the first is played, as it always
// was (names differing in case are two names, and so are names differing
// only in bytes that are no text: those are numbered apart). The other is
// never lost unsaid: the file as it was is kept aside as damaged, and the
// player is told once.
TEST_F(LoadPlayersTest, FirstOfTwoEqualNamesWinsAndTheFileIsKeptAside)
{
    const std::string text =
        "<Players current=\"\">"
        "<player name=\"Ann\" sound_volume=\"1\"/><player name=\"Ann\" sound_volume=\"0.2\"/>"
        "<player name=\"ann\" sound_volume=\"0.3\"/>"
        "<player name=\"Bo\xFF\" sound_volume=\"0.4\"/><player name=\"Bo\xFE\" sound_volume=\"0.5\"/>"
        "<player name=\"Bo\xFF\" sound_volume=\"0.6\"/>"
        "</Players>";
    dir.write("players.xml", text);
    std::vector<std::string> boxes;
    setMessageBoxSink(
        [&](const std::string& caption, const std::string& said) { boxes.push_back(caption + ": " + said); });
    EXPECT_EQ(readPlayersFile(manager, folder()), gcPlayersFile::Loaded);
    setMessageBoxSink(nullptr);
    EXPECT_EQ(manager.names(), (std::vector<std::wstring>{L"Ann", L"ann", L"Bo", L"Bo1"}));
    EXPECT_EQ(manager.find(L"Ann")->soundVolume, 1.0f);
    ASSERT_NE(manager.find(L"Bo"), nullptr);
    EXPECT_EQ(manager.find(L"Bo")->soundVolume, 0.4f);
    ASSERT_NE(manager.find(L"Bo1"), nullptr);
    EXPECT_EQ(manager.find(L"Bo1")->soundVolume, 0.5f);
    EXPECT_EQ(manager.current()->name, L"Ann");
    EXPECT_EQ(delegate.changes.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Player profiles: players.xml holds 2 profiles of a name an earlier profile has: only the "
              "first of each name is played. The file as it was is kept as players.xml.damaged.");
    EXPECT_EQ(read("players.xml.damaged"), text);
    EXPECT_EQ(read("players.xml"), text);

    // Where no copy can be made, the file is left as it is and never saved
    // over; the profiles read are played all the same.
    std::filesystem::remove(dir / "players.xml.damaged");
    std::filesystem::permissions(dir.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    KCPlayerManager again;
    boxes.clear();
    setMessageBoxSink([&](const std::string&, const std::string& said) { boxes.push_back(said); });
    gcPlayersFile found;
    {
        kevtest::ObeyFilePermissions asAUser;
        found = readPlayersFile(again, folder());
    }
    setMessageBoxSink(nullptr);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(found, gcPlayersFile::Unreadable);
    EXPECT_EQ(again.names(), manager.names());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(
        boxes[0].find("It could not be kept aside. It is left as it is and nothing will be saved over it"),
        std::string::npos)
        << boxes[0];
    EXPECT_FALSE(std::filesystem::exists(dir / "players.xml.damaged"));
    EXPECT_EQ(read("players.xml"), text);
}

TEST_F(LoadPlayersTest, MissingFileGivesTheDefaultPlayerOnly)
{
    EXPECT_FALSE(loadPlayers(manager, folder()));
    EXPECT_EQ(delegate.defaults, 1);
    EXPECT_TRUE(manager.names().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(LoadPlayersTest, DamagedFileIsKeptAsideNeverSavedOver)
{
    const std::string full = R"(<?xml version="1.0"?>
<Players current="Ann"><player name="Ann" sound_volume="1"><playeritems><item name="life" count="5"/>)";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", full},
        {"empty", ""},
        {"binary junk", std::string("\0\xFF\x01<", 4)},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        dir.write("players.xml", c.bytes);
        KCPlayerManager fresh;
        DefaultPlayerDelegate d;
        fresh.setDelegate(&d);
        EXPECT_FALSE(loadPlayers(fresh, folder())) << c.what;
        EXPECT_EQ(d.defaults, 1) << c.what;
        EXPECT_TRUE(fresh.names().empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir / "players.xml")) << c.what;
        EXPECT_EQ(read("players.xml.damaged"), c.bytes) << c.what;

        // The next save writes a new file and the damaged one stays.
        ASSERT_TRUE(writePlayersFile(fresh, folder()));
        EXPECT_EQ(read("players.xml.damaged"), c.bytes) << c.what;
    }

    // A second damaged file never replaces the first kept one.
    dir.write("players.xml", "<broken");
    EXPECT_FALSE(loadPlayers(manager, folder()));
    EXPECT_EQ(read("players.xml.damaged"), cases[2].bytes);
    EXPECT_EQ(read("players.xml.damaged.1"), "<broken");
}

TEST_F(LoadPlayersTest, UnknownCurrentNameKeepsTheFirstPlayer)
{
    dir.write("players.xml",
              R"(<Players current="Nobody"><player name="A"/><player name="B"/></Players>)");
    ASSERT_TRUE(loadPlayers(manager, folder()));
    EXPECT_EQ(manager.current()->name, L"A");
}

TEST_F(LoadPlayersTest, ClockSetBackWhileTheGameWasClosed)
{
    FakeWallClock clock(T);
    auto player = std::make_unique<gcPlayer>();
    player->name = L"P";
    player->items["life"] = 3;
    player->health.count = 3;
    player->health.period = 600;
    player->health.loseLife();
    clock.advance(200);
    player->health.update();  // 400 s left
    KCPlayerManager saving;
    saving.add(std::move(player));
    ASSERT_TRUE(writePlayersFile(saving, folder()));

    clock.advance(-86400);  // corrected system time, a day earlier
    ASSERT_TRUE(loadPlayers(manager, folder()));
    gcHealth& hearts = static_cast<gcPlayer*>(manager.current())->health;
    EXPECT_TRUE(hearts.update());
    EXPECT_EQ(hearts.count, 2);
    EXPECT_DOUBLE_EQ(hearts.countdown, 400);
    clock.advance(400);
    EXPECT_FALSE(hearts.update());
    EXPECT_EQ(hearts.count, 3);
}

TEST_F(LoadPlayersTest, WithoutDelegateNothingIsCalled)
{
    manager.setDelegate(nullptr);
    EXPECT_FALSE(loadPlayers(manager, folder()));
    dir.write("players.xml", R"(<Players current="A"><player name="A"/></Players>)");
    EXPECT_TRUE(loadPlayers(manager, folder()));
    EXPECT_EQ(manager.current()->name, L"A");
}

// Only a file that does not exist means a new player. One that is there but
// cannot be read is left exactly as it is, the player is told, and the game
// must not save over it.
TEST_F(LoadPlayersTest, AFileThatCannotBeReadIsNeverTakenForNoProfile)
{
    const std::string progress = R"(<Players current="Ann"><player name="Ann"/></Players>)";
    const struct {
        const char* what;
        std::function<void()> make;
        gcPlayersFile expected;
        const char* said;
    } cases[] = {
        {"missing", [] {}, gcPlayersFile::Missing, nullptr},
        {"no permission to read",
         [&] {
             dir.write("players.xml", progress);
             std::filesystem::permissions(dir / "players.xml", std::filesystem::perms::none);
         },
         gcPlayersFile::Unreadable, "could not be read (Permission denied)"},
        {"a folder", [&] { std::filesystem::create_directories(dir / "players.xml" / "x"); },
         gcPlayersFile::Unreadable, "is a folder"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo((dir / "players.xml").c_str(), 0644), 0); },
         gcPlayersFile::Unreadable, "not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        c.make();
        std::vector<std::string> boxes;
        setMessageBoxSink([&](const std::string&, const std::string& text) { boxes.push_back(text); });
        KCPlayerManager fresh;
        DefaultPlayerDelegate d;
        fresh.setDelegate(&d);
        gcPlayersFile found;
        {
            kevtest::ObeyFilePermissions asAUser;
            found = readPlayersFile(fresh, folder());
        }
        setMessageBoxSink(nullptr);
        EXPECT_EQ(found, c.expected);
        // The game still runs, with its default player.
        EXPECT_EQ(d.defaults, 1);
        EXPECT_TRUE(fresh.names().empty());
        if (!c.said) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("nothing will be saved over it"), std::string::npos) << boxes[0];
        // Untouched and in its place; nothing set aside.
        EXPECT_FALSE(std::filesystem::exists(dir / "players.xml.damaged"));
        if (std::filesystem::is_regular_file(dir / "players.xml")) {
            std::filesystem::permissions(dir / "players.xml", std::filesystem::perms::owner_read);
            EXPECT_EQ(read("players.xml"), progress);
        }
    }
}

// A well-formed document of another kind is no list of players: it is kept
// aside like a damaged one, and a new list begins.
TEST_F(LoadPlayersTest, AnotherKindOfDocumentIsKeptAsideAsDamaged)
{
    const std::string other = R"(<game><param key="fullscreen" value="false"/></game>)";
    dir.write("players.xml", other);
    std::vector<std::string> boxes;
    setMessageBoxSink([&](const std::string&, const std::string& text) { boxes.push_back(text); });
    EXPECT_EQ(readPlayersFile(manager, folder()), gcPlayersFile::Damaged);
    setMessageBoxSink(nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "players.xml"));
    EXPECT_EQ(read("players.xml.damaged"), other);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"game\""), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("players.xml.damaged"), std::string::npos) << boxes[0];
    EXPECT_TRUE(manager.names().empty());
    EXPECT_EQ(delegate.defaults, 1);
}

// Twenty thousand profiles with names as long as a name can be, alike but
// for their ends, load in one pass: looking each name up among the earlier
// ones took minutes (a second here, ten under the thread checker on a busy
// machine).
TEST_F(LoadPlayersTest, AVeryLongListLoadsInOnePass)
{
    const int kPlayers = 20000;
    const std::string prefix(KCPlayer::kLongestName - 6, 'p');
    auto nameOf = [&](int i) {
        const std::string digits = std::to_string(i);
        return prefix + std::string(6 - digits.size(), '0') + digits;
    };
    std::string text = "<Players current=\"" + nameOf(7) + "\">";
    for (int i = 0; i < kPlayers; ++i)
        text += "<player name=\"" + nameOf(i) + "\"/>";
    text += "<player name=\"" + nameOf(3) + "\" sound_volume=\"9\"/></Players>";
    dir.write("players.xml", text);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(loadPlayers(manager, folder()));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(60));
    ASSERT_EQ(manager.players().size(), size_t(kPlayers));
    EXPECT_EQ(manager.current()->name, utf8ToWide(nameOf(7)));
    // The first of two equal names still wins.
    EXPECT_EQ(manager.find(utf8ToWide(nameOf(3)))->soundVolume, 0.0f);
}

// A list nested far deeper than any save (the element a profile is read
// from is removed as it is read, and the XML library frees it recursively:
// 400,000 levels overflowed the loading thread's stack at every start), or
// larger than any save, is damaged: kept aside, said once, a new list.
TEST_F(LoadPlayersTest, AListTooDeepOrTooLargeIsKeptAsideAndANewOneBegins)
{
    const std::string deep = deepPlayersFile("playeritems", 400000);
    const struct {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"400,000 levels deep", [&] { dir.write("players.xml", deep); }, "nest more than"},
        {"larger than any save",
         [&] {
             dir.write("players.xml", R"(<Players current="ann"><player name="ann"/></Players>)");
             std::filesystem::resize_file(dir / "players.xml", KCSavedXml::kLargest + 1);
         },
         "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        c.make();
        const auto size = std::filesystem::file_size(dir / "players.xml");
        KCPlayerManager fresh;
        DefaultPlayerDelegate d;
        fresh.setDelegate(&d);
        std::vector<std::string> boxes;
        setMessageBoxSink([&](const std::string&, const std::string& text) { boxes.push_back(text); });
        EXPECT_EQ(readPlayersFile(fresh, folder()), gcPlayersFile::Damaged);
        setMessageBoxSink(nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("kept as players.xml.damaged and a new list of players begins"), std::string::npos)
            << boxes[0];
        EXPECT_EQ(d.defaults, 1);
        EXPECT_TRUE(fresh.names().empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "players.xml"));
        EXPECT_EQ(std::filesystem::file_size(dir / "players.xml.damaged"), size);
    }
}

// A list the game could not write back within the largest save it reads:
// 400,002 profiles read from 58 MB were written back as 93 MB (what every
// profile holds in full), and the next start set them all aside. Now the
// profiles are played up to what they write within that size, less room
// for a session's play, the first in the file and the current one wherever
// it stands; the file as it was is kept aside and the player told once.
// What is written then reads back whole, without a word, after a session's
// play too.
TEST_F(LoadPlayersTest, AListIsPlayedOnlyAsFarAsTheGameCanWriteItBack)
{
    // A new player whose progress writes some 32 KiB: few profiles fill a save.
    gcPlayer newPlayer;
    for (int level = 0; level < 16; ++level) {
        KCPropertyMap note;
        note.setString("note", std::string(2000, 'n'));
        newPlayer.setLevelProperties("level" + std::to_string(level), note);
    }
    const size_t each = 2100; // profiles of ~32 KiB: more than 64 MiB
    const auto nameOf = [](size_t i) { return "p" + std::to_string(i); };
    const struct {
        const char* what;
        size_t profiles;
        size_t current;
        bool trimmed;
    } cases[] = {
        {"a list that fits", 200, 150, false},
        {"the current profile among the first", each, 3, true},
        {"the current profile last", each, each - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        std::string text = "<Players current=\"" + nameOf(c.current) + "\">";
        for (size_t i = 0; i < c.profiles; ++i)
            text += "<player name=\"" + nameOf(i) + "\"/>";
        dir.write("players.xml", text + "</Players>");

        std::vector<std::string> boxes;
        setMessageBoxSink([&](const std::string&, const std::string& said) { boxes.push_back(said); });
        KCPlayerManager read;
        ASSERT_EQ(readPlayersFile(read, folder(), nullptr, &newPlayer), gcPlayersFile::Loaded);
        ASSERT_NE(read.current(), nullptr);
        EXPECT_EQ(read.current()->name, utf8ToWide(nameOf(c.current)));
        EXPECT_EQ(read.players().size() < c.profiles, c.trimmed);
        // The first ones in the file, and the current one.
        for (size_t i = 0; i + 1 < read.players().size(); ++i)
            EXPECT_EQ(read.players()[i]->name, utf8ToWide(nameOf(i)));
        EXPECT_EQ(boxes.size(), c.trimmed ? 1u : 0u);
        if (c.trimmed) {
            EXPECT_NE(boxes[0].find("more profiles than the game could save and read again"), std::string::npos)
                << boxes[0];
            EXPECT_EQ(dir.read("players.xml.damaged").size(), text.size() + std::string("</Players>").size());
        }

        // A session's play adds to the current profile: the next start
        // leaves out nothing more.
        KCPropertyMap played;
        played.setString("note", std::string(500 << 10, 'p'));
        read.current()->setLevelProperties("played", played);
        ASSERT_TRUE(writePlayersFile(read, folder()));
        EXPECT_LE(std::filesystem::file_size(dir / "players.xml"), KCSavedXml::kLargest);
        KCPlayerManager again;
        EXPECT_EQ(readPlayersFile(again, folder(), nullptr, &newPlayer), gcPlayersFile::Loaded);
        EXPECT_EQ(again.names(), read.names());
        EXPECT_EQ(boxes.size(), c.trimmed ? 1u : 0u);
        setMessageBoxSink(nullptr);
    }
}

// A name read is held to what the name box takes: 20 characters (not
// bytes) that every font draws and the box does not refuse. A name of 100 MB
// was drawn across the whole title and written back twice over; one of
// characters no font has was drawn as nothing. The file's current player is
// still found, and a name left with nothing is given the box's own offer.
TEST_F(LoadPlayersTest, ANameReadIsHeldToWhatTheNameBoxTakes)
{
    auto repeat = [](const std::string& piece, size_t times) {
        std::string text;
        text.reserve(piece.size() * times);
        for (size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const struct {
        const char* what;
        std::string stored;
        std::wstring held;
    } cases[] = {
        {"a short name", "Ann", L"Ann"},
        {"twenty characters", repeat("n", 20), std::wstring(20, L'n')},
        {"twenty-one characters", repeat("n", 21), std::wstring(20, L'n')},
        {"ten megabytes", repeat("A", 10u << 20), std::wstring(20, L'A')},
        {"two-byte characters", repeat("\xC3\xA9", 100000), std::wstring(20, L'\u00E9')},
        {"three-byte characters", repeat("\xE2\x84\x96", 100000), std::wstring(20, L'\u2116')},
        {"characters no font has before letters", repeat("\xE6\x97\xA5", 100000) + "Li", L"Li"},
        {"four-byte characters", repeat("\xF0\x9F\x98\x80", 100000), L"Player"},
        {"bytes that are no text", repeat("\xFF", 100000), L"Player"},
        {"no-break spaces only, which show nothing", repeat("\xC2\xA0", 5), L"Player"},
        {"a character cut after twenty", repeat("b", 19) + "\xC3\xA9\xC3",
         std::wstring(19, L'b') + L"\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        dir.write("players.xml", "<Players current=\"" + c.stored + "\"><player name=\"zed\"/><player name=\"" +
                                     c.stored + "\"><playeritems><item name=\"life\" count=\"3\"/></playeritems>"
                                                "</player></Players>");
        KCPlayerManager fresh;
        ASSERT_TRUE(loadPlayers(fresh, folder()));
        ASSERT_EQ(fresh.names(), (std::vector<std::wstring>{L"zed", c.held}));
        EXPECT_EQ(fresh.current()->name, c.held);
        EXPECT_EQ(fresh.current()->getItemCount("life"), 3);
        EXPECT_TRUE(isXmlText(fresh.current()->nameUtf8()));

        ASSERT_TRUE(writePlayersFile(fresh, folder()));
        EXPECT_LT(std::filesystem::file_size(dir / "players.xml"), 4096u);
        KCPlayerManager again;
        ASSERT_TRUE(loadPlayers(again, folder()));
        EXPECT_EQ(again.names(), fresh.names());
        EXPECT_EQ(again.current()->name, c.held);
    }
}

// Profiles whose names are held alike (cut to twenty characters, or left
// with nothing but what the name box takes, or nothing at all, or nothing to
// see) were all but the first dropped without a word, and the current one
// changed; names stored apart only in bytes that are no text were taken for
// the very same name. Each is
// kept, under a name of its own that the box could have typed, with its own
// progress, and the file's current player stays current. A name the file
// holds as it stands is never changed for another's sake. Nothing was lost,
// so nothing is said, and the next start reads the same names.
TEST_F(LoadPlayersTest, ProfilesHeldAlikeAreAllKeptUnderNamesOfTheirOwn)
{
    struct Profile {
        std::string stored; // as the file writes it
        std::wstring held;
    };
    const std::string cut = "Abcdefghijklmnopqrst";
    std::vector<Profile> eleven;
    for (char c = 'A'; c <= 'K'; ++c)
        eleven.push_back({cut + c, L""});
    eleven[0].held = L"Abcdefghijklmnopqrst";
    for (int i = 1; i <= 9; ++i)
        eleven[size_t(i)].held = L"Abcdefghijklmnopqrs" + std::to_wstring(i);
    eleven[10].held = L"Abcdefghijklmnopqr10";
    const struct {
        const char* what;
        std::string current;
        std::vector<Profile> profiles;
        std::wstring currentHeld;
    } cases[] = {
        {"two cut alike, the current one second",
         "AbcdefghijklmnopqrstOther",
         {{"AbcdefghijklmnopqrstXyz12", L"Abcdefghijklmnopqrst"},
          {"AbcdefghijklmnopqrstOther", L"Abcdefghijklmnopqrs1"}},
         L"Abcdefghijklmnopqrs1"},
        {"a cut name another profile holds as it stands",
         "AbcdefghijklmnopqrstXyz",
         {{"AbcdefghijklmnopqrstXyz", L"Abcdefghijklmnopqrs1"},
          {"Abcdefghijklmnopqrst", L"Abcdefghijklmnopqrst"}},
         L"Abcdefghijklmnopqrs1"},
        {"a number another profile holds",
         "Abcdefghijklmnopqrs1",
         {{"Abcdefghijklmnopqrst1", L"Abcdefghijklmnopqrst"},
          {"Abcdefghijklmnopqrst2", L"Abcdefghijklmnopqrs2"},
          {"Abcdefghijklmnopqrs1", L"Abcdefghijklmnopqrs1"}},
         L"Abcdefghijklmnopqrs1"},
        {"eleven cut alike", cut + "K", eleven, L"Abcdefghijklmnopqr10"},
        {"other scripts, an emoji, a tab and no name",
         "Zo\xC3\xAB\xF0\x9F\x98\x80",
         {{"\xD7\xA9\xD7\xA8\xD7\x94", L"Player1"},
          {"Player", L"Player"},
          {"Zo\xC3\xAB\xF0\x9F\x98\x80", L"Zo\u00EB1"},
          {"Zo\xC3\xAB", L"Zo\u00EB"},
          {"Ann&#9;Lee", L"AnnLee"},
          {"", L"Player2"},
          {"\xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA9", L"Player3"}},
         L"Zo\u00EB1"},
        // Told apart by the bytes stored: these two come out alike only once
        // the bytes that are no text are left out.
        {"names apart only in bytes that are no text",
         "Bad\xC0\xAFName",
         {{"Bad\xFF\xFEName", L"BadName1"}, {"Bad\xC0\xAFName", L"BadName2"}, {"BadName", L"BadName"}},
         L"BadName2"},
        {"names that show nothing",
         "\xC2\xA0\xC2\xA0",
         {{"Player", L"Player"}, {"\xC2\xA0\xC2\xA0", L"Player1"}, {"\xC2\xA0", L"Player2"}, {"Ann", L"Ann"}},
         L"Player1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        // Each profile holds as many hearts as its place in the file.
        std::string text = "<Players current=\"" + c.current + "\">";
        for (size_t i = 0; i < c.profiles.size(); ++i)
            text += "<player name=\"" + c.profiles[i].stored +
                    "\"><playeritems><item name=\"life\" count=\"" + std::to_string(i + 1) +
                    "\"/></playeritems></player>";
        dir.write("players.xml", text + "</Players>");
        std::vector<std::string> boxes;
        setMessageBoxSink([&](const std::string&, const std::string& said) { boxes.push_back(said); });
        KCPlayerManager fresh;
        EXPECT_EQ(readPlayersFile(fresh, folder()), gcPlayersFile::Loaded);
        std::vector<std::wstring> expected;
        for (size_t i = 0; i < c.profiles.size(); ++i) {
            expected.push_back(c.profiles[i].held);
            const KCPlayer* profile = fresh.find(c.profiles[i].held);
            ASSERT_NE(profile, nullptr) << i;
            EXPECT_EQ(profile->getItemCount("life"), int32_t(i + 1)) << i;
            for (const wchar_t k : profile->name)
                EXPECT_TRUE(KCPlayer::isNameCharacter(char32_t(k))) << i;
            EXPECT_LE(profile->name.size(), KCPlayer::kLongestName);
        }
        EXPECT_EQ(fresh.names(), expected);
        ASSERT_NE(fresh.current(), nullptr);
        EXPECT_EQ(fresh.current()->name, c.currentHeld);

        ASSERT_TRUE(writePlayersFile(fresh, folder()));
        KCPlayerManager again;
        EXPECT_EQ(readPlayersFile(again, folder()), gcPlayersFile::Loaded);
        setMessageBoxSink(nullptr);
        EXPECT_EQ(again.names(), expected);
        EXPECT_EQ(again.current()->name, c.currentHeld);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_FALSE(std::filesystem::exists(dir / "players.xml.damaged"));
    }
}

// Profiles are the same profile only when the file spells their names the
// same. Names spelled apart that XML reads alike (a character reference and
// its letter, a tab or a line break and a blank, a reference to no
// character at all that ended the name) were taken for one name: all but
// the first dropped, the file set aside and the player told of a
// duplicate that was none. They are all kept, with their progress, the one
// spelled as the name box would have typed it keeping its name, and the
// "current" profile is the one spelled as "current" is. Only names spelled
// the same are dropped, kept in the damaged copy and told.
TEST_F(LoadPlayersTest, NamesAreTheSameOnlyWhenTheFileSpellsThemTheSame)
{
    const struct {
        const char* what;
        std::string current;
        std::vector<std::string> stored; // as the file spells them
        std::vector<std::wstring> held;  // the profiles kept, in file order
        std::wstring currentHeld;
        bool told; // a true duplicate: dropped, told, the file kept aside
    } cases[] = {
        {"a character reference and its letter", "QA", {"Q&#x41;", "QA"}, {L"QA1", L"QA"}, L"QA", false},
        {"the same, the current one spelled with the reference", "Q&#x41;", {"Q&#x41;", "QA"}, {L"QA1", L"QA"},
         L"QA1", false},
        {"a decimal reference and a named one", "Ann", {"A&#110;n", "An&#x6E;", "Ann"}, {L"Ann1", L"Ann2", L"Ann"},
         L"Ann", false},
        {"a tab and a blank", "A\tB", {"A\tB", "A B"}, {L"AB", L"AB1"}, L"AB", false},
        {"a line break and a blank", "A B", {"A\nB", "A B", "A\r\nB"}, {L"AB", L"AB1", L"AB2"}, L"AB1", false},
        {"a reference to no character", "A", {"A&#0;B", "A"}, {L"A1", L"A"}, L"A", false},
        {"spelled the same", "Ann", {"Ann", "Q&#x41;", "Ann", "Q&#x41;", "QA"}, {L"Ann", L"QA1", L"QA"}, L"Ann",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        // Each profile holds as many hearts as its place in the file.
        std::string text = "<Players current=\"" + c.current + "\">";
        for (size_t i = 0; i < c.stored.size(); ++i)
            text += "<player name=\"" + c.stored[i] + "\"><playeritems><item name=\"life\" count=\"" +
                    std::to_string(i + 1) + "\"/></playeritems></player>";
        text += "</Players>";
        dir.write("players.xml", text);
        std::vector<std::string> boxes;
        setMessageBoxSink([&](const std::string&, const std::string& said) { boxes.push_back(said); });
        KCPlayerManager fresh;
        EXPECT_EQ(readPlayersFile(fresh, folder()), gcPlayersFile::Loaded);
        setMessageBoxSink(nullptr);
        EXPECT_EQ(fresh.names(), c.held);
        ASSERT_NE(fresh.current(), nullptr);
        EXPECT_EQ(fresh.current()->name, c.currentHeld);
        if (!c.told) {
            // Kept in file order, each with its own hearts.
            for (size_t i = 0; i < c.held.size(); ++i) {
                const KCPlayer* profile = fresh.find(c.held[i]);
                ASSERT_NE(profile, nullptr) << i;
                EXPECT_EQ(profile->getItemCount("life"), int32_t(i + 1)) << i;
            }
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_FALSE(std::filesystem::exists(dir / "players.xml.damaged"));
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("holds 2 profiles of a name an earlier profile has"), std::string::npos)
                << boxes[0];
            EXPECT_EQ(read("players.xml.damaged"), text);
        }
        // What was read is what the next start reads.
        ASSERT_TRUE(writePlayersFile(fresh, folder()));
        KCPlayerManager again;
        EXPECT_EQ(readPlayersFile(again, folder()), gcPlayersFile::Loaded);
        EXPECT_EQ(again.names(), c.held);
        EXPECT_EQ(again.current()->name, c.currentHeld);
    }
}

// Saves that a crash or a kill interrupted leave temporary files beside
// "players.xml"; reading it at the start removes every one no save is still
// writing, however recent.
TEST_F(LoadPlayersTest, TheStartRemovesWhatInterruptedSavesLeft)
{
    dir.write("players.xml", R"(<Players current="A"><player name="A"/></Players>)");
    dir.write("players.xml.tmp-Ab12Cd", "<Players current=\"A\"><pla");
    dir.write("players.xml.tmp-Xy98Zw", "");
    dir.write("players.xml.tmp-Held01", "<Players");
    dir.write("game.xml.tmp-Ab12Cd", "<game");
    const int held = ::open((dir / "players.xml.tmp-Held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a save in progress in another copy of the game
    ASSERT_TRUE(loadPlayers(manager, folder()));
    ::close(held);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"game.xml.tmp-Ab12Cd", "players.xml", "players.xml.tmp-Held01"}));
    EXPECT_EQ(manager.names(), std::vector<std::wstring>{L"A"});
}

// A load the game is ending stops where it is and says so: a half-read list
// must never be saved over the whole one.
TEST_F(LoadPlayersTest, ALoadAskedToStopEndsEarlyAsStopped)
{
    std::string text = "<Players>";
    for (int i = 0; i < 1000; ++i)
        text += "<player name=\"p" + std::to_string(i) + "\"/>";
    dir.write("players.xml", text + "</Players>");
    struct Run {
        KCPlayerManager* manager;
        std::string folder;
        gcPlayersFile found = gcPlayersFile::Loaded;
    } run{&manager, folder()};
    KCThreadRecord record;
    record.stopRequested = true;
    record.argument = &run;
    record.function = [](void* argument) {
        auto* r = static_cast<Run*>(argument);
        r->found = readPlayersFile(*r->manager, r->folder);
        return 0;
    };
    // The job's own thread procedure, here on this thread, with its stop flag up.
    threadEntry(&record);
    EXPECT_EQ(run.found, gcPlayersFile::Stopped);
    EXPECT_LT(manager.players().size(), 1000u);
}

// ---- writing "players.xml" ---------------------------------------------------

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class WritePlayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        anna = add(L"Anna");
        add(L"anna");
        bob = add(L"Bob");
    }
    KCPlayer* add(const wchar_t* name)
    {
        auto p = std::make_unique<KCPlayer>();
        p->name = name;
        return manager.add(std::move(p));
    }
    KCPlayerManager manager;
    KCPlayer* anna = nullptr;
    KCPlayer* bob = nullptr;
};

TEST_F(WritePlayersTest, SaveWritesTheDocument)
{
    kevtest::TempDir dir;
    const std::string folder = (dir.path() / "user" / "deep").string() + "/";
    bob->items["life"] = 2;
    manager.setCurrentByName(L"Bob");
    ASSERT_TRUE(writePlayersFile(manager, folder));

    const std::string text = readFile(folder + "players.xml");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<Players current=\"Bob\">\n\t<player name=\"Anna\"", 0),
              0u)
        << text;
    EXPECT_NE(text.find("\t\t<playeritems />\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t\t<item name=\"life\" count=\"2\" />\n"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(folder + "players.xml.tmp"));

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((folder + "players.xml").c_str()));
    const pugi::xml_node root = doc.child("Players");
    std::vector<std::string> names;
    for (pugi::xml_node p : root.children("player"))
        names.push_back(p.attribute("name").value());
    EXPECT_EQ(names, (std::vector<std::string>{"Anna", "anna", "Bob"}));
}

TEST_F(WritePlayersTest, SaveWithoutCurrentPlayer)
{
    kevtest::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    ASSERT_TRUE(writePlayersFile(manager, folder));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((folder + "players.xml").c_str()));
    const pugi::xml_attribute current = doc.child("Players").attribute("current");
    ASSERT_TRUE(current);
    EXPECT_STREQ(current.value(), "");
}

TEST_F(WritePlayersTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    kevtest::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    dir.write("players.xml", "old progress");
    std::string error;
    {
        // A full disk (a file size limit stops root as well): the write fails
        // before the old file is touched, and the reason is given.
        kevtest::FileSizeLimit full(8);
        EXPECT_FALSE(writePlayersFile(manager, folder, &error));
    }
    EXPECT_EQ(readFile(dir / "players.xml"), "old progress");
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    // Nothing of the failed write stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    EXPECT_TRUE(writePlayersFile(manager, folder, &error));
    EXPECT_NE(readFile(dir / "players.xml"), "old progress");
}

// Whatever bytes the names in a profile hold (level and pack names come
// from file names, which need not be UTF-8; a file may hold anything), the
// saved file is text that a strict XML reader takes: valid UTF-8, and no
// reference to a character XML does not allow.
TEST_F(WritePlayersTest, TheSavedFileIsAlwaysXmlText)
{
    kevtest::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    KCPropertyMap stars;
    stars.setInt("stars", 2);
    stars.setString("note\x02", "caf\xE9");
    anna->setLevelProperties("pack01.caf\xE9", stars);
    anna->setPackProperties("\xCF\xE0\xEA", stars);
    anna->items["hint\xFF"] = 1;
    bob->name = L"Bob\x1B[0m";
    manager.setCurrentByName(bob->name);
    ASSERT_TRUE(writePlayersFile(manager, folder));
    const std::string text = readFile(folder + "players.xml");
    EXPECT_TRUE(isXmlText(text));
    for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 1)) {
        const int code = std::atoi(text.c_str() + at + 2);
        EXPECT_TRUE(code == 9 || code == 10 || code == 13) << text.substr(at, 8);
    }

    // Read back, each item and progress name is its text as saved, and the
    // profile's name what the name box takes of it.
    KCPlayerManager back;
    ASSERT_TRUE(loadPlayers(back, folder));
    const std::string r = "\xEF\xBF\xBD";
    const KCPlayer* annaBack = back.find(L"Anna");
    ASSERT_NE(annaBack, nullptr);
    EXPECT_EQ(annaBack->levelProgress.at("pack01.caf" + r).getInt("stars"), 2);
    EXPECT_EQ(annaBack->levelProgress.at("pack01.caf" + r).getString("note" + r), "caf" + r);
    EXPECT_EQ(annaBack->packProgress.count(r + r + r), 1u);
    EXPECT_EQ(annaBack->getItemCount("hint" + r), 1);
    EXPECT_EQ(back.current()->name, L"Bob0m");
}

// A long list of profiles that hold little is written back at about the
// size it was read, not blown up by what every profile holds by default
// (the statistics of a new profile are not written: reading starts from
// them).
TEST_F(WritePlayersTest, ALongListIsWrittenBackAtTheSizeItWasRead)
{
    kevtest::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    std::string text = "<?xml version=\"1.0\"?>\n<Players current=\"player000001\">\n";
    for (int i = 0; i < 5000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "player%06d", i);
        text += std::string("\t<player name=\"") + name +
                "\" sound_volume=\"0.5\" music_volume=\"0.5\" passed_tutorial=\"true\">\n"
                "\t\t<playeritems><item name=\"life\" count=\"5\" /></playeritems>\n"
                "\t\t<health count=\"5\" time_refill_heart=\"900\" />\n\t</player>\n";
    }
    text += "</Players>\n";
    dir.write("players.xml", text);
    KCPlayerManager read;
    ASSERT_TRUE(loadPlayers(read, folder));
    ASSERT_EQ(read.players().size(), 5000u);
    ASSERT_TRUE(writePlayersFile(read, folder));
    const auto written = std::filesystem::file_size(folder + "players.xml");
    // What is left is what every profile writes in full: all its attributes
    // and its hearts.
    EXPECT_LT(double(written), 1.5 * double(text.size())) << written << " from " << text.size();

    // The same profiles come back from it.
    KCPlayerManager again;
    ASSERT_TRUE(loadPlayers(again, folder));
    ASSERT_EQ(again.names(), read.names());
    const auto* last = static_cast<const gcPlayer*>(again.players().back().get());
    EXPECT_EQ(last->health.count, 5);
    EXPECT_EQ(last->health.period, 900);
    EXPECT_EQ(last->getItemCount("life"), 5);
    EXPECT_EQ(last->statistics.entries().size(), gcStatistics::initial().entries().size());
}

TEST_F(WritePlayersTest, SaveIntoAPathThatIsNoFolderFails)
{
    kevtest::TempDir dir;
    dir.write("file", "x");
    EXPECT_FALSE(writePlayersFile(manager, (dir / "file").string() + "/"));
}

} // namespace

// ---- the players in the game ----------------------------------------------------------------

using namespace gametest;

TEST(GamePlayers, NamesAreUniqueAndTheFirstBecomesCurrent)
{
    GameRig rig(RigOptions{"pc", false});
    gcGame& game = *rig.game;
    pugi::xml_document document;
    document.load_string(R"(<player><playeritems><item name="life" count="4"/></playeritems></player>)");
    game.players().defaultPlayer.loadXml(document.document_element());
    gcPlayer* first = game.players().addPlayer(L"Ann");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game.player(), first);
    EXPECT_EQ(first->getItemCount("life"), 4);
    EXPECT_EQ(game.players().addPlayer(L"Ann"), nullptr);
    gcPlayer* second = game.players().addPlayer(L"Bob");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(game.player(), first);
    EXPECT_EQ(rig.state().playerManager.players().size(), 2u);
}

// A damaged or edited "players.xml" with counts at the ends of the int range:
// buying "Heart refill" fills the hearts at once (it used to add one heart
// after another some two thousand million times), and the frames after it
// run as usual.
TEST(GamePlayers, DamagedCountsInTheFileNeverMakeTheGameSpin)
{
    const struct {
        const char* life;
        const char* hearts;
    } cases[] = {{"5", "-2147483648"}, {"2147483647", "0"}, {"2147483647", "-2147483648"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("life ") + c.life + ", hearts " + c.hearts);
        GameRig rig(RigOptions{"pc", false});
        ASSERT_TRUE(rig.loaded);
        std::filesystem::create_directories(rig.userFile(""));
        std::ofstream(rig.userFile("players.xml"))
            << "<Players current=\"ann\"><player name=\"ann\"><playeritems><item name=\"life\" count=\""
            << c.life << "\"/></playeritems><health count=\"" << c.hearts
            << "\" time_refill_heart=\"900\"/><statistic><param key=\"money\" value=\"1000\"/>"
               "</statistic></player></Players>";
        ASSERT_TRUE(rig.game->init());
        gcPlayer* ann = rig.game->player();
        ASSERT_NE(ann, nullptr);
        EXPECT_GE(ann->health.count, 0);
        EXPECT_LE(ann->health.maximum(), KCPlayer::kMostOfAnItem);

        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(rig.game->store().purchase("life_refill"));
        for (int i = 0; i < 10; ++i)
            rig.frame();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(ann->health.count, ann->health.maximum());
        EXPECT_EQ(ann->statistics.getInt("money"), 1000 - 80);
    }
}

// A profile whose save lacks a part the game itself always writes (its
// hearts, an item) or wrote once (the progress of the first level) started
// with nothing there: no hearts that ever came back ("0 full"), the first
// pack "Not open yet", nothing to play. Read by the real start-up, each part
// a saved profile lacks takes the new player's value, as a profile made in
// the game starts with it; the parts it holds are its own. What it reads is
// what it writes: read again, it is the same.
TEST(GamePlayers, PartsASavedProfileLacksAreTheNewPlayers)
{
    const struct {
        const char* what;
        const char* profile;
        int hearts, life, errors, hintStart, money;
        bool firstPackOpen;
    } cases[] = {
        {"nothing but a name", R"(<player name="ann"/>)", 5, 5, 3, 0, 0, true},
        {"no hearts, items of its own",
         R"(<player name="ann"><playeritems><item name="life" count="6"/><item name="hint_start" count="2"/>
            </playeritems><statistic><param key="money" value="70"/></statistic></player>)",
         5, 6, 3, 2, 70, true},
        {"hearts of its own, no items nor levels",
         R"(<player name="ann"><health count="2" time_refill_heart="900"/></player>)", 2, 5, 3, 0, 0, true},
        {"the first level closed in its own progress",
         R"(<player name="ann"><levels><level name="pack01.01_table"><param key="is_open" value="false"/>
            </level></levels><health count="5" time_refill_heart="900"/></player>)",
         5, 5, 3, 0, 0, false},
    };
    FakeWallClock clock(T);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig(RigOptions{"pc", false});
        ASSERT_TRUE(rig.loaded);
        std::filesystem::create_directories(rig.userFile(""));
        std::ofstream(rig.userFile("players.xml")) << "<Players current=\"ann\">" << c.profile << "</Players>";
        ASSERT_TRUE(rig.game->init());
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "as edited" : "as saved");
            gcPlayer* ann = rig.game->player();
            ASSERT_NE(ann, nullptr);
            EXPECT_EQ(ann->health.count, c.hearts);
            EXPECT_EQ(ann->health.maximum(), c.life);
            EXPECT_EQ(ann->health.period, 900);
            // Every heart missing comes back.
            EXPECT_EQ(ann->health.refillQueue.size(), size_t(c.life - c.hearts));
            EXPECT_EQ(ann->getItemCount("error"), c.errors);
            EXPECT_EQ(ann->getItemCount("hint_start"), c.hintStart);
            EXPECT_EQ(ann->statistics.getInt("money"), c.money);
            const KCPacks::Group& main = rig.state().packs.groups[0];
            ASSERT_FALSE(main.empty());
            EXPECT_EQ(main.front().properties.getBool("is_open"), c.firstPackOpen);
            // Saved, and read by a start of its own.
            rig.game->save();
            rig.state().playerManager.clear();
            ASSERT_EQ(rig.game->players().loadPlayers(rig.data->userFolder()), gcPlayersFile::Loaded);
        }
    }
}

namespace {

struct PropertyEvents : KEV::gListener {
    PropertyEvents()
    {
        listen(PLAYER_PROPERTY, KEV::makeCallback<&PropertyEvents::on>(this));
    }
    void on(std::string key, const KCProperty* property)
    {
        keys.push_back(key);
        values.push_back(property ? property->getInt() : -1);
    }
    std::vector<std::string> keys;
    std::vector<int32_t> values;
};

} // namespace

TEST(GamePlayers, AChangeOfPlayerTakesItsVolumesAndReportsItsPropertyChanges)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    gcPlayer* ann = rig.game->players().addPlayer(L"Ann");
    ASSERT_NE(ann, nullptr);
    ann->musicVolume = 0.12f;
    ann->soundVolume = 0.34f;
    ASSERT_TRUE(rig.state().playerManager.setCurrent(ann));
    EXPECT_FLOAT_EQ(rig.groupVolume("music"), 0.12f);
    EXPECT_FLOAT_EQ(rig.groupVolume("sounds"), 0.34f);

    PropertyEvents events;
    rig.state().eventHub.add(&events);
    ann->statistics.add("money", 5);
    ASSERT_FALSE(events.keys.empty());
    EXPECT_EQ(events.keys.front(), "money");
    rig.state().eventHub.remove(&events);
}

TEST(GamePlayers, TheOptionEventsApplyTheSettingOfTheCurrentOrElseTheDefaultPlayer)
{
    GameRig rig;
    ASSERT_TRUE(rig.initialised);
    KCSoundManager& sounds = rig.state().soundManager;
    KCEventList& hub = rig.state().eventHub;
    gcPlayer& fallback = rig.game->players().defaultPlayer;
    fallback.musicVolume = 0.21f;
    fallback.soundVolume = 0.43f;
    gcPlayer* ann = rig.game->players().addPlayer(L"Ann");
    ASSERT_NE(ann, nullptr);
    ASSERT_TRUE(rig.state().playerManager.setCurrent(ann));
    ann->musicVolume = 0.12f;
    ann->soundVolume = 0.34f;

    // Each volume event sets its own group only.
    sounds.setGroupVolume("music", 0.0f);
    sounds.setGroupVolume("sounds", 0.0f);
    hub.dispatch(OPTION_SOUND_VOLUME);
    EXPECT_FLOAT_EQ(rig.groupVolume("sounds"), 0.34f);
    EXPECT_FLOAT_EQ(rig.groupVolume("music"), 0.0f);
    hub.dispatch(OPTION_MUSIC_VOLUME);
    EXPECT_FLOAT_EQ(rig.groupVolume("music"), 0.12f);

    // Without a current player the default player's volumes hold.
    ASSERT_TRUE(rig.state().playerManager.remove(L"Ann"));
    hub.dispatch(OPTION_SOUND_VOLUME);
    hub.dispatch(OPTION_MUSIC_VOLUME);
    EXPECT_FLOAT_EQ(rig.groupVolume("sounds"), 0.43f);
    EXPECT_FLOAT_EQ(rig.groupVolume("music"), 0.21f);
}
