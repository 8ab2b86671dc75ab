/*
 * Tests for the player's game parts: hearts, statistics and the bought flag. They check how those
 * parts are written and read as XML and as a binary record, and how damaged, edited or lenient
 * input is brought into range as it is read. Most tests start from fullPlayer() or a fresh
 * gcPlayer and compare with expectSameGameFields. FakeWallClock pins "now" at T, so refill times
 * made during a read can be checked exactly.
 */
#include "game/core/gcPlayer.h"

#include "FakeWallClock.h"
#include "PlayerFixtures.h"
#include "engine/kit/KCPlayerManager.h"
#include "support/TempDir.h"
#include "engine/base/KCThreads.h"
#include "engine/base/WideText.h"
#include "engine/base/KCMessageBox.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>

namespace {

using namespace playerfix;

// A new player starts from the initial statistics, with the best time at 9999. It has no hearts,
// nothing refilling and nothing queued.
TEST(gcPlayer, NewPlayer)
{
    const gcPlayer p;
    EXPECT_EQ(p.statistics.getFloat("level_time_min"), 9999.0f);
    EXPECT_EQ(p.health.count, 0);
    EXPECT_FALSE(p.health.increment);
    EXPECT_EQ(p.health.countdown, 0.0);
    EXPECT_TRUE(p.health.refillQueue.empty());
    // The hearts must point back at the player that holds them.
    EXPECT_EQ(p.health.owner, &p);
    EXPECT_FALSE(p.inappBought);
}

// A save and reload through XML must leave every game field equal. The money maximum and the best
// time survive as their own entries.
TEST(gcPlayer, XmlRoundTripKeepsEveryField)
{
    const gcPlayer original = fullPlayer();
    pugi::xml_document doc;
    original.saveXml(doc.append_child("player"));

    gcPlayer back;
    back.loadXml(doc.child("player"));
    expectSameGameFields(back, original);
    EXPECT_EQ(back.levelProgress.at("l1").getInt("stars"), 2);
    EXPECT_EQ(back.packProgress.at("p1").getInt("stars"), 2);
    EXPECT_EQ(back.statistics.getInt("money"), 200);
    EXPECT_EQ(back.statistics.getInt("money_max"), 250);
    EXPECT_EQ(back.statistics.getFloat("level_time_min"), 42.5f);
    EXPECT_EQ(back.statistics.entries().size(), original.statistics.entries().size());
    // After reading, owner refers to the reading object, not to the one the data came from.
    EXPECT_EQ(back.health.owner, &back);
}

// The fixed XML layout: inapp_bought is the last attribute, and the children come in this order.
TEST(gcPlayer, XmlLayoutOfTheGameParts)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("player");
    fullPlayer().saveXml(e);
    EXPECT_STREQ(e.attribute("inapp_bought").value(), "true");
    EXPECT_STREQ(e.last_attribute().name(), "inapp_bought");
    std::vector<std::string> children;
    for (pugi::xml_node c : e.children())
        children.push_back(c.name());
    EXPECT_EQ(children, (std::vector<std::string>{"playeritems", "levels", "packs", "health",
                                                  "statistic"}));
    const pugi::xml_node h = e.child("health");
    EXPECT_STREQ(h.attribute("increment").value(), "true");
    EXPECT_STREQ(h.attribute("count").value(), "3");
    EXPECT_STREQ(h.attribute("countdown").value(), "123.5");
    EXPECT_STREQ(h.attribute("time_refill_heart").value(), "600");
    // Each queued refill time is a lost_name child holding the time in its value attribute, in
    // queue order.
    EXPECT_STREQ(h.first_child().name(), "lost_name");
    EXPECT_STREQ(h.first_child().attribute("value").value(), "4102444800");
    EXPECT_STREQ(h.last_child().attribute("value").value(), "4102445400");
    const pugi::xml_node money = e.child("statistic").find_child_by_attribute("param", "key", "money");
    EXPECT_STREQ(money.attribute("value").value(), "200");
}

// Lenient reading: "Yes" and "t" count as true, "1e3" reads as 1000, and the period 599.9 is cut
// to 599. With 5 life and 2 hearts, 3 times are queued: "anything" gives 200, a lost_name without
// a value gives 0, and the text between them is skipped.
TEST(gcPlayer, ReadingTheGamePartsLeniently)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<player name="x" inapp_bought="Yes">
        <playeritems><item name="life" count="5"/></playeritems>
        <health increment="t" count="2" countdown="1e3" time_refill_heart="599.9">
            <lost_name value="100"/><anything value="200"/>text<lost_name/></health>
        <statistic><param key="money" value="17"/><param key="extra" value="3"/></statistic>
    </player>)"));
    gcPlayer p;
    p.loadXml(doc.first_child());
    EXPECT_TRUE(p.inappBought);
    EXPECT_TRUE(p.health.increment);
    EXPECT_EQ(p.health.count, 2);
    EXPECT_EQ(p.health.countdown, 1000.0);
    EXPECT_EQ(p.health.period, 599);
    EXPECT_EQ(p.health.refillQueue, (std::vector<int64_t>{100, 200, 0}));
    EXPECT_EQ(p.statistics.getInt("money"), 17);
    EXPECT_EQ(p.statistics.getInt("extra"), 3);
    EXPECT_EQ(p.statistics.getFloat("level_time_min"), 9999.0f);  // kept from init

    pugi::xml_document bare;
    // "0" reads as not bought, and a period of "nan" becomes 0.
    ASSERT_TRUE(bare.load_string(R"(<player inapp_bought="0"><health time_refill_heart="nan"/></player>)"));
    gcPlayer q;
    q.loadXml(bare.first_child());
    EXPECT_FALSE(q.inappBought);
    EXPECT_EQ(q.health.period, 0);
}

// Damaged or edited saves: every count is brought into its range as it is
// read, so that nothing the game does with it afterwards (refilling hearts,
// counting them back, paying from the money) runs away.
TEST(gcPlayer, DamagedCountsAreReadIntoTheirRange)
{
    // The clock is fixed so that cases which queue times from "now" expect exact values such as
    // {T, T + 600}.
    FakeWallClock clock(T);
    // Each case is a save with one damaged part and a check of where it lands. For example, life 3
    // with 1 heart leaves 2 missing hearts of 600 s each, so a countdown of 1e300 is held to 1800.
    // A countdown of "nan" becomes one period, 600.
    const struct Case {
        const char* what;
        const char* xml;
        std::function<void(const gcPlayer&)> check;
    } cases[] = {
        {"hearts far below 0", R"(<player><playeritems><item name="life" count="5"/></playeritems>
             <health count="-2147483648" time_refill_heart="900"/></player>)",
         [](const gcPlayer& p) {
             // Every missing heart is queued, so the hearts come back.
             EXPECT_EQ(p.health.count, 0);
             // A count of -2147483648 is read as 0, and with 5 life all 5 missing hearts get a
             // refill time.
             EXPECT_EQ(p.health.refillQueue.size(), 5u);
             EXPECT_TRUE(p.health.increment);
         }},
        {"hearts and maximum at the int limit", R"(<player><playeritems><item name="life" count="2147483647"/>
             </playeritems><health count="2147483647"/></player>)",
         [](const gcPlayer& p) {
             // Both the maximum and the count are held to kMostOfAnItem, not to the int limit.
             EXPECT_EQ(p.health.maximum(), KCPlayer::kMostOfAnItem);
             EXPECT_EQ(p.health.count, KCPlayer::kMostOfAnItem);
         }},
        {"a period below 0",
         R"(<player><health time_refill_heart="-600"/></player>)",
         [](const gcPlayer& p) { EXPECT_EQ(p.health.period, 0); }},
        {"a period past 32 bits", R"(<player><health time_refill_heart="1e300"/></player>)",
         [](const gcPlayer& p) { EXPECT_EQ(p.health.period, gcHealth::kLongestPeriod); }},
        {"more refill times than missing hearts",
         R"(<player><playeritems><item name="life" count="3"/></playeritems>
             <health increment="true" count="1" countdown="100" time_refill_heart="600">
             <lost_name value="1000"/><lost_name value="1600"/><lost_name value="2200"/>
             <lost_name value="2800"/></health></player>)",
         [](const gcPlayer& p) {
             // Life 3 and 1 heart leave 2 missing hearts, so only the first 2 of the 4 times are
             // kept. The refill stays on with its countdown.
             EXPECT_EQ(p.health.refillQueue, (std::vector<int64_t>{1000, 1600}));
             EXPECT_TRUE(p.health.increment);
             EXPECT_EQ(p.health.countdown, 100.0);
         }},
        {"refill times before 1970 and far apart",
         R"(<player><playeritems><item name="life" count="4"/></playeritems>
             <health count="1" countdown="100" time_refill_heart="600"><lost_name value="-5"/>
             <lost_name value="9223372036854775807"/><lost_name value="300"/></health></player>)",
         [](const gcPlayer& p) {
             // With 3 hearts missing, -5 becomes 0. The far time becomes 600, one period after the
             // time before it, and 300 stays as it is.
             EXPECT_EQ(p.health.refillQueue, (std::vector<int64_t>{0, 600, 300}));
         }},
        {"a full player has nothing refilling",
         R"(<player><playeritems><item name="life" count="3"/></playeritems>
             <health increment="true" count="3" countdown="50" time_refill_heart="600">
             <lost_name value="1000"/></health></player>)",
         [](const gcPlayer& p) {
             // With every heart present, the queue is dropped and the refill is off with no
             // countdown.
             EXPECT_TRUE(p.health.refillQueue.empty());
             EXPECT_FALSE(p.health.increment);
             EXPECT_EQ(p.health.countdown, 0.0);
         }},
        {"refilling with nothing queued", R"(<player><playeritems><item name="life" count="3"/></playeritems>
             <health increment="true" count="1" countdown="50" time_refill_heart="600"/></player>)",
         [](const gcPlayer& p) {
             // Two hearts are missing and nothing is queued, so two times are made from now, one
             // period apart.
             EXPECT_EQ(p.health.refillQueue, (std::vector<int64_t>{T, T + 600}));
             EXPECT_TRUE(p.health.increment);
         }},
        {"a bought heart that never filled (a file of an earlier version)",
         R"(<player><playeritems><item name="life" count="6"/></playeritems>
             <health increment="false" count="5" countdown="0" time_refill_heart="900"/></player>)",
         [](const gcPlayer& p) {
             // One heart is missing and the refill is off, so one time at now is queued and the
             // refill is turned on.
             EXPECT_EQ(p.health.refillQueue, (std::vector<int64_t>{T}));
             EXPECT_TRUE(p.health.increment);
         }},
        {"a countdown past every missing heart's period",
         R"(<player><playeritems><item name="life" count="3"/></playeritems>
             <health increment="true" count="1" countdown="1e300" time_refill_heart="600">
             <lost_name value="1700000000"/></health></player>)",
         [](const gcPlayer& p) { EXPECT_EQ(p.health.countdown, 1800.0); }},
        {"a countdown that is no number", R"(<player><playeritems><item name="life" count="3"/></playeritems>
             <health increment="true" count="1" countdown="nan" time_refill_heart="600">
             <lost_name value="1700000000"/></health></player>)",
         [](const gcPlayer& p) { EXPECT_EQ(p.health.countdown, 600.0); }},
        {"money below 0 and maxima below their counts",
         R"(<player><statistic><param key="money" value="-50"/><param key="money_max" value="-7"/>
             <param key="without_error_in_row" value="12"/><param key="without_error_in_row_max" value="3"/>
             <param key="hint_use" value="-2147483648"/><param key="fail_level_in_row" value="-1"/>
             </statistic></player>)",
         [](const gcPlayer& p) {
             // Negative money and counts become 0. Each maximum is raised to at least its count,
             // as 3 becomes 12 here.
             EXPECT_EQ(p.statistics.getInt("money"), 0);
             EXPECT_EQ(p.statistics.getInt("money_max"), 0);
             EXPECT_EQ(p.statistics.getInt("without_error_in_row"), 12);
             EXPECT_EQ(p.statistics.getInt("without_error_in_row_max"), 12);
             EXPECT_EQ(p.statistics.getInt("hint_use"), 0);
             EXPECT_EQ(p.statistics.getInt("fail_level_in_row"), 0);
         }},
        {"money at the int limit is the most money", R"(<player><statistic><param key="money" value="2147483647"/></statistic></player>)",
         [](const gcPlayer& p) {
             // An int-limit amount of money is held to kMostMoney, and its maximum with it.
             EXPECT_EQ(p.statistics.getInt("money"), gcStatistics::kMostMoney);
             EXPECT_EQ(p.statistics.getInt("money_max"), gcStatistics::kMostMoney);
         }},
        {"best times out of range",
         R"(<player><statistic><param key="level_time_min" value="-3"/></statistic></player>)",
         [](const gcPlayer& p) { EXPECT_EQ(p.statistics.getFloat("level_time_min"), 9999.0f); }},
        {"a best time past 9999", R"(<player><statistic><param key="level_time_min" value="123456"/></statistic></player>)",
         [](const gcPlayer& p) { EXPECT_EQ(p.statistics.getFloat("level_time_min"), 9999.0f); }},
        {"a best time within range", R"(<player><statistic><param key="level_time_min" value="12.5"/></statistic></player>)",
         [](const gcPlayer& p) { EXPECT_EQ(p.statistics.getFloat("level_time_min"), 12.5f); }},
    };
    // Each case is read from XML and checked. Its items and hearts are then written as a binary
    // record and read back, which must give the same hearts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        gcPlayer p;
        p.loadXml(doc.first_child());
        c.check(p);

        // The binary record reads into the same ranges.
        std::stringstream stream;
        gcPlayer raw;
        raw.items = p.items;
        raw.health = p.health;
        // Points the copied hearts at raw before the write.
        raw.health.owner = &raw;
        raw.write(stream);
        gcPlayer back;
        back.read(stream);
        EXPECT_EQ(back.health.count, p.health.count);
        EXPECT_EQ(back.health.refillQueue, p.health.refillQueue);
    }
    // A binary record stating a count below 0 and more times than it holds.
    gcPlayer damaged;
    // A binary record with count -5, period -1 and 6 times against 3 life. Reading gives count 0
    // and period 0, and keeps only the 3 times the 3 missing hearts can use.
    damaged.items["life"] = 3;
    damaged.health.count = -5;
    damaged.health.period = -1;
    damaged.health.refillQueue = {1, 2, 3, 4, 5, 6};
    std::stringstream stream;
    damaged.write(stream);
    gcPlayer back;
    back.read(stream);
    EXPECT_EQ(back.health.count, 0);
    EXPECT_EQ(back.health.period, 0);
    EXPECT_EQ(back.health.refillQueue.size(), 3u);
}

// Counts an edited save spells past the int range, as a float or below 0:
// money of "99999999999999999999" or "2147483648" was shown as 0 and written
// back as it stood, "1e3" shown as 1 and kept as "1e3". Each is held to its
// range as a whole number, and that number is what the screens show (the
// count, and its text, which the money bar shows after a change) and what
// the next save writes: read again, it is the same.
TEST(gcPlayer, EditedCountsAreSavedAsTheyAreShown)
{
    // Money is held to what every place that shows it shows whole; the
    // other counts to the int range.
    constexpr int32_t kMost = gcStatistics::kMostMoney;
    // The value stored, then the whole number it is held to for ordinary counts and for money.
    // Reading stops at the first character that is not a digit, so "1e3" is 1 and "7 coins" is 7.
    // Money above 9999998 goes to kMostMoney, while other counts keep up to INT32_MAX.
    const struct {
        const char* stored;
        int32_t heldCount, heldMoney;
    } cases[] = {
        {"99999999999999999999", INT32_MAX, kMost},
        {"2147483648", INT32_MAX, kMost},
        {"-99999999999999999999", 0, 0},
        {"1e3", 1, 1},
        {"-5", 0, 0},
        {" 42", 42, 42},
        {"7 coins", 7, 7},
        {"coins", 0, 0},
        {"2147483647", INT32_MAX, kMost},
        {"10000000", 10000000, kMost},
        {"9999999", 9999999, kMost},
        {"9999998", 9999998, 9999998},
    };
    for (const auto& c : cases) {
        for (const char* key : {"money", "money_max", "hint_use", "without_error_in_row"}) {
            SCOPED_TRACE(std::string(key) + " = \"" + c.stored + "\"");
            // Both money keys follow the money column; the other keys follow the count column.
            const int32_t held = std::string(key).starts_with("money") ? c.heldMoney : c.heldCount;
            pugi::xml_document edited;
            ASSERT_TRUE(edited.load_string(
                (std::string("<player><statistic><param key=\"") + key + "\" value=\"" + c.stored +
                 "\"/></statistic></player>")
                    .c_str()));
            gcPlayer read;
            read.loadXml(edited.first_child());
            EXPECT_EQ(read.statistics.getInt(key), held);
            // The text form must match the number, since the money bar shows the text.
            EXPECT_EQ(read.statistics.getString(key), std::to_string(held));

            pugi::xml_document saved;
            read.saveXml(saved.append_child("player"));
            const pugi::xml_node param =
                saved.child("player").child("statistic").find_child_by_attribute("param", "key", key);
            // A count at 0 is a new profile's, which reading starts from: not written.
            EXPECT_STREQ(param.attribute("value").value(), held ? std::to_string(held).c_str() : "");
            // Reading the save again must give the same number, so an edited value settles after
            // one pass.
            gcPlayer again;
            again.loadXml(saved.child("player"));
            EXPECT_EQ(again.statistics.getInt(key), held);
        }
    }
}

// Buying every heart back takes no longer however the counts were damaged:
// it never adds them one by one.
TEST(gcPlayer, ARefillOfDamagedHeartsIsImmediate)
{
    // Life and heart counts at the ends of the int range, read through XML so their clamping
    // applies first.
    const struct {
        int32_t life;
        int32_t count;
    } cases[] = {{5, INT32_MIN}, {INT32_MAX, 0}, {INT32_MAX, INT32_MIN}, {5, INT32_MAX}};
    for (const auto& c : cases) {
        pugi::xml_document doc;
        const std::string xml = "<player><playeritems><item name=\"life\" count=\"" + std::to_string(c.life) +
                                "\"/></playeritems><health count=\"" + std::to_string(c.count) + "\"/></player>";
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        gcPlayer p;
        p.loadXml(doc.first_child());
        // A refill that added hearts one at a time would take far longer than a second at these
        // counts.
        const auto start = std::chrono::steady_clock::now();
        p.health.refill();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << xml;
        // After the refill the player is full, and never above the item limit.
        EXPECT_GE(p.health.count, p.health.maximum()) << xml;
        EXPECT_LE(p.health.count, KCPlayer::kMostOfAnItem) << xml;
    }
}

// A profile's statistics are written only where they differ from a new
// profile's: reading starts from those, so nothing is lost, and a list of
// profiles that never played is not blown up by them.
TEST(gcPlayer, OnlyStatisticsThatDifferFromANewProfilesAreWritten)
{
    // A player whose statistics all equal the initial ones writes no statistic element at all.
    gcPlayer fresh;
    pugi::xml_document doc;
    fresh.saveXml(doc.append_child("player"));
    EXPECT_FALSE(doc.child("player").child("statistic"));

    gcPlayer played;
    played.statistics.add("money", 30);
    played.statistics.subtract("money", 30);  // back at 0; its maximum is 30
    played.statistics.setInt("extra", 0);
    pugi::xml_document saved;
    played.saveXml(saved.append_child("player"));
    std::vector<std::string> keys;
    for (pugi::xml_node param : saved.child("player").child("statistic").children("param"))
        keys.push_back(param.attribute("key").value());
    // "money" is back at its initial 0 and is left out. "extra" and the raised maximum differ from
    // a new profile and are written.
    EXPECT_EQ(keys, (std::vector<std::string>{"extra", "money_max"}));
    gcPlayer back;
    back.loadXml(saved.child("player"));
    // Reading starts from the initial statistics, so the entries left out come back and the counts
    // match.
    EXPECT_EQ(back.statistics.entries().size(), played.statistics.entries().size());
    for (const auto& [key, value] : played.statistics.entries())
        EXPECT_EQ(back.statistics.getString(key), value.getString()) << key;
}

// The binary record is the base KCPlayer record followed by a tail of the game parts.
TEST(gcPlayer, BinaryRoundTripAndLayout)
{
    const gcPlayer original = fullPlayer();
    std::stringstream stream;
    original.write(stream);
    std::stringstream baseOnly;
    // The qualified call skips the override, so its length marks where the tail begins.
    static_cast<const KCPlayer&>(original).KCPlayer::write(baseOnly);
    const std::string tail = stream.str().substr(baseOnly.str().size());
    // The tail is 42 bytes: two flag bytes, a 4-byte count, an 8-byte countdown, an 8-byte period,
    // a 4-byte queue size and two 8-byte times. Values are stored little-endian.
    ASSERT_EQ(tail.size(), 1u + 1 + 4 + 8 + 8 + 4 + 2 * 8);
    // Bought, refilling and a count of 3 fill the first six bytes.
    EXPECT_EQ(tail.substr(0, 6), std::string("\x01\x01\x03\0\0\0", 6));
    EXPECT_EQ(tail.substr(14, 8), std::string("\x58\x02\0\0\0\0\0\0", 8));  // 600
    // The queue size, 2, sits at offset 22, after the 8-byte period.
    EXPECT_EQ(tail.substr(22, 4), std::string("\x02\0\0\0", 4));

    gcPlayer back;
    back.read(stream);
    expectSameGameFields(back, original);
    // Level progress is not part of the binary record, so the read player has none.
    EXPECT_TRUE(back.levelProgress.empty());
}

} // namespace
