/*
 * Tests how the per-user settings folder is chosen and how settings are saved to it and loaded
 * from it. The folder is built from XDG_DATA_HOME, then HOME, then the user database's home, with
 * the company and product settings appended; a company or product that escapes the base folder or
 * is absolute gives an empty path. Saving writes every key to game.xml, but loading takes back
 * only fullscreen. A file that is malformed, nested too deep or rooted elsewhere is renamed to
 * game.xml.damaged and reported in one box. A save that cannot create its folder returns false and
 * fills the error string without showing a box.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "GameDataRig.h"

#include "engine/core/KCPropertyMap.h"
#include "game/core/gcUserFolder.h"

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

using namespace gdtest;
namespace fs = std::filesystem;

namespace {

// The game settings the user folder is named by.
KCPropertyMap acmeSettings()
{
    // gcUserFolder appends the company and then the product below the data home, giving
    // "<home>/Acme/Nonogram/".
    KCPropertyMap settings;
    settings.setString("company", "Acme");
    settings.setString("product", "Nonogram");
    return settings;
}

} // namespace

TEST(UserFolder, ThePerUserFolderIsBuiltFromTheDataHomeCompanyAndProduct)
{
    // A null dataHome or home leaves that variable unset for the case, and an empty expected means
    // the folder is refused.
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
        // Only the "<xdg>" marker is swapped for the sandbox path; any other non-null value, such
        // as "relative/share", reaches the environment exactly as written.
        const std::string dataHome = c.dataHome && std::string(c.dataHome) == "<xdg>" ? xdg : (c.dataHome ? c.dataHome : "");
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.dataHome ? dataHome.c_str() : nullptr);
        ScopedEnv homeEnv("HOME", c.home);
        KCPropertyMap settings;
        settings.setString("company", c.company);
        settings.setString("product", c.product);
        std::string expected = c.expected;
        // rfind(marker, 0) == 0 is a prefix test; with xdg "D", "<xdg>/Acme/Nonogram/" drops its
        // 5-character marker and becomes "D/Acme/Nonogram/".
        if (expected.rfind("<xdg>", 0) == 0)
            expected = xdg + expected.substr(5);
        if (expected.rfind("<db>", 0) == 0)
            expected = ::getpwuid(::getuid())->pw_dir + expected.substr(4);
        EXPECT_EQ(gcUserFolder(settings), expected);
        // A refused folder must also stop both I/O calls: save returns false and load reports
        // Missing instead of reading any file.
        if (expected.empty()) {
            EXPECT_FALSE(gcSaveUserSettings(settings));
            EXPECT_EQ(gcLoadUserSettings(settings), KCSaveRead::Missing);
        }
    }
}

TEST(UserFolder, UserSettingsRoundTripAndOnlyFullscreenComesBack)
{
    Install install;
    KCPropertyMap saved = acmeSettings();
    saved.setString("lang", "de");
    saved.setBool("fullscreen", true);
    ASSERT_TRUE(gcSaveUserSettings(saved));

    // The save lands under the sandbox's user-data path, so the file can be opened and checked
    // directly.
    const fs::path file = install.userData.path() / "Acme/Nonogram/game.xml";
    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(file.c_str()));
    EXPECT_STREQ(written.document_element().name(), "game");
    // The four children are company, product, lang and fullscreen: every key in saved is written,
    // even though only fullscreen is read back.
    EXPECT_EQ(std::distance(written.document_element().begin(), written.document_element().end()), 4);
    // A bool true is stored in the value attribute as "1".
    EXPECT_STREQ(written.document_element().find_child_by_attribute("param", "key", "fullscreen").attribute("value").value(),
                 "1");
    // A newline followed by a single tab before each param shows one level of indentation per
    // nesting level.
    EXPECT_NE(readFile(file).find("\n\t<param"), std::string::npos) << "one tab per level";

    // loaded starts with values opposite to the saved ones, so each check below shows whether the
    // file was applied or ignored.
    KCPropertyMap loaded = acmeSettings();
    loaded.setString("lang", "en");
    loaded.setBool("fullscreen", false);
    EXPECT_EQ(gcLoadUserSettings(loaded), KCSaveRead::Read);
    EXPECT_TRUE(loaded.getBool("fullscreen"));
    // The loaded fullscreen also reads as the integer 1, not only as a bool.
    EXPECT_EQ(loaded.getInt("fullscreen"), 1);
    EXPECT_EQ(loaded.getString("lang"), "en") << "only fullscreen is taken from the user's file";

    // Saved again with another value: replaced whole, nothing left beside it.
    saved.setBool("fullscreen", false);
    ASSERT_TRUE(gcSaveUserSettings(saved));
    EXPECT_EQ(gcLoadUserSettings(loaded), KCSaveRead::Read);
    EXPECT_FALSE(loaded.getBool("fullscreen"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"game.xml"});
}

TEST(UserFolder, AUserFileThatSaysNothingUsableLeavesTheConfiguredValue)
{
    struct Case {
        const char* name;
        std::string content; // "-": no file
        KCSaveRead found;
        bool fullscreen;
        const char* said = ""; // what the box begins with
    };
    // Nested far deeper than any save, still well formed.
    std::string deep;
    // 5000 balanced levels keep the text well formed, so Damaged here can only come from a depth
    // limit; the message therefore names nesting.
    for (int i = 0; i < 5000; ++i)
        deep += "<game>";
    for (int i = 0; i < 5000; ++i)
        deep += "</game>";
    const std::vector<Case> cases = {
        {"no file", "-", KCSaveRead::Missing, true},
        {"a damaged file", "<game><param key=\"fullscreen\" value=\"0\"", KCSaveRead::Damaged, true,
         "game.xml is damaged ("},
        {"nested too deep", deep, KCSaveRead::Damaged, true, "game.xml is damaged (its elements nest"},
        // Another kind of document is no settings file: it was read as one
        // and saved over.
        {"another root", "<x><param key=\"fullscreen\" value=\"0\"/></x>", KCSaveRead::Damaged, true,
         "game.xml holds no settings (its root is \"x\"). It was kept as game.xml.damaged and the game's own "
         "settings apply."},
        {"a list of players", "<Players current=\"\"><param key=\"fullscreen\" value=\"0\"/></Players>",
         KCSaveRead::Damaged, true, "game.xml holds no settings (its root is \"Players\")."},
        {"no fullscreen entry", "<game><param key=\"lang\" value=\"de\"/></game>", KCSaveRead::Read, true},
        {"fullscreen 0", "<game><param key=\"fullscreen\" value=\"0\"/></game>", KCSaveRead::Read, false},
        {"fullscreen false", "<game><param key=\"fullscreen\" value=\"false\"/></game>", KCSaveRead::Read,
         false},
        {"fullscreen true", "<game><param key=\"fullscreen\" value=\"true\"/></game>", KCSaveRead::Read,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        // "-" writes no file, which gives the Missing case.
        if (c.content != "-")
            install.userData.write("Acme/Nonogram/game.xml", c.content);
        KCPropertyMap settings = acmeSettings();
        // Fullscreen starts as true, so every case that yields no usable value must leave it true.
        settings.setBool("fullscreen", true);
        // Records the caption and text of each message box shown while it is alive.
        BoxCapture boxes;
        EXPECT_EQ(gcLoadUserSettings(settings), c.found);
        EXPECT_EQ(settings.getBool("fullscreen"), c.fullscreen);
        // A damaged file is set aside, whole, and said once; the next save
        // writes a new one beside it.
        const fs::path folder = install.userData.path() / "Acme/Nonogram";
        if (c.found == KCSaveRead::Damaged) {
            EXPECT_FALSE(fs::exists(folder / "game.xml"));
            // The set-aside file holds the original bytes, unchanged.
            EXPECT_EQ(readFile(folder / "game.xml.damaged"), c.content);
            EXPECT_EQ(boxes.captions, std::vector<std::string>{"Settings"});
            ASSERT_EQ(boxes.texts.size(), 1u);
            // rfind(said, 0) == 0 checks only the start of the text, so the detail that follows
            // the prefix can vary.
            EXPECT_EQ(boxes.texts[0].rfind(c.said, 0), 0u) << boxes.texts[0];
            ASSERT_TRUE(gcSaveUserSettings(settings));
            // The next save writes a fresh game.xml and leaves game.xml.damaged as it was.
            EXPECT_EQ(readFile(folder / "game.xml.damaged"), c.content);
        } else {
            // A missing or readable file produces no box and is never set aside.
            EXPECT_TRUE(boxes.captions.empty());
            EXPECT_FALSE(fs::exists(folder / "game.xml.damaged"));
        }
    }
}

TEST(UserFolder, ASaveThatCannotCreateTheFolderFailsSilently)
{
    Install install;
    // A plain file named Acme sits where the company folder must go, so creating the directory
    // fails.
    install.userData.write("Acme", "a file where the folder should be");
    BoxCapture boxes;
    std::string error;
    EXPECT_FALSE(gcSaveUserSettings(acmeSettings(), &error));
    EXPECT_FALSE(error.empty()) << "the caller is told why";
    // The failed save leaves the blocking file intact instead of removing or overwriting it.
    EXPECT_EQ(readFile(install.userData.path() / "Acme"), "a file where the folder should be");
    // The failure reaches the caller only through the return value and the error string.
    EXPECT_TRUE(boxes.captions.empty());
}
