/*
 * Checks how folders listed by the resource manager become packs. A folder whose name starts with
 * "pack" or "tutorial" becomes a main or tutorial pack. Its main/pack.xml gives the size and
 * default properties, its main/pages.xml grid gives the level cards, and its level files pair with
 * those cards in byte order. The fixture writes the folders into a resource sandbox and loads them
 * once. The tests then query stars and progress, select levels and packs, carry progress to a
 * player profile and back through its XML, and unload. Unknown names give the shared empty pack or
 * empty level.
 */
#include "engine/kit/KCPacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/KCResourceManager.h"
#include "engine/kit/KCPlayer.h"
#include "engine/base/KCMessageBox.h"
#include "engine/kit/KCSafeFile.h"
#include "support/ResourceSandbox.h"
#include "support/TempDir.h"

namespace {

// A level grid of n level cards, each with a "property" entry the level's
// own defaults replace ("name") and one they keep ("gui_star").
std::string levelGrid(int n)
{
    // Two columns by one row make two cards a page, so three cards make two pages.
    std::string xml = R"(<pages cols="2" rows="1" turn_type="SLIDE_HORIZONTAL">)";
    for (int i = 0; i < n; ++i)
        xml += R"(<level size="80 80"><property><param key="name" value="bogus"/>)"
               R"(<param key="gui_star" value="5"/></property></level>)";
    return xml + "</pages>";
}

class KCPacksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // pack_01 has as many files as cards; its pass condition of 6 stars and its price of 30
        // become the pack's defaults.
        writePack("pack_01", {"level1.xml", "level2.xml", "level3.xml"}, 3,
                  R"(<param key="condition_to_pass" value="6"/><param key="price" value="30"/>)");
        // The tutorial steps are written out of order so the test can see them come back sorted.
        sandbox.write("pack_01/tutorial/level2/step2.xml", "<step/>");
        sandbox.write("pack_01/tutorial/level2/step1.xml", "<step/>");
        // A tutorial folder holding only a hidden file, which yields no tutorial.
        sandbox.write("pack_01/tutorial/level3/.hidden", "");
        // Fewer level files than grid cards: the last card stays unpaired.
        writePack("pack_02", {"b.lvl", "a.lvl"}, 3, "");
        // Both tutorial folders become tutorial packs, numbered in listing order.
        writePack("tutorial_basics", {"t1.xml", "t2.xml"}, 2, "");
        writePack("tutorialpack", {"only.xml"}, 1, "");
        // Neither folder becomes a pack: music lacks the prefix and Pack_upper differs only in
        // case, so each kind keeps two packs.
        sandbox.write("music/theme.ogg", "x");
        sandbox.write("Pack_upper/main/pack.xml", "<pack/>");
        // Every test starts from these packs, loaded once by the description name pack.xml.
        ASSERT_TRUE(packs.load(nullptr, "pack.xml"));
    }

    void writePack(const std::string& folder, const std::vector<std::string>& files, int cards,
                   const std::string& properties)
    {
        for (const std::string& file : files)
            sandbox.write(folder + "/" + file, "level");
        // The 200 by 100 size becomes the pack's width and height, and the property block becomes
        // its defaults.
        sandbox.write(folder + "/main/pack.xml",
                      R"(<pack size="200 100"><property>)" + properties + "</property></pack>");
        sandbox.write(folder + "/main/pages.xml", levelGrid(cards));
        sandbox.write(folder + "/image/cover.png", "png");
    }

    // `at()` throws on a missing kind or index instead of creating a group the way `groups[]`
    // would.
    KCPack& pack(int kind, size_t i) { return packs.groups.at(kind).at(i); }
    static std::string text(const KCPagesItem& item, const char* key)
    {
        return item.properties.getString(key);
    }
    // Gives the i-th level the i-th star count; levels past the end of the vector keep theirs.
    void setStars(KCPack& p, std::vector<uint32_t> stars)
    {
        for (size_t i = 0; i < stars.size(); ++i)
            p.level(i)->properties.setUInt("stars", stars[i]);
    }

    kevtest::ResourceSandbox sandbox;
    KCPacks packs;
};

} // namespace

TEST_F(KCPacksTest, FoldersBecomePacksByPrefixInListingOrder)
{
    struct Case {
        int kind;
        size_t index;
        const char* name;
        uint32_t number;
    } const cases[] = {
        {0, 0, "pack_01", 1},
        {0, 1, "pack_02", 2},
        {1, 0, "tutorial_basics", 1},
        {1, 1, "tutorialpack", 2},  // "tutorial" is tested before "pack"
    };
    // Only four folders qualify, two of each kind.
    ASSERT_EQ(packs.groups.size(), 2u);
    EXPECT_EQ(packs.groups[0].size(), 2u);
    EXPECT_EQ(packs.groups[1].size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KCPack& p = pack(c.kind, c.index);
        EXPECT_EQ(text(p, "name"), c.name);
        EXPECT_EQ(p.kind, c.kind);
        // Numbers count from 1 in listing order within each kind.
        EXPECT_EQ(p.properties.getUInt("number"), c.number);
        EXPECT_EQ(p.width, 200);
        EXPECT_EQ(p.height, 100);
        // Loading mounts each pack's main and image folders as repositories.
        EXPECT_NE(sandbox.manager().findRepository(std::string(c.name) + "/main"), nullptr);
        EXPECT_NE(sandbox.manager().findRepository(std::string(c.name) + "/image"), nullptr);
    }
    // The card's properties over the pack's defaults, kept as its defaults.
    const KCPack& first = pack(0, 0);
    EXPECT_EQ(first.properties.getInt("condition_to_pass"), 6);
    EXPECT_EQ(first.properties.getUInt("price"), 30u);
    // The default of true is passed so that a false result shows the property is present and
    // false, not absent.
    EXPECT_FALSE(first.properties.getBool("is_open", true));
    EXPECT_FALSE(first.properties.getBool("is_lock", true));
    EXPECT_EQ(first.defaultProperties.getUInt("price"), 30u);
    // pack_02 gave no price, so its price reads 0.
    EXPECT_EQ(pack(0, 1).properties.getUInt("price"), 0u);

    // A second load changes nothing.
    EXPECT_FALSE(packs.load(nullptr, "pack.xml"));
    // The refused second load returned false and left both main packs in place.
    EXPECT_EQ(packs.groups[0].size(), 2u);
}

TEST_F(KCPacksTest, LevelFilesPairWithGridCardsByPosition)
{
    struct Case {
        int kind;
        size_t pack, level;
        const char* name;
        const char* path;
        int32_t number;
        bool open;
    } const cases[] = {
        {0, 0, 0, "pack_01.level1", "pack_01 level1.xml", 1, false},
        {0, 0, 2, "pack_01.level3", "pack_01 level3.xml", 3, false},
        {0, 1, 0, "pack_02.a", "pack_02 a.lvl", 1, false},  // byte order: a before b
        {0, 1, 1, "pack_02.b", "pack_02 b.lvl", 2, false},
        {0, 1, 2, "empty", "", 0, false},                    // no file left for it
        {1, 0, 1, "tutorial_basics.t2", "tutorial_basics t2.xml", 2, true},
    };
    // A level's name is the pack folder and file stem joined by a dot, its path the folder and
    // file name joined by a blank, and its number its 1-based position. An unpaired card is named
    // "empty", with no path and number 0. Main levels start closed and tutorial levels open, every
    // time starts at 9999, and the card's gui_star of 5 is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KCLevel& level = *pack(c.kind, c.pack).level(c.level);
        EXPECT_EQ(text(level, "name"), c.name);
        EXPECT_EQ(text(level, "path"), c.path);
        EXPECT_EQ(level.properties.getInt("number"), c.number);
        EXPECT_EQ(level.properties.getBool("is_open"), c.open);
        EXPECT_FLOAT_EQ(level.properties.getFloat("time"), 9999.0f);
        EXPECT_EQ(level.properties.getInt("gui_star"), 5);
        EXPECT_EQ(level.index, static_cast<int32_t>(c.level));
    }
    // The level grid is a paged list of its own: 2 cards a page.
    EXPECT_EQ(pack(0, 0).levelGrid.pageCount, 2);
    EXPECT_FLOAT_EQ(pack(0, 0).level(1)->transform.position[0], 40.0f);

    const KCLevel& withTutorial = *pack(0, 0).level(1);
    // The tutorial folder named after the level file's stem is attached; its files come sorted,
    // each named as folder and file joined by a blank.
    EXPECT_EQ(withTutorial.tutorialFolder, "pack_01/tutorial/level2");
    EXPECT_EQ(withTutorial.tutorialFiles,
              (std::vector<std::string>{"pack_01/tutorial/level2 step1.xml",
                                        "pack_01/tutorial/level2 step2.xml"}));
    // The tutorial folder is also mounted as a repository of its own.
    EXPECT_NE(sandbox.manager().findRepository("pack_01/tutorial/level2"), nullptr);
    // Only hidden files: no tutorial.
    EXPECT_TRUE(pack(0, 0).level(2)->tutorialFolder.empty());
    EXPECT_TRUE(pack(0, 0).level(2)->tutorialFiles.empty());
}

TEST_F(KCPacksTest, PackQueries)
{
    KCPack& p = pack(0, 0);
    // With stars 3, 0 and 2, two of three levels have any, so progress is 2/3, the stars sum to 5
    // and one level has three.
    setStars(p, {3, 0, 2});
    setStars(pack(0, 1), {3, 3});
    setStars(pack(1, 0), {3, 3});  // tutorial stars count nowhere
    EXPECT_FLOAT_EQ(p.progress(), 2.0f / 3.0f);
    EXPECT_EQ(p.getStars(), 5);
    EXPECT_EQ(p.countThreeStarLevels(), 1);
    // Totals cover main packs only: 5 + 3 + 3 gives 11 stars, and 1 + 2 gives 3 three-star levels.
    EXPECT_EQ(packs.totalStars(), 11);
    EXPECT_EQ(packs.countThreeStarLevels(), 3);

    EXPECT_EQ(p.findLevel("pack_01.level2"), p.level(1));
    // A level is found only by its full name with the pack prefix; anything else gives the shared
    // empty level.
    EXPECT_EQ(p.findLevel("level2"), &emptyLevel());
    EXPECT_EQ(p.firstLevel(), p.level(0));
    p.currentLevel = p.level(0);
    EXPECT_EQ(p.nextLevel(), p.level(1));
    // `nextLevel` follows `currentLevel`; past the last level it yields the empty level rather
    // than null.
    p.currentLevel = p.level(2);
    EXPECT_EQ(p.nextLevel(), &emptyLevel());  // the last has no next

    struct Key {
        const char* key;
        const char* value;  // null: no such property
    } const keys[] = {
        {"price", "30"},
        {"pack_01.level3.stars", "2"},
        {"pack_01.level2.path", "pack_01 level2.xml"},
        {"pack_01.nolevel.stars", "0"},  // the empty level's
        {"pack_01.level2.nokey", nullptr},
        {"nokey", nullptr},
    };
    // `getProperty` reads a pack property by its bare key, or a level property by level name, a
    // dot and the key. An unknown level falls back to the empty level, whose stars read 0, while
    // an unknown key gives null.
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        const KCProperty* property = p.getProperty(k.key);
        if (!k.value) {
            EXPECT_EQ(property, nullptr);
            continue;
        }
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getString(), k.value);
    }

    // A pack of ten levels of which four have stars; a pack without levels.
    KCPack ten;
    // Progress counts the levels with at least one star: four of ten gives 0.4, and a pack with no
    // levels gives 0.
    for (int i = 0; i < 10; ++i) {
        ten.levelGrid.appendItem(new KCLevel());
        ten.level(static_cast<size_t>(i))->properties.setUInt("stars", i < 4 ? 1u : 0u);
    }
    EXPECT_FLOAT_EQ(ten.progress(), 0.4f);
    EXPECT_FLOAT_EQ(KCPack().progress(), 0.0f);
    EXPECT_EQ(KCPack().firstLevel(), &emptyLevel());
}

TEST_F(KCPacksTest, TryOpenNeedsTheConditionsStars)
{
    struct Case {
        int32_t stars;
        int32_t condition;
        bool opens;
    } const cases[] = {
        {5, 6, false}, {6, 6, true}, {7, 6, true}, {0, 0, true},
    };
    // Opening needs at least condition_to_pass stars: 5 of 6 stays shut, 6 or 7 of 6 opens, and a
    // condition of 0 opens with 0 stars. Opening marks the pack and its first level open, never
    // the second, and a repeated call gives the same answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " of " + std::to_string(c.condition));
        KCPack& p = pack(0, 1);
        // Each case starts with `reset` and a closed first level, so an earlier case cannot leave
        // the pack open.
        p.reset();
        p.level(0)->properties.setBool("is_open", false);
        p.properties.setInt("condition_to_pass", c.condition);
        EXPECT_EQ(p.tryOpen(c.stars), c.opens);
        EXPECT_EQ(p.properties.getBool("is_open"), c.opens);
        EXPECT_EQ(p.level(0)->properties.getBool("is_open"), c.opens);
        EXPECT_FALSE(p.level(1)->properties.getBool("is_open"));
        EXPECT_EQ(p.tryOpen(c.stars), c.opens);  // again: the same
    }
}

TEST_F(KCPacksTest, SelectingALevelMakesItsPackCurrent)
{
    struct Case {
        const char* level;
        KCPack* pack;
        KCLevel* current;
        bool hasNext;
        KCPack* next;
    } const cases[] = {
        {"pack_01.level2", &pack(0, 0), pack(0, 0).level(1), true, &pack(0, 1)},
        {"pack_02.a", &pack(0, 1), pack(0, 1).level(0), false, &emptyPack()},
        {"tutorial_basics.t1", &pack(1, 0), pack(1, 0).level(0), true, &pack(1, 1)},
        {"pack_01.level9", &pack(0, 0), &emptyLevel(), true, &pack(0, 1)},
        {"pack_01", &pack(0, 0), &emptyLevel(), true, &pack(0, 1)},
        // No pack of that name: the empty pack, never a null one.
        {"nopack.level1", &emptyPack(), &emptyLevel(), false, &emptyPack()},
    };
    // The part before the dot picks the current pack, falling back to the empty pack; the part
    // after it picks the current level, falling back to the empty level. The next pack is the
    // following one of the same kind; pack_02, the last main pack, has none and yields the empty
    // pack.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        packs.selectLevel(c.level);
        EXPECT_EQ(packs.currentPack, c.pack);
        EXPECT_EQ(packs.currentPack->currentLevel, c.current);
        EXPECT_EQ(packs.hasNextPack(), c.hasNext);
        EXPECT_EQ(packs.nextPack(), c.next);
    }

    // `findByName` looks only in the given kind's group, so tutorialpack is not found as a main
    // pack.
    EXPECT_EQ(packs.findByName("tutorialpack", 0), nullptr);
    EXPECT_EQ(packs.findByName("tutorialpack", 1), &pack(1, 1));
    // `findByName` leaves an unknown kind alone, while `findByNameInGroup` creates an empty group
    // for it.
    EXPECT_EQ(packs.findByName("pack_01", 7), nullptr);
    EXPECT_EQ(packs.groups.count(7), 0u);  // no group made
    EXPECT_EQ(packs.findByNameInGroup("pack_01", 7), nullptr);
    EXPECT_EQ(packs.groups.count(7), 1u);
    // `findGroup` returns the stored group itself, at the same address as in the map.
    EXPECT_EQ(&packs.findGroup(1), &packs.groups[1]);
}

TEST_F(KCPacksTest, ProgressGoesToAProfileAndBack)
{
    // A new player: main levels closed, tutorial levels open.
    KCPlayer fresh;
    // A player with no saved progress gets closed main levels and packs and open tutorial ones.
    packs.loadProgress(&fresh);
    EXPECT_FALSE(pack(0, 0).level(0)->properties.getBool("is_open"));
    EXPECT_FALSE(pack(0, 0).properties.getBool("is_open"));
    EXPECT_TRUE(pack(1, 0).level(1)->properties.getBool("is_open"));
    EXPECT_TRUE(pack(1, 0).properties.getBool("is_open"));

    KCPack& p = pack(0, 0);
    KCPropertyMap& level1 = p.level(0)->properties;
    level1.setBool("is_open", true);
    level1.setUInt("stars", 3);
    level1.setUInt("score", 1200);
    level1.setFloat("time", 41.5f);
    level1.setUInt("play_count", 7);
    p.level(1)->properties.setBool("is_open", true);
    pack(0, 1).properties.setBool("is_lock", true);

    // A level's saved entry holds is_open, stars, score and time without play_count, while
    // pack_02's entry holds only its is_lock as "1"; saving to a null player is accepted.
    KCPlayer player;
    packs.saveProgress(&player);
    packs.saveProgress(nullptr);
    ASSERT_EQ(player.levelProgress.count("pack_01.level1"), 1u);
    const KCPropertyMap& saved = player.levelProgress["pack_01.level1"];
    EXPECT_EQ(saved.entries().size(), 4u);  // no "play_count"
    EXPECT_EQ(saved.getUInt("stars"), 3u);
    EXPECT_EQ(player.packProgress["pack_02"].getString("is_lock"), "1");
    EXPECT_EQ(player.packProgress["pack_02"].entries().size(), 1u);

    // Through the profile file and back into a fresh profile.
    pugi::xml_document doc;
    // `saveXml` and `loadXml` carry the progress through an XML element.
    player.saveXml(doc.append_child("player"));
    KCPlayer reread;
    reread.loadXml(doc.child("player"));

    // Another player's state, then this player's again.
    packs.loadProgress(&fresh);
    EXPECT_EQ(level1.getUInt("stars"), 0u);
    EXPECT_FLOAT_EQ(level1.getFloat("time"), 9999.0f);  // no best time of another player
    // The altered price shows that loading returns pack properties to the pack's defaults.
    p.properties.setUInt("price", 1);

    packs.loadProgress(&reread);
    EXPECT_TRUE(level1.getBool("is_open"));
    EXPECT_EQ(level1.getUInt("stars"), 3u);
    EXPECT_EQ(level1.getUInt("score"), 1200u);
    EXPECT_FLOAT_EQ(level1.getFloat("time"), 41.5f);
    // play_count is not read from progress, so the value set on the level earlier is untouched.
    EXPECT_EQ(level1.getUInt("play_count"), 7u);  // not part of the progress
    EXPECT_TRUE(p.level(1)->properties.getBool("is_open"));
    EXPECT_FALSE(p.level(2)->properties.getBool("is_open"));
    EXPECT_TRUE(p.properties.getBool("is_open"));
    EXPECT_EQ(p.properties.getUInt("price"), 30u);  // back to the pack's defaults
    EXPECT_TRUE(pack(0, 1).properties.getBool("is_lock"));
    EXPECT_FALSE(pack(0, 1).properties.getBool("is_open"));
    EXPECT_TRUE(pack(1, 1).properties.getBool("is_open"));
}

// A level that moved (another position, another pack) or was renamed in a
// later version of the game lists its earlier names in its grid card; the
// progress a player saved under one of them is its progress.
TEST(KCPacksFormerNames, ProgressSavedUnderAnEarlierNameStaysWithTheLevel)
{
    // In byte order the three files pair with the three cards as house, cup and tree.
    kevtest::ResourceSandbox sandbox;
    sandbox.write("pack01/02_house.xml", "level");
    sandbox.write("pack01/05_cup.xml", "level");
    sandbox.write("pack01/07_tree.xml", "level");
    sandbox.write("pack01/main/pack.xml", R"(<pack size="200 100"><property/></pack>)");
    // A "was" value lists earlier full names separated by blanks; the cup card lists two.
    sandbox.write("pack01/main/pages.xml",
                  R"(<pages cols="3" rows="1" turn_type="SLIDE_HORIZONTAL">)"
                  R"(<level size="80 80"><property><param key="was" value="pack01.04_house"/></property></level>)"
                  R"(<level size="80 80"><property><param key="was" value="pack03.01_mug pack01.06_cup"/></property></level>)"
                  R"(<level size="80 80"/></pages>)");
    KCPacks packs;
    ASSERT_TRUE(packs.load(nullptr, "pack.xml"));
    KCPack& pack = packs.groups.at(0).at(0);

    auto entry = [](bool open, int stars) {
        KCPropertyMap m;
        m.setBool("is_open", open);
        m.setUInt("stars", uint32_t(stars));
        return m;
    };
    KCPlayer player;
    player.levelProgress["pack01.04_house"] = entry(true, 3);  // house, before it moved
    player.levelProgress["pack01.06_cup"] = entry(true, 2);    // cup's second earlier name
    player.levelProgress["pack01.05_cup"] = entry(true, 1);    // and its own name, which wins
    player.levelProgress["pack01.07_tree"] = entry(true, 2);
    // The house takes the entry under its earlier name. The cup has entries under an earlier name
    // and under its own, and its own (1 star) is used. The tree takes its own, so the total is 3 +
    // 1 + 2 = 6.
    packs.loadProgress(&player);
    struct Case {
        size_t level;
        bool open;
        uint32_t stars;
    } const cases[] = {{0, true, 3}, {1, true, 1}, {2, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(pack.level(c.level)->properties.getBool("is_open"), c.open);
        EXPECT_EQ(pack.level(c.level)->properties.getUInt("stars"), c.stars);
    }
    EXPECT_EQ(packs.totalStars(), 6);

    // Saved back under the names the levels have now.
    KCPlayer again;
    // Only the current name is written, so the house's earlier name gets no entry.
    packs.saveProgress(&again);
    EXPECT_EQ(again.levelProgress.count("pack01.02_house"), 1u);
    EXPECT_EQ(again.levelProgress["pack01.02_house"].getUInt("stars"), 3u);
    EXPECT_EQ(again.levelProgress.count("pack01.04_house"), 0u);

    // Without an entry under any of its names a level starts afresh.
    KCPlayer stranger;
    stranger.levelProgress["pack02.04_house"] = entry(true, 3);
    // pack02.04_house differs from the listed pack01.04_house in its pack part, so it matches
    // nothing and the total drops to 0.
    packs.loadProgress(&stranger);
    EXPECT_FALSE(pack.level(0)->properties.getBool("is_open"));
    EXPECT_EQ(packs.totalStars(), 0);
}

// Saved progress read back into the levels is held to what a level can
// have, whatever the profile file said.
TEST_F(KCPacksTest, SavedProgressIsReadIntoItsRange)
{
    // Each case pairs raw saved text with the values read. Stars are held to 0 to 3 ("4" reads 3,
    // "-1" reads 0), and a negative score reads 0. A negative time, or one as large as 1e30, reads
    // the default 9999, and text that is no number reads 0.
    const struct {
        const char* stars;
        const char* score;
        const char* time;
        uint32_t readStars;
        uint32_t readScore;
        float readTime;
    } cases[] = {
        {"2", "150", "41.5", 2, 150, 41.5f},
        {"3", "0", "0", 3, 0, 0.0f},
        {"4", "-1", "-3", 3, 0, 9999.0f},
        {"2147483647", "-2147483648", "-1e30", 3, 0, 9999.0f},
        {"-1", "2147483647", "1e30", 0, 2147483647u, 9999.0f},
        {"x", "x", "x", 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stars) + " " + c.score + " " + c.time);
        KCPlayer player;
        KCPropertyMap saved;
        saved.setString("is_open", "true");
        saved.setString("stars", c.stars);
        saved.setString("score", c.score);
        saved.setString("time", c.time);
        // The values are stored as raw strings, as a profile file would hold them.
        player.setLevelProperties("pack_01.level1", saved);
        packs.loadProgress(&player);
        const KCPropertyMap& level = pack(0, 0).level(0)->properties;
        EXPECT_EQ(level.getUInt("stars"), c.readStars);
        EXPECT_EQ(level.getUInt("score"), c.readScore);
        EXPECT_FLOAT_EQ(level.getFloat("time"), c.readTime);
        // A pack's star count is the sum of what its levels can have.
        EXPECT_LE(pack(0, 0).getStars(), 3 * int32_t(pack(0, 0).levelCount()));
    }
}

// A level or pack whose name is no valid UTF-8 (a file name of another
// encoding) keeps its progress under the name the profile file can hold, and
// so finds it again after the profile was saved and read back.
TEST_F(KCPacksTest, ProgressOfANameThatIsNoUtf8SurvivesTheProfileFile)
{
    // The folder and file names carry single 0xE9 bytes, which are not valid UTF-8 on their own.
    writePack("pack_\xE9t\xE9", {"caf\xE9.xml"}, 1, "");
    // Unloading first lets the reload list the new folder, since a second load is refused while
    // packs are loaded.
    ASSERT_TRUE(packs.unloadAll());
    ASSERT_TRUE(packs.load(nullptr, "pack.xml"));
    KCPack* own = packs.findByName("pack_\xE9t\xE9", KCPack::KIND_MAIN);
    ASSERT_NE(own, nullptr);
    KCPropertyMap& level = own->level(0)->properties;
    ASSERT_EQ(level.getString("name"), "pack_\xE9t\xE9.caf\xE9");
    level.setBool("is_open", true);
    level.setUInt("stars", 2);
    own->properties.setBool("is_lock", true);

    KCPlayer player;
    packs.saveProgress(&player);
    // Each invalid byte is saved as the three-byte UTF-8 form of U+FFFD, giving a key the profile
    // file can hold.
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(player.levelProgress.count("pack_" + r + "t" + r + ".caf" + r), 1u);

    // Through a saved file and back.
    kevtest::TempDir dir;
    pugi::xml_document document;
    player.saveXml(document.append_child("player"));
    // A real file is written and read back, so the key's XML encoding is part of what is checked.
    ASSERT_TRUE(saveXmlSafely(document, (dir / "players.xml").string()));
    pugi::xml_document back;
    ASSERT_TRUE(back.load_file((dir / "players.xml").c_str()));
    KCPlayer reread;
    reread.loadXml(back.child("player"));

    KCPlayer fresh;
    // The fresh player clears the stars first, so reading 2 afterwards shows the reread profile
    // matched the level despite its raw name.
    packs.loadProgress(&fresh);
    EXPECT_EQ(level.getUInt("stars"), 0u);
    packs.loadProgress(&reread);
    EXPECT_EQ(level.getUInt("stars"), 2u);
    EXPECT_TRUE(level.getBool("is_open"));
    EXPECT_TRUE(own->properties.getBool("is_lock"));
}

TEST_F(KCPacksTest, UnloadingUnmountsEveryPack)
{
    // `unloadAll` drops every group and the current pack and marks the packs unloaded; after
    // `releaseUnused`, none of the mounted repositories remain, tutorial ones included.
    EXPECT_TRUE(packs.unloadAll());
    EXPECT_TRUE(packs.groups.empty());
    EXPECT_FALSE(packs.loaded);
    EXPECT_EQ(packs.currentPack, nullptr);
    sandbox.manager().releaseUnused();
    for (const char* name : {"pack_01", "pack_01/main", "pack_01/image", "pack_01/tutorial/level2",
                             "tutorialpack/main"})
        EXPECT_EQ(sandbox.manager().findRepository(name), nullptr) << name;
    // A second unload has nothing to do and returns false, while a later load works again.
    EXPECT_FALSE(packs.unloadAll());
    EXPECT_TRUE(packs.load(nullptr, "pack.xml"));  // and loads again
    EXPECT_EQ(packs.groups[0].size(), 2u);
}

TEST(KCPackLoad, MissingLevelGridIsTheFatalLoadError)
{
    kevtest::ResourceSandbox sandbox;
    // The pack has a description and a level file but no pages.xml.
    sandbox.write("pack_09/main/pack.xml", "<pack/>");
    sandbox.write("pack_09/level.xml", "level");
    // `EXPECT_EXIT` runs the block in a child process, so the sink set inside it reaches no other
    // test. The sink prints the box's caption to stderr for the pattern to match. The caption
    // names the repository and the missing file joined by a blank, and the process ends with code
    // 255.
    EXPECT_EXIT(
        {
            setMessageBoxSink([](const std::string& caption, const std::string&) {
                std::fprintf(stderr, "[%s]\n", caption.c_str());
            });
            KCPacks packs;
            packs.load(nullptr, "pack.xml");
        },
        ::testing::ExitedWithCode(255), "\\[pack_09/main pages.xml\\]");
}
