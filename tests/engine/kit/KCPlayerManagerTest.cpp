#include "engine/kit/KCPlayerManager.h"

#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>

namespace {

struct RecordingDelegate : KIPlayerManagerDelegate {
    void onPlayerChanged(KCPlayerManager* manager, KCPlayer* player) override
    {
        EXPECT_EQ(manager->current(), player);
        changes.push_back(player);
    }
    void createDefaultPlayer(KCPlayerManager*) override { ++defaults; }
    std::vector<KCPlayer*> changes;
    int defaults = 0;
};

KCPlayer* addNamed(KCPlayerManager& m, const wchar_t* name)
{
    auto p = std::make_unique<KCPlayer>();
    p->name = name;
    return m.add(std::move(p));
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class KCPlayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setDelegate(&delegate);
        anna = addNamed(manager, L"Anna");
        anna2 = addNamed(manager, L"anna");
        bob = addNamed(manager, L"Bob");
    }
    KCPlayerManager manager;
    RecordingDelegate delegate;
    KCPlayer* anna = nullptr;
    KCPlayer* anna2 = nullptr;
    KCPlayer* bob = nullptr;
};

TEST_F(KCPlayerManagerTest, NamesAreComparedExactly)
{
    EXPECT_EQ(manager.find(L"Anna"), anna);
    EXPECT_EQ(manager.find(L"anna"), anna2);
    EXPECT_EQ(manager.find(L"ANNA"), nullptr);
    EXPECT_EQ(manager.find(L"Ann"), nullptr);
    EXPECT_EQ(manager.find(L"Bob "), nullptr);
    EXPECT_EQ(manager.names(), (std::vector<std::wstring>{L"Anna", L"anna", L"Bob"}));
}

TEST_F(KCPlayerManagerTest, SelectingTellsTheDelegateEachTime)
{
    EXPECT_EQ(manager.current(), nullptr);
    EXPECT_TRUE(manager.setCurrentByName(L"anna"));
    EXPECT_TRUE(manager.setCurrentByName(L"anna"));  // again: told again
    EXPECT_FALSE(manager.setCurrentByName(L"nobody"));
    EXPECT_EQ(manager.current(), anna2);
    EXPECT_EQ(delegate.changes, (std::vector<KCPlayer*>{anna2, anna2}));

    // By another object of the same name: the stored player becomes current.
    KCPlayer lookalike;
    lookalike.name = L"Bob";
    EXPECT_TRUE(manager.setCurrent(&lookalike));
    EXPECT_EQ(manager.current(), bob);
    lookalike.name = L"bob";
    EXPECT_FALSE(manager.setCurrent(&lookalike));
    EXPECT_FALSE(manager.setCurrent(nullptr));
    EXPECT_EQ(manager.current(), bob);
    EXPECT_EQ(delegate.changes.size(), 3u);
}

TEST_F(KCPlayerManagerTest, SelectingWithoutDelegate)
{
    manager.setDelegate(nullptr);
    EXPECT_TRUE(manager.setCurrentByName(L"Bob"));
    EXPECT_EQ(manager.current(), bob);
}

TEST_F(KCPlayerManagerTest, RemovingTheCurrentPlayerLeavesNoneAndTellsNobody)
{
    manager.setCurrentByName(L"Anna");
    delegate.changes.clear();
    EXPECT_FALSE(manager.remove(L"ANNA"));
    EXPECT_TRUE(manager.remove(L"Anna"));
    EXPECT_EQ(manager.current(), nullptr);
    EXPECT_TRUE(delegate.changes.empty());
    EXPECT_EQ(manager.names(), (std::vector<std::wstring>{L"anna", L"Bob"}));

    manager.setCurrentByName(L"Bob");
    EXPECT_TRUE(manager.remove(L"anna"));
    EXPECT_EQ(manager.current(), bob);
    manager.clear();
    EXPECT_EQ(manager.current(), nullptr);
    EXPECT_TRUE(manager.names().empty());
}

TEST_F(KCPlayerManagerTest, RemoveTakesOnlyTheFirstOfTwoEqualNames)
{
    KCPlayer* second = addNamed(manager, L"Bob");
    EXPECT_TRUE(manager.remove(L"Bob"));
    EXPECT_EQ(manager.find(L"Bob"), second);
}

TEST_F(KCPlayerManagerTest, SaveWritesTheDocument)
{
    kevtest::TempDir dir;
    const std::string folder = (dir.path() / "user" / "deep").string() + "/";
    bob->items["life"] = 2;
    manager.setCurrentByName(L"Bob");
    ASSERT_TRUE(manager.save(folder));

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

TEST_F(KCPlayerManagerTest, SaveWithoutCurrentPlayer)
{
    kevtest::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    ASSERT_TRUE(manager.save(folder));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((folder + "players.xml").c_str()));
    const pugi::xml_attribute current = doc.child("Players").attribute("current");
    ASSERT_TRUE(current);
    EXPECT_STREQ(current.value(), "");
}

TEST_F(KCPlayerManagerTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    kevtest::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    dir.write("players.xml", "old progress");
    std::string error;
    {
        // A full disk (a file size limit stops root as well): the write fails
        // before the old file is touched, and the reason is given.
        kevtest::FileSizeLimit full(8);
        EXPECT_FALSE(manager.save(folder, &error));
    }
    EXPECT_EQ(readFile(dir / "players.xml"), "old progress");
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    // Nothing of the failed write stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    EXPECT_TRUE(manager.save(folder, &error));
    EXPECT_NE(readFile(dir / "players.xml"), "old progress");
}

TEST_F(KCPlayerManagerTest, SaveIntoAPathThatIsNoFolderFails)
{
    kevtest::TempDir dir;
    dir.write("file", "x");
    EXPECT_FALSE(manager.save((dir / "file").string() + "/"));
}

} // namespace
