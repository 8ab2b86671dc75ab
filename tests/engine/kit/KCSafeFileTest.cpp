#include "engine/kit/KCSafeFile.h"

#include "engine/base/WideText.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <pugixml.hpp>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

// Sets the process's umask for a test and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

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
    ScopedUmask usual(022);
    kevtest::TempDir dir;
    const std::string path = (dir / "game.xml").string();
    // A folder where the old fixed name was no longer stops a save.
    fs::create_directory(dir / "game.xml.tmp");
    ASSERT_TRUE(writeFileSafely(path, "x"));
    EXPECT_EQ(readFile(path), "x");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Temporary files left by interrupted writes of the same target go, however
// recent: no write holds them any more. One that a write holds (another copy
// of the game in the middle of its save) stays however old, and so do files
// of other targets. The fixed name of earlier versions, which nothing
// locked, goes once it is old. Both a write and the clean-up the game runs
// at start-up remove them.
TEST(SafeFile, StaleTemporariesOfTheTargetAreRemoved)
{
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const struct {
        const char* name;
        bool aged;
        bool held;
        bool stays;
    } cases[] = {
        {"players.xml.tmp-Ab12Cd", true, false, false},
        {"players.xml.tmp-Xy98Zw", false, false, false},
        {"players.xml.tmp-Lk45Mn", false, true, true},
        {"players.xml.tmp-Qr67St", true, true, true},
        {"players.xml.tmp", true, false, false},
        {"players.xml.tmp", false, false, true},
        {"players.xml.tmp-toolongname", true, false, true},
        {"game.xml.tmp-Ab12Cd", true, false, true},
        {"players.xml.damaged", true, false, true},
    };
    for (const bool atStart : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (atStart ? " (start-up)" : " (write)"));
            kevtest::TempDir dir;
            const std::string path = (dir / "players.xml").string();
            dir.write("players.xml", "old");
            dir.write(c.name, "partial");
            if (c.aged)
                fs::last_write_time(dir / c.name, old);
            const int held = c.held ? ::open((dir / c.name).c_str(), O_RDONLY | O_CLOEXEC) : -1;
            if (c.held) {
                ASSERT_EQ(::flock(held, LOCK_EX), 0);
            }
            if (atStart) {
                removeInterruptedWrites(path);
            } else {
                ASSERT_TRUE(writeFileSafely(path, "whole"));
            }
            EXPECT_EQ(fs::exists(dir / c.name), c.stays);
            EXPECT_EQ(readFile(path), atStart ? "old" : "whole");
            if (held >= 0)
                ::close(held);
        }
    }
}

// A write killed at any moment (a crash, kill -9, a power cut) leaves the
// old file or the new one whole and, at worst, its temporary file; the next
// start removes that, so none piles up however often it happens.
TEST(SafeFile, WritesKilledMidwayLeaveNothingThatOutlivesTheNextStart)
{
    kevtest::TempDir dir;
    const std::string path = (dir / "players.xml").string();
    const std::string before(512 * 1024, 'o'), after(512 * 1024, 'n');
    ASSERT_TRUE(writeFileSafely(path, before));
    auto temporaries = [&] {
        int found = 0;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            found += entry.path().filename().string().rfind("players.xml.tmp-", 0) == 0 ? 1 : 0;
        return found;
    };
    // A writer in a process of its own that stops halfway through its
    // content (and says so through a pipe) until it is killed.
    auto startWriter = [&](int& ready) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            writeFileSafely(path, [&](pugi::xml_writer& out) {
                out.write(after.data(), after.size() / 2);
                // The bytes so far reach the file before the pause.
                out.write(after.data(), 1 << 17);
                const char byte = 1;
                if (::write(fds[1], &byte, 1) == 1)
                    ::pause();
                ::_exit(0);
            });
            ::_exit(0);
        }
        ::close(fds[1]);
        ready = fds[0];
        return child;
    };
    auto killAndReap = [](pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    };
    for (int trial = 0; trial < 25; ++trial) {
        SCOPED_TRACE(trial);
        int ready = -1;
        const pid_t child = startWriter(ready);
        ASSERT_GT(child, 0);
        char byte = 0;
        ASSERT_EQ(::read(ready, &byte, 1), 1);
        ::close(ready);
        // While the writer lives, its temporary file is its own: a start-up
        // (another copy of the game) leaves it.
        removeInterruptedWrites(path);
        EXPECT_EQ(temporaries(), 1);
        killAndReap(child);
        EXPECT_EQ(temporaries(), 1);  // what the kill left behind
        EXPECT_EQ(readFile(path), before);
        removeInterruptedWrites(path);  // the next start
        EXPECT_EQ(temporaries(), 0);
    }
    // Kills at whatever moment they land, with no clean-up in between: the
    // next write or start takes every leftover at once.
    std::mt19937 random(7);
    for (int trial = 0; trial < 15; ++trial) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;)
                writeFileSafely(path, (trial % 2) ? after : before);
        }
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        killAndReap(child);
        const std::string seen = readFile(path);
        EXPECT_TRUE(seen == before || seen == after);
    }
    removeInterruptedWrites(path);
    EXPECT_EQ(temporaries(), 0);
}

// The new file has the permissions of the one it replaces (a read-only file
// stays read-only, a private one private); a new file has what the user's
// umask gives.
TEST(SafeFile, PermissionsOfTheReplacedFileAreKeptAndANewOneFollowsTheUmask)
{
    const struct {
        const char* what;
        mode_t umask;
        int existing;  // -1: no file yet
        mode_t expected;
    } cases[] = {
        {"read-only", 022, 0444, 0444},
        {"private", 022, 0600, 0600},
        {"group-readable under a strict umask", 077, 0640, 0640},
        {"everybody may write", 022, 0666, 0666},
        {"new, usual umask", 022, -1, 0644},
        {"new, group umask", 027, -1, 0640},
        {"new, private umask", 077, -1, 0600},
        {"new, open umask", 002, -1, 0664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedUmask mask(c.umask);
        kevtest::TempDir dir;
        const std::string path = (dir / "players.xml").string();
        if (c.existing >= 0) {
            dir.write("players.xml", "old");
            ASSERT_EQ(::chmod(path.c_str(), mode_t(c.existing)), 0);
        }
        for (const char* content : {"first", "second"}) {
            ASSERT_TRUE(writeFileSafely(path, content));
            EXPECT_EQ(readFile(path), content);
            struct stat info {};
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.expected) << std::oct << (info.st_mode & 07777);
        }
    }
}

// The file is written in pieces as it is made: a long list never needs the
// whole document, yet the bytes are those the whole document saves as.
TEST(SafeFile, AListIsWrittenOneChildAtATimeAsTheWholeDocumentWouldBe)
{
    kevtest::TempDir dir;
    const std::vector<std::string> names = {"Ann", "B<o>b & \"q\"", "caf\xE9", "tab\there",
                                            std::string("nul\0in", 6), "\xF0\x9F\x98\x80"};
    auto fill = [&](size_t i, pugi::xml_node parent) {
        pugi::xml_node player = parent.append_child("player");
        player.append_attribute("name").set_value(names[i % names.size()].c_str());
        pugi::xml_node items = player.append_child("playeritems");
        if (i % 2)
            items.append_child("item").append_attribute("count").set_value(int(i));
        player.append_child("note").text().set(("text \x01 " + std::to_string(i)).c_str());
    };
    for (const size_t count : {size_t(0), size_t(1), size_t(6), size_t(3000)}) {
        SCOPED_TRACE(count);
        pugi::xml_document whole;
        pugi::xml_node root = whole.append_child("Players");
        root.append_attribute("current").set_value("caf\xE9");
        for (size_t i = 0; i < count; ++i)
            fill(i, root);
        ASSERT_TRUE(saveXmlSafely(whole, (dir / "whole.xml").string()));

        pugi::xml_document head;
        head.append_child("Players").append_attribute("current").set_value("caf\xE9");
        ASSERT_TRUE(saveXmlListSafely(head, count, fill, (dir / "list.xml").string()));
        const std::string written = readFile(dir / "list.xml");
        EXPECT_EQ(written, readFile(dir / "whole.xml"));
        EXPECT_TRUE(isXmlText(written));
        EXPECT_EQ(written.find("&#1;"), std::string::npos);
        EXPECT_EQ(written.find("&#0;"), std::string::npos);
    }
}

// What one child adds to a list's file is known before the file is written.
TEST(SafeFile, WhatAChildAddsToAListIsKnownBeforehand)
{
    kevtest::TempDir dir;
    auto fill = [](size_t i, pugi::xml_node parent) {
        pugi::xml_node player = parent.append_child("player");
        player.append_attribute("name").set_value(i % 2 ? "caf\xE9 & <b>" : "Ann");
        for (size_t k = 0; k < i; ++k)
            player.append_child("item").append_attribute("count").set_value(int(k));
    };
    pugi::xml_document head;
    head.append_child("Players").append_attribute("current").set_value("Ann");
    size_t before = 0;
    for (size_t count = 1; count < 5; ++count) {
        ASSERT_TRUE(saveXmlListSafely(head, count, fill, (dir / "list.xml").string()));
        const size_t size = fs::file_size(dir / "list.xml");
        if (count > 1) {
            EXPECT_EQ(size - before, xmlListChildBytes(count - 1, fill)) << count;
        }
        before = size;
    }
}

// The game reads no save larger than kLargestSave; it writes none either: a
// write that would be larger fails, says why, and leaves the old file.
TEST(SafeFile, NoFileIsWrittenLargerThanTheGameReadsBack)
{
    kevtest::TempDir dir;
    const std::string path = (dir / "players.xml").string();
    const struct {
        const char* what;
        size_t size;
        bool listed; // written as a list, one child at a time
        bool written;
    } cases[] = {
        {"as large as a save may be", kLargestSave, false, true},
        {"one byte larger", kLargestSave + 1, false, false},
        {"a list as large as a save may be", kLargestSave, true, true},
        {"a list one byte larger", kLargestSave + 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("players.xml", "old");
        std::string error;
        bool done = false;
        if (c.listed) {
            // The declaration, "<l>", "</l>" and the line breaks around the
            // one child, a text of the rest.
            pugi::xml_document head;
            head.append_child("l");
            const size_t frame = std::string("<?xml version=\"1.0\"?>\n<l>\n\t<t>").size() +
                                 std::string("</t>\n</l>\n").size();
            const std::string text(c.size - frame, 'x');
            done = saveXmlListSafely(
                head, 1, [&text](size_t, pugi::xml_node parent) { parent.append_child("t").text().set(text.c_str()); },
                path, &error);
        } else {
            done = writeFileSafely(path, std::string(c.size, 'x'), &error);
        }
        EXPECT_EQ(done, c.written) << error;
        if (c.written) {
            EXPECT_EQ(fs::file_size(path), c.size);
        } else {
            EXPECT_EQ(readFile(path), "old");
            EXPECT_NE(error.find("larger than 64 MiB"), std::string::npos) << error;
        }
        EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"players.xml"}));
    }
}

// Whatever bytes a profile's names hold, the saved file is text every XML
// reader takes; text that is fine is written as it is.
TEST(SafeFile, SavedDocumentsHoldOnlyXmlText)
{
    kevtest::TempDir dir;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("game");
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string value;
        std::string saved;
    } cases[] = {
        {"plain", "plain"},
        {"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0"},
        {"caf\xE9", "caf" + r},
        {"bell\x07", "bell" + r},
        {"\xC0\xAF", r + r},
    };
    for (const auto& c : cases) {
        pugi::xml_node param = root.append_child("param");
        param.append_attribute("value").set_value(c.value.c_str());
        param.text().set(c.value.c_str());
    }
    ASSERT_TRUE(saveXmlSafely(document, (dir / "game.xml").string()));
    const std::string written = readFile(dir / "game.xml");
    EXPECT_TRUE(isXmlText(written));
    pugi::xml_document back;
    ASSERT_TRUE(back.load_string(written.c_str()));
    size_t i = 0;
    for (pugi::xml_node param : back.child("game").children("param")) {
        EXPECT_EQ(std::string(param.attribute("value").value()), cases[i].saved) << i;
        EXPECT_EQ(std::string(param.text().get()), cases[i].saved) << i;
        ++i;
    }
    EXPECT_EQ(i, std::size(cases));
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
