#include "engine/kit/KCPlayer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>

namespace {

KCPlayer fullPlayer()
{
    KCPlayer p;
    p.name = L"Анна№1";
    p.soundVolume = 0.355f;
    p.musicVolume = 0.0f;
    p.passedTutorial = true;
    p.gameCursor = false;
    p.items = {{"life", 5}, {"hint", -2}, {"error", 3}};
    KCPropertyMap level;
    level.setInt("stars", 3);
    level.setString("time", "12.5");
    p.setLevelProperties("pack1_level2", level);
    KCPropertyMap pack;
    pack.setBool("is_open", true);
    p.setPackProperties("pack1", pack);
    return p;
}

void expectSameProgress(const KCPlayer::Progress& a, const KCPlayer::Progress& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, map] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        const auto& other = b.at(name).entries();
        ASSERT_EQ(map.entries().size(), other.size());
        for (const auto& [key, value] : map.entries())
            EXPECT_EQ(value.getString(), other.at(key).getString()) << name << "." << key;
    }
}

TEST(KCPlayer, NewProfileDefaults)
{
    const KCPlayer p;
    EXPECT_TRUE(p.name.empty());
    EXPECT_EQ(p.soundVolume, 0.5f);
    EXPECT_EQ(p.musicVolume, 0.5f);
    EXPECT_FALSE(p.passedTutorial);
    EXPECT_TRUE(p.gameCursor);
    EXPECT_EQ(p.getItemCount("life"), 0);
}

TEST(KCPlayer, StoredVolumesOfEitherScaleLoadAsGains)
{
    // Files of the old scale (0 to 100) and of the gains (0 to 1) both load
    // as the player meant them; what is out of range or no number is held
    // to the range.
    const std::vector<std::pair<const char*, float>> cases = {
        {"0.5", 0.5f}, {"1", 1.0f},    {"0", 0.0f},     {"50", 0.5f},  {"100", 1.0f},
        {"35.5", 0.355f}, {"250", 1.0f}, {"-3", 0.0f}, {"abc", 0.0f}, {"", 0.0f},
    };
    for (const auto& [stored, gain] : cases) {
        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child("player");
        e.append_attribute("sound_volume").set_value(stored);
        e.append_attribute("music_volume").set_value(stored);
        KCPlayer p;
        p.loadXml(e);
        EXPECT_FLOAT_EQ(p.soundVolume, gain) << stored;
        EXPECT_FLOAT_EQ(p.musicVolume, gain) << stored;
    }
    // The binary form reads the same way.
    KCPlayer old;
    old.soundVolume = 80.0f;
    old.musicVolume = 0.25f;
    std::stringstream stream;
    old.write(stream);
    KCPlayer back;
    back.read(stream);
    EXPECT_FLOAT_EQ(back.soundVolume, 0.8f);
    EXPECT_FLOAT_EQ(back.musicVolume, 0.25f);
}

TEST(KCPlayer, XmlRoundTripKeepsEveryField)
{
    const KCPlayer original = fullPlayer();
    pugi::xml_document doc;
    original.saveXml(doc.append_child("player"));

    KCPlayer back;
    back.loadXml(doc.child("player"));
    EXPECT_EQ(back.name, original.name);
    EXPECT_EQ(back.nameUtf8(), "Анна№1");
    EXPECT_EQ(back.soundVolume, 0.355f);
    EXPECT_EQ(back.musicVolume, 0.0f);
    EXPECT_TRUE(back.passedTutorial);
    EXPECT_FALSE(back.gameCursor);
    // A count below 0 is no count of anything: it reads as none.
    KCPlayer::ItemCounts expected = original.items;
    expected["hint"] = 0;
    EXPECT_EQ(back.items, expected);
    expectSameProgress(back.levelProgress, original.levelProgress);
    expectSameProgress(back.packProgress, original.packProgress);
}

TEST(KCPlayer, XmlLayout)
{
    KCPlayer p = fullPlayer();
    p.soundVolume = 0.5f;
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("player");
    p.saveXml(e);
    EXPECT_STREQ(e.attribute("sound_volume").value(), "0.5");
    EXPECT_STREQ(e.attribute("music_volume").value(), "0");
    EXPECT_STREQ(e.attribute("passed_tutorial").value(), "true");
    EXPECT_STREQ(e.attribute("game_cursor").value(), "false");
    // Children in order: items (by name), levels, packs.
    pugi::xml_node items = e.first_child();
    EXPECT_STREQ(items.name(), "playeritems");
    EXPECT_STREQ(items.next_sibling().name(), "levels");
    EXPECT_STREQ(items.next_sibling().next_sibling().name(), "packs");
    EXPECT_STREQ(items.first_child().attribute("name").value(), "error");
    EXPECT_STREQ(items.last_child().attribute("name").value(), "life");
    EXPECT_STREQ(items.child("item").next_sibling().attribute("count").value(), "-2");
    pugi::xml_node level = e.child("levels").child("level");
    EXPECT_STREQ(level.attribute("name").value(), "pack1_level2");
    EXPECT_STREQ(level.child("param").attribute("key").value(), "stars");
    EXPECT_STREQ(level.child("param").attribute("value").value(), "3");
    EXPECT_STREQ(e.child("packs").child("pack").child("param").attribute("value").value(), "1");
}

TEST(KCPlayer, EmptyProfileWritesItemsButNoProgress)
{
    pugi::xml_document doc;
    KCPlayer p;
    p.musicVolume = 12.25f;
    p.saveXml(doc.append_child("player"));
    const pugi::xml_node e = doc.child("player");
    EXPECT_TRUE(e.child("playeritems"));
    EXPECT_FALSE(e.child("playeritems").first_child());
    EXPECT_FALSE(e.child("levels"));
    EXPECT_FALSE(e.child("packs"));
    EXPECT_STREQ(e.attribute("music_volume").value(), "12.25");
}

TEST(KCPlayer, ReadingMissingAndFlagAttributes)
{
    struct Case {
        const char* xml;
        bool tutorial;
        bool cursor;
    } cases[] = {
        {R"(<player passed_tutorial="yes" game_cursor="Y"/>)", true, true},
        {R"(<player passed_tutorial="false" game_cursor="0"/>)", false, false},
        {R"(<player passed_tutorial="1" game_cursor="True"/>)", true, true},
        {R"(<player passed_tutorial="no"/>)", false, false},
        {R"(<player/>)", false, false},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        KCPlayer p;
        p.loadXml(doc.first_child());
        EXPECT_EQ(p.passedTutorial, c.tutorial) << c.xml;
        EXPECT_EQ(p.gameCursor, c.cursor) << c.xml;
        EXPECT_TRUE(p.name.empty());
        // Missing volumes read as 0, not the constructor's 50.
        EXPECT_EQ(p.soundVolume, 0.0f);
        EXPECT_EQ(p.musicVolume, 0.0f);
    }
}

TEST(KCPlayer, ReadingItemsAndProgress)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<player name="Bob" sound_volume="20.5" music_volume="x">
        <playeritems><!-- note --><item name="life" count="3"/><any name="hint" count="7"/>
            <item name="life" count="4"/><item count="9"/><item name="money"/></playeritems>
        <levels><whatever name="l1"><param key="stars" value="2"/></whatever></levels>
        <packs><pack name="p1"><param key="is_open" value="true"/></pack></packs>
    </player>)"));
    KCPlayer p;
    p.loadXml(doc.first_child());
    EXPECT_EQ(p.name, L"Bob");
    EXPECT_FLOAT_EQ(p.soundVolume, 0.205f);  // stored on the scale of 0 to 100
    EXPECT_EQ(p.musicVolume, 0.0f);
    // A later duplicate replaces the earlier one; any element after the first
    // "item" counts; missing name and count read as empty and 0.
    const KCPlayer::ItemCounts expected{{"life", 4}, {"hint", 7}, {"", 9}, {"money", 0}};
    EXPECT_EQ(p.items, expected);
    EXPECT_EQ(p.levelProgress.at("l1").getInt("stars"), 2);
    EXPECT_TRUE(p.packProgress.at("p1").getBool("is_open"));
}

// Item counts are what the game adds hearts and hints by: whatever a file
// holds, a count read lies within 0 ... kMostOfAnItem.
TEST(KCPlayer, ItemCountsAreReadIntoTheirRange)
{
    const struct {
        const char* count;
        int32_t read;
    } cases[] = {
        {"7", 7},
        {"0", 0},
        {"999", 999},
        {"1000", KCPlayer::kMostOfAnItem},
        {"2147483647", KCPlayer::kMostOfAnItem},
        {"99999999999999999999", KCPlayer::kMostOfAnItem},
        {"-1", 0},
        {"-2147483648", 0},
        {"-99999999999999999999", 0},
        {"12abc", 12},
        {"abc", 0},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        pugi::xml_node item = doc.append_child("player").append_child("playeritems").append_child("item");
        item.append_attribute("name").set_value("life");
        item.append_attribute("count").set_value(c.count);
        KCPlayer p;
        p.loadXml(doc.first_child());
        EXPECT_EQ(p.getItemCount("life"), c.read) << c.count;
    }
    // The binary record the same way.
    for (const int32_t stored : {INT32_MIN, -5, 1000, INT32_MAX}) {
        KCPlayer saved;
        saved.items["life"] = stored;
        std::stringstream stream;
        saved.write(stream);
        KCPlayer back;
        back.read(stream);
        EXPECT_EQ(back.getItemCount("life"), std::clamp(stored, 0, KCPlayer::kMostOfAnItem)) << stored;
    }
}

// Item and progress names are read as the file can hold them, so that what
// is read is what the next save writes: two names that the file holds alike
// are one name. The profile's own name is held to what the name box takes.
TEST(KCPlayer, NamesAreReadAsTheFileCanHoldThem)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("player");
    e.append_attribute("name").set_value("Ann\x01");
    pugi::xml_node item = e.append_child("playeritems").append_child("item");
    item.append_attribute("name").set_value("life\xFF");
    item.append_attribute("count").set_value("2");
    e.append_child("levels").append_child("level").append_attribute("name").set_value("pack01.caf\xE9");
    KCPlayer p;
    p.loadXml(e);
    EXPECT_EQ(p.name, L"Ann");
    EXPECT_EQ(p.getItemCount("life\xEF\xBF\xBD"), 2);
    EXPECT_EQ(p.levelProgress.count("pack01.caf\xEF\xBF\xBD"), 1u);

    KCPlayer raw;
    raw.name = L"Bob\x1B";
    raw.items["x\xC0"] = 1;
    std::stringstream stream;
    raw.write(stream);
    KCPlayer back;
    back.read(stream);
    EXPECT_EQ(back.name, L"Bob");
    EXPECT_EQ(back.getItemCount("x\xEF\xBF\xBD"), 1);
}

// A name read keeps only what the name box would have taken: characters
// every font of the game draws and the box does not refuse, twenty at most.
// Anything else (another script, an emoji, a tab, the box's refused signs,
// bytes that are no text) was drawn as "????" in the list and as nothing in
// the greeting and the question before a deletion. A name that shows
// nothing (no-break spaces only) is held as none, as the box takes none such.
TEST(KCPlayer, ANameReadIsHeldToWhatTheNameBoxTakes)
{
    const struct {
        const char* what;
        std::string stored;
        std::wstring held;
    } cases[] = {
        {"letters the fonts draw", "Zoë Łukasz-Юля", L"ZoëŁukaszЮля"},
        {"Hebrew", "\xD7\xA9\xD7\xA8\xD7\x94", L""},
        {"Arabic among Latin", "Sara \xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA9", L"Sara"},
        {"an emoji", "Ann\xF0\x9F\x98\x80", L"Ann"},
        {"a tab and a line feed", "Ann\tLee\n", L"AnnLee"},
        {"the box's refused signs", "a.b_c?d&e<f>g:h", L"abcdefgh"},
        {"signs the box takes", "O'Neil\"№★", L"O'Neil\"№★"},
        {"bytes that are no text", std::string("\xFF\xFE") + "Bo\xC0" + "b", L"Bob"},
        {"twenty taken after what is left out", "\xD7\xA9" + std::string(25, 'x'), std::wstring(20, L'x')},
        {"nothing", "", L""},
        // Drawn as nothing by every font: the greeting, the list and the
        // question before a deletion named nobody.
        {"no-break spaces only", "\xC2\xA0\xC2\xA0\xC2\xA0", L""},
        {"no-break spaces among what is left out", " \t\xC2\xA0\xD7\xA9\xC2\xA0.", L""},
        {"no-break spaces beside letters", "\xC2\xA0" "Ann\xC2\xA0", L"\u00A0Ann\u00A0"},
        // Every font draws a soft hyphen as a hyphen: it is seen.
        {"soft hyphens", "\xC2\xAD\xC2\xAD", L"\u00AD\u00AD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KCPlayer::nameFromStored(c.stored), c.held);
        for (const wchar_t k : c.held)
            EXPECT_TRUE(KCPlayer::isNameCharacter(char32_t(k)));
    }
}

TEST(KCPlayer, ProgressSettersReplaceByName)
{
    KCPlayer p;
    KCPropertyMap a, b;
    a.setInt("stars", 1);
    b.setInt("stars", 3);
    p.setLevelProperties("l", a);
    p.setLevelProperties("l", b);
    p.setPackProperties("P", a);
    EXPECT_EQ(p.levelProgress.size(), 1u);
    EXPECT_EQ(p.levelProgress.at("l").getInt("stars"), 3);
    EXPECT_EQ(p.packProgress.at("P").getInt("stars"), 1);
    b.setInt("stars", 0);  // a stored copy, not a reference
    EXPECT_EQ(p.levelProgress.at("l").getInt("stars"), 3);
}

TEST(KCPlayer, BinaryRoundTripAndLayout)
{
    KCPlayer original = fullPlayer();
    original.name = L"Zoë";
    original.soundVolume = 0.5f;
    original.items = {{"b", 2}, {"a", -1}};
    std::stringstream stream;
    original.write(stream);
    const std::string bytes = stream.str();
    const std::string expected = std::string("\x04\0\0\0Zo\xC3\xAB", 8) +
                                 std::string("\0\0\0\x3F", 4) +  // 0.5f
                                 std::string("\0\0\0\0", 4) + std::string("\x01\x00", 2) +
                                 std::string("\x02\0\0\0", 4) + std::string("\x01\0\0\0a", 5) +
                                 std::string("\xFF\xFF\xFF\xFF", 4) +
                                 std::string("\x01\0\0\0b", 5) + std::string("\x02\0\0\0", 4);
    EXPECT_EQ(bytes, expected);

    KCPlayer back;
    back.read(stream);
    EXPECT_EQ(back.name, original.name);
    EXPECT_EQ(back.soundVolume, 0.5f);
    EXPECT_EQ(back.musicVolume, 0.0f);
    EXPECT_TRUE(back.passedTutorial);
    EXPECT_FALSE(back.gameCursor);
    EXPECT_EQ(back.items, (KCPlayer::ItemCounts{{"a", 0}, {"b", 2}}));  // no count below 0
    EXPECT_TRUE(back.levelProgress.empty());  // not part of the binary form
}

TEST(KCPlayer, BinaryReadOfDamagedRecordStopsSafely)
{
    // A name length of 4 GiB with only a few bytes behind it.
    std::stringstream stream(std::string("\xFF\xFF\xFF\xFF" "abc", 7));
    KCPlayer p;
    p.name = L"kept";
    p.read(stream);
    EXPECT_EQ(p.name, L"kept");
    EXPECT_EQ(p.soundVolume, 0.5f);
    EXPECT_TRUE(stream.fail());
}

TEST(KCPlayer, CopyCopiesEveryField)
{
    const KCPlayer original = fullPlayer();
    KCPlayer copy(original);
    EXPECT_EQ(copy.name, original.name);
    EXPECT_EQ(copy.items, original.items);
    EXPECT_TRUE(copy.passedTutorial);
    expectSameProgress(copy.levelProgress, original.levelProgress);
    expectSameProgress(copy.packProgress, original.packProgress);
}

} // namespace
