#include "engine/kit/KCSafeFile.h"

#include "support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Two copies of the game saving the same file at the same moment: each
// write is whole, none fails for the other's sake, and a reader only ever
// sees one whole version.
TEST(SafeFile, TwoWritersAtOnceNeverMixTheirBytes)
{
    kevtest::TempDir dir;
    const std::string path = (dir / "players.xml").string();
    const std::string a(64 * 1024, 'a'), b(48 * 1024, 'b');
    ASSERT_TRUE(writeFileSafely(path, a));
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    auto writer = [&](const std::string& bytes) {
        for (int i = 0; i < 150; ++i)
            if (!writeFileSafely(path, bytes))
                ++failures;
    };
    int mixed = 0;
    std::thread first(writer, a), second(writer, b);
    std::thread reader([&] {
        while (!done) {
            const std::string seen = readFile(path);
            if (seen != a && seen != b)
                ++mixed;
        }
    });
    first.join();
    second.join();
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"players.xml"});
}

TEST(SafeFile, EachWriteHasItsOwnTemporaryNameBesideTheTarget)
{
    EXPECT_EQ(safeFileTemporaryPrefix("/u/p/players.xml"), "/u/p/players.xml.tmp-");
    kevtest::TempDir dir;
    const std::string path = (dir / "game.xml").string();
    // A folder where the old fixed name was no longer stops a save.
    fs::create_directory(dir / "game.xml.tmp");
    ASSERT_TRUE(writeFileSafely(path, "x"));
    EXPECT_EQ(readFile(path), "x");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Temporary files left by interrupted writes of the same target go once they
// are old; a recent one (another copy of the game in the middle of its save)
// and files of other targets stay.
TEST(SafeFile, StaleTemporariesOfTheTargetAreRemoved)
{
    kevtest::TempDir dir;
    const std::string path = (dir / "players.xml").string();
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const struct {
        const char* name;
        bool aged;
        bool stays;
    } cases[] = {
        {"players.xml.tmp-Ab12Cd", true, false},
        {"players.xml.tmp", true, false},
        {"players.xml.tmp-Xy98Zw", false, true},
        {"players.xml.tmp-toolongname", true, true},
        {"game.xml.tmp-Ab12Cd", true, true},
        {"players.xml.damaged", true, true},
    };
    for (const auto& c : cases) {
        dir.write(c.name, "partial");
        if (c.aged)
            fs::last_write_time(dir / c.name, old);
    }
    ASSERT_TRUE(writeFileSafely(path, "whole"));
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(dir / c.name), c.stays) << c.name;
    EXPECT_EQ(readFile(path), "whole");
}

TEST(SafeFile, AFailedWriteSaysWhyAndLeavesTheOldFile)
{
    kevtest::TempDir dir;
    const std::string path = (dir / "players.xml").string();
    dir.write("players.xml", "old");
    const struct {
        const char* what;
        std::string target;
        const char* reason;
    } cases[] = {
        {"no such folder", (dir / "missing" / "players.xml").string(), "No such file or directory"},
        {"a folder in the target's place", (dir / "taken").string(), "Is a directory"},
    };
    fs::create_directories(dir / "taken" / "inside");
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(writeFileSafely(c.target, "new", &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    {
        kevtest::FileSizeLimit full(2);
        std::string error;
        EXPECT_FALSE(writeFileSafely(path, "new and longer", &error));
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    }
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"players.xml", "taken"}));
}

} // namespace
