#include "engine/kit/KCFolderLock.h"
#include "engine/kit/KCSavedXml.h"

#include "engine/base/KCMessageBox.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string nested(const std::string& name, size_t depth)
{
    std::string text;
    text.reserve(depth * (2 * name.size() + 5));
    for (size_t i = 0; i < depth; ++i)
        text += "<" + name + ">";
    for (size_t i = 0; i < depth; ++i)
        text += "</" + name + ">";
    return text;
}

struct Boxes {
    Boxes()
    {
        setMessageBoxSink([this](const std::string& caption, const std::string& text) {
            said.push_back(caption + ": " + text);
        });
    }
    ~Boxes() { setMessageBoxSink(nullptr); }
    std::vector<std::string> said;
};

const KCSavedXml::Telling kTelling{"Saves", "save", "all begins anew", "this session"};

} // namespace

TEST(SavedXml, TheDepthIsCountedWithoutRecursion)
{
    const struct {
        const char* text;
        size_t depth;
    } cases[] = {
        {"<a/>", 1},
        {"<a><b/><c><d/></c></a>", 3},
        {"<a><b><c/></b></a><!-- after -->", 3},
        {"<a>text</a>", 2},
        {"<a><b/><b/><b><c><d/></c></b><b/></a>", 4},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.text)) << c.text;
        EXPECT_EQ(xmlNestingDepth(document, 100), c.depth) << c.text;
    }
    pugi::xml_document deep;
    const std::string text = nested("x", 200000);
    ASSERT_TRUE(deep.load_string(text.c_str()));
    // Counting stops once past the limit; without one it goes all the way.
    EXPECT_EQ(xmlNestingDepth(deep, 10), 11u);
    EXPECT_EQ(xmlNestingDepth(deep, SIZE_MAX), 200000u);
}

// A save the game cannot take is moved aside whole, the player told once,
// and all begins anew: also one nested or sized far beyond any save, which
// the XML library would parse but could not free or walk without running
// out of stack.
TEST(SavedXml, ASaveTooDeepOrTooLargeIsKeptAsideAsDamaged)
{
    const struct {
        const char* what;
        std::string text;
        size_t sparseSize; // > 0: a file of this size, its end unwritten
        KCSaveRead found;
        const char* said;
    } cases[] = {
        {"as deep as a save may be", nested("s", KCSavedXml::kDeepest), 0, KCSaveRead::Read, ""},
        {"one level deeper", nested("s", KCSavedXml::kDeepest + 1), 0, KCSaveRead::Damaged, "nest more than 1000"},
        {"a million levels", nested("s", 1000000), 0, KCSaveRead::Damaged, "nest more than 1000"},
        {"as large as a save may be", "<s/>", KCSavedXml::kLargest, KCSaveRead::Read, ""},
        {"one byte larger", "<s/>", KCSavedXml::kLargest + 1, KCSaveRead::Damaged, "larger than 64 MiB"},
        {"no element", "<?xml version=\"1.0\"?><!-- nothing -->", 0, KCSaveRead::Damaged, "is damaged (No document"},
        {"unparsable", "<s><t></s>", 0, KCSaveRead::Damaged, "is damaged ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kevtest::TempDir dir;
        const fs::path path = dir / "save.xml";
        dir.write("save.xml", c.text);
        if (c.sparseSize)
            fs::resize_file(path, c.sparseSize);
        const std::string before = c.sparseSize ? std::string() : dir.read("save.xml");
        Boxes boxes;
        KCSavedXml file(path.string(), "s", kTelling);
        EXPECT_EQ(file.read(), c.found);
        if (c.found == KCSaveRead::Read) {
            EXPECT_TRUE(file.document.document_element());
            EXPECT_TRUE(boxes.said.empty());
            EXPECT_TRUE(fs::exists(path));
            continue;
        }
        EXPECT_FALSE(file.document.first_child());
        ASSERT_EQ(boxes.said.size(), 1u);
        EXPECT_NE(boxes.said[0].find(c.said), std::string::npos) << boxes.said[0];
        EXPECT_EQ(boxes.said[0].rfind("Saves: save.xml is damaged", 0), 0u) << boxes.said[0];
        EXPECT_NE(boxes.said[0].find("kept as save.xml.damaged and all begins anew."), std::string::npos)
            << boxes.said[0];
        EXPECT_FALSE(fs::exists(path));
        if (c.sparseSize)
            EXPECT_EQ(fs::file_size(dir / "save.xml.damaged"), c.sparseSize);
        else
            EXPECT_EQ(dir.read("save.xml.damaged"), before);
    }
}

// A file that cannot be read, or cannot be set aside, stays as it is and the
// caller is told not to save over it; a missing one is simply missing.
TEST(SavedXml, WhatCannotBeReadOrSetAsideIsLeftAsItIs)
{
    kevtest::TempDir dir;
    Boxes boxes;
    {
        KCSavedXml missing((dir / "save.xml").string(), "s", kTelling);
        EXPECT_EQ(missing.read(), KCSaveRead::Missing);
    }
    EXPECT_TRUE(boxes.said.empty());

    fs::create_directories(dir / "save.xml");
    KCSavedXml folder((dir / "save.xml").string(), "s", kTelling);
    EXPECT_EQ(folder.read(), KCSaveRead::Unreadable);
    ASSERT_EQ(boxes.said.size(), 1u);
    EXPECT_EQ(boxes.said[0], "Saves: save.xml is a folder, not a file. It is left as it is and nothing will be "
                             "saved over it: this session will not be kept.");
    fs::remove(dir / "save.xml");

    // Every name a damaged file could be kept under is taken.
    dir.write("save.xml", "<s><");
    dir.write("save.xml.damaged", "older");
    for (int n = 1; n < 1000; ++n)
        dir.write("save.xml.damaged." + std::to_string(n), "older");
    boxes.said.clear();
    KCSavedXml full((dir / "save.xml").string(), "s", kTelling);
    EXPECT_EQ(full.read(), KCSaveRead::Unreadable);
    ASSERT_EQ(boxes.said.size(), 1u);
    EXPECT_NE(boxes.said[0].find("It could not be set aside. It is left as it is"), std::string::npos)
        << boxes.said[0];
    EXPECT_EQ(dir.read("save.xml"), "<s><");
}

// The lock of a save folder: held by this process from the first time on,
// refused to another process while this one lives, free again the moment a
// holder ends, even killed.
TEST(FolderLock, OneProcessAtATimeHoldsASaveFolder)
{
    kevtest::TempDir dir;
    const std::string folder = (dir / "user" / "saves").string() + "/";
    EXPECT_EQ(lockSaveFolder(folder), KCFolderLock::Held);
    EXPECT_TRUE(fs::is_regular_file(folder + "lock"));
    EXPECT_EQ(lockSaveFolder(folder), KCFolderLock::Held) << "this process has it already";
    EXPECT_EQ(lockSaveFolder((dir / "user" / "saves").string()), KCFolderLock::Held) << "the same folder";

    // Another process (not a fork of this one, which shares its descriptors)
    // cannot lock the file.
    auto anotherProcessCanLock = [](const std::string& which) {
        const std::string lockFile = which + "lock";
        const pid_t child = ::fork();
        if (child == 0) {
            ::execlp("flock", "flock", "--nonblock", "--conflict-exit-code", "75", lockFile.c_str(), "true",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 75)) << status;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(anotherProcessCanLock(folder));

    // A holder that is killed leaves the folder free.
    const std::string second = (dir / "second").string() + "/";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const char held = lockSaveFolder(second) == KCFolderLock::Held ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(lockSaveFolder(second), KCFolderLock::InUse);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(lockSaveFolder(second), KCFolderLock::Held) << "no stale lock after a kill";
    EXPECT_FALSE(anotherProcessCanLock(second));

    // The lock's descriptor stays open, and closes when a program started
    // from here begins, which would otherwise hold the lock after the game.
    int lockDescriptors = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec) != fs::canonical(second + "lock"))
            continue;
        ++lockDescriptors;
        const int fd = std::stoi(entry.path().filename().string());
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }
    EXPECT_EQ(lockDescriptors, 1);

    // Where no lock can be had, the reason is given.
    dir.write("afile", "x");
    std::string why;
    EXPECT_EQ(lockSaveFolder((dir / "afile").string() + "/sub/", &why), KCFolderLock::NotLocked);
    EXPECT_NE(why.find("cannot create the folder"), std::string::npos) << why;
}

// A folder the player may read but not write: a lock file there is still
// locked, opened for reading; without one, the reason given is why it could
// not be made, not that it is missing.
TEST(FolderLock, AFolderThatCannotBeWrittenGivesTheRealReason)
{
    kevtest::TempDir dir;
    const std::string withLock = (dir / "with").string() + "/";
    const std::string without = (dir / "without").string() + "/";
    fs::create_directories(withLock);
    fs::create_directories(without);
    dir.write("with/lock", "");
    fs::permissions(withLock + "lock",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const std::string& folder : {withLock, without})
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::string why;
    KCFolderLock held = KCFolderLock::NotLocked;
    KCFolderLock refused = KCFolderLock::Held;
    {
        kevtest::ObeyFilePermissions asAUser;
        held = lockSaveFolder(withLock, &why);
        refused = lockSaveFolder(without, &why);
    }
    for (const std::string& folder : {withLock, without})
        fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(held, KCFolderLock::Held);
    EXPECT_EQ(refused, KCFolderLock::NotLocked);
    EXPECT_EQ(why, "cannot open " + without + "lock: Permission denied");
    EXPECT_FALSE(fs::exists(without + "lock"));
}
