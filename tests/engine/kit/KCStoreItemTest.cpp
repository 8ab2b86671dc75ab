/*
 * Tests KCStoreItemList on a shop node. Each child element becomes an item that holds its
 * attributes as string properties, and nested elements become sub-items. find picks the tier of a
 * named item that fits how many the player already owns. Several items can share a name, one per
 * price tier, and they are searched depth first in document order.
 */
#include "engine/kit/KCStoreItemList.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// There are three "hint" tiers, the last one endless. "life" holds nested items, one of them two
// levels down. The bare <item/> tests the defaults.
const char* const kShop = R"(<shop>
    <item name="hint" price="10" value="2" annotation="a" image="hint.png" InAppKey="hints_small"/>
    <item name="hint" price="25" value="5"/>
    <item name="hint" price="50" value="0" endless="true"/>
    <item name="life" price="100" value="3" endless="false">
        <item name="life_refill" price="5" value="1"/>
        <item name="hidden" value="9"><item name="deep" value="1"/></item>
    </item>
    <bundle name="bundle" value="1"/>
    <item/>
</shop>)";

class KCStoreItemListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.load_string(kShop));
        ASSERT_TRUE(list.load(doc.child("shop")));
    }
    pugi::xml_document doc;
    KCStoreItemList list;
};

TEST_F(KCStoreItemListTest, ItemsAndTheirProperties)
{
    ASSERT_EQ(list.items().size(), 6u);
    const KCStoreItem& first = *list.items()[0];
    EXPECT_EQ(first.getString("name"), "hint");
    EXPECT_EQ(first.getString("price"), "10");
    EXPECT_EQ(first.getInt("price"), 10);
    EXPECT_EQ(first.getString("annotation"), "a");
    EXPECT_EQ(first.getString("image"), "hint.png");
    // The InAppKey attribute is read under the key "inapp".
    EXPECT_EQ(first.getString("inapp"), "hints_small");
    EXPECT_EQ(first.getValue(), 2);
    EXPECT_FALSE(first.getBool("endless"));
    EXPECT_TRUE(list.items()[2]->getBool("endless"));
    EXPECT_EQ(list.items()[3]->items().size(), 2u);
    EXPECT_EQ(list.items()[4]->getString("name"), "bundle");  // any sibling element counts

    const KCStoreItem& empty = *list.items()[5];
    for (const char* key : {"name", "price", "annotation", "image", "inapp", "value"}) {
        ASSERT_NE(empty.find(key), nullptr) << key;
        EXPECT_EQ(empty.getString(key), "") << key;
    }
    // Even with true as the fallback, the bare item reads endless as false.
    EXPECT_FALSE(empty.getBool("endless", true));
}

TEST_F(KCStoreItemListTest, TiersByOwnedCount)
{
    const struct {
        const char* name;
        int owned;
        const char* price;  // of the item found, "" for none
    } cases[] = {
        {"hint", 0, "10"},  {"hint", 1, "10"},  {"hint", 2, "25"},
        {"hint", 3, "25"},  {"hint", 5, "50"},  {"hint", 1000, "50"},
        {"life", 2, "100"}, {"life", 3, ""},    {"life_refill", 0, "5"},
        {"deep", 0, ""},    {"HINT", 0, ""},    {"nothing", 0, ""},
    };
    for (const auto& c : cases) {
        // Traced for hint: owned 0 or 1 takes the value-2 tier, 2 or 3 passes it for the value-5
        // tier, and 5 or more reaches the endless tier. life at 3 passes its only tier and finds
        // nothing. Names match case-sensitively.
        const KCStoreItem* found = list.find(c.name, c.owned);
        EXPECT_EQ(found ? found->getString("price") : "", c.price) << c.name << " " << c.owned;
    }
    // Depth first: the nested tier below a nested item.
    const KCStoreItem* deep = list.find("deep", -1);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getValue(), 1);
}

TEST_F(KCStoreItemListTest, EndlessIgnoresTheCount)
{
    KCStoreItem* endless = list.items()[2].get();
    // An endless item matches its own name at any count, even negative or INT32_MAX.
    EXPECT_EQ(endless->find("hint", INT32_MAX), endless);
    EXPECT_EQ(endless->find("hint", -5), endless);
}

TEST(KCStoreItemList, MissingRootAndClear)
{
    KCStoreItemList list;
    // A null node fails to load. clear removes every item, so later finds return null.
    EXPECT_FALSE(list.load(pugi::xml_node()));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<shop><item name=\"a\" value=\"1\"/></shop>"));
    EXPECT_TRUE(list.load(doc.child("shop")));
    EXPECT_NE(list.find("a", 0), nullptr);
    list.clear();
    EXPECT_EQ(list.find("a", 0), nullptr);
}

} // namespace
