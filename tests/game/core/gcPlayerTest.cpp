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

TEST(gcPlayer, NewPlayer)
{
    const gcPlayer p;
    EXPECT_EQ(p.statistics.getFloat("level_time_min"), 9999.0f);
    EXPECT_EQ(p.health.count, 0);
    EXPECT_FALSE(p.health.increment);
    EXPECT_EQ(p.health.countdown, 0.0);
    EXPECT_TRUE(p.health.refillQueue.empty());
    EXPECT_EQ(p.health.owner, &p);
    EXPECT_FALSE(p.inappBought);
}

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
    EXPECT_EQ(back.health.owner, &back);
}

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
    EXPECT_STREQ(h.first_child().name(), "lost_name");
    EXPECT_STREQ(h.first_child().attribute("value").value(), "4102444800");
    EXPECT_STREQ(h.last_child().attribute("value").value(), "4102445400");
    const pugi::xml_node money = e.child("statistic").find_child_by_attribute("param", "key", "money");
    EXPECT_STREQ(money.attribute("value").value(), "200");
}

TEST(gcPlayer, ReadingTheGamePartsLeniently)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<player name="x" inapp_bought="Yes">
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
    EXPECT_EQ(p.health.refillQueue, (std::deque<int64_t>{100, 200, 0}));
    EXPECT_EQ(p.statistics.getInt("money"), 17);
    EXPECT_EQ(p.statistics.getInt("extra"), 3);
    EXPECT_EQ(p.statistics.getFloat("level_time_min"), 9999.0f);  // kept from init

    pugi::xml_document bare;
    ASSERT_TRUE(bare.load_string(R"(<player inapp_bought="0"><health time_refill_heart="nan"/></player>)"));
    gcPlayer q;
    q.loadXml(bare.first_child());
    EXPECT_FALSE(q.inappBought);
    EXPECT_EQ(q.health.period, 0);
}

TEST(gcPlayer, BinaryRoundTripAndLayout)
{
    const gcPlayer original = fullPlayer();
    std::stringstream stream;
    original.write(stream);
    std::stringstream baseOnly;
    static_cast<const KCPlayer&>(original).KCPlayer::write(baseOnly);
    const std::string tail = stream.str().substr(baseOnly.str().size());
    ASSERT_EQ(tail.size(), 1u + 1 + 4 + 8 + 8 + 4 + 2 * 8);
    EXPECT_EQ(tail.substr(0, 6), std::string("\x01\x01\x03\0\0\0", 6));
    EXPECT_EQ(tail.substr(14, 8), std::string("\x58\x02\0\0\0\0\0\0", 8));  // 600
    EXPECT_EQ(tail.substr(22, 4), std::string("\x02\0\0\0", 4));

    gcPlayer back;
    back.read(stream);
    expectSameGameFields(back, original);
    EXPECT_TRUE(back.levelProgress.empty());
}

} // namespace
