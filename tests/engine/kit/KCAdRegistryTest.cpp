/*
 * Checks the advertisement registry. Provider names map to numeric ids, and `load` registers a
 * provider only when `create` yields a wrapper and that wrapper's `init` accepts the entry's
 * properties. A test subclass swaps in wrappers that accept unless their key is "refuse" and that
 * report rewards to the registry's delegate. The tests can then follow one provider from its XML
 * entry, through registration, to a reward.
 */
#include "engine/kit/KCAdRegistry.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/core/KCPropertyMap.h"

namespace {

// Builds the property map a provider entry yields, holding only its name.
KCPropertyMap provider(const char* name)
{
    KCPropertyMap properties;
    properties.setString("name", name);
    return properties;
}

// A provider that works: it reports a reward to the registry's delegate
// when it is asked to show an advertisement.
struct WorkingWrapper : KCAdWrapperTest {
    using KCAdWrapperTest::KCAdWrapperTest;
    // Keeps the key so a test can tell which of two entries for the same provider was registered;
    // returning false for "refuse" makes the registry drop that provider.
    bool init(const KCPropertyMap& properties) override
    {
        key = properties.getString("key");
        return key != "refuse";
    }
    void showAd(int32_t kind, const std::string& placement) override
    {
        // The amount is ten per kind, so `showAd(2, ...)` adds 20 to the delegate's total; with no
        // delegate set, nothing is reported.
        if (KIAdDelegate* delegate = registry->delegate())
            delegate->onRewardMoney(kind * 10, placement);
    }
    std::string key;
};

// A registry whose providers are the working kind, counting what it makes.
struct WorkingRegistry : KCAdRegistry {
    std::unique_ptr<KIAdWrapper> create(int32_t id) override
    {
        // Every call is counted, including one that yields no wrapper, so a test can tell which
        // entries reached `create` at all.
        ++created;
        return id == AD_UNKNOWN ? nullptr : std::make_unique<WorkingWrapper>(this);
    }
    int created = 0;
};

struct Rewards : KIAdDelegate {
    void onRewardMoney(int32_t amount, const std::string& extra) override
    {
        total += amount;
        last = extra;
    }
    void onAdMute(int32_t) override {}
    void onAdEvent(int32_t) override {}
    void onAdClosed(int32_t) override {}
    void onAdAvailable(int32_t, int32_t, const std::string&) override {}
    void openOfferwall(int32_t, const std::string&) override {}
    int total = 0;
    std::string last;
};

} // namespace

TEST(KCAdRegistry, ProviderNamesMapToIds)
{
    struct Case {
        const char* name;
        int32_t id;
    } const cases[] = {
        {"iad", 0},        {"iad_fs", 1},   {"admob", 2},      {"chartboost", 3},
        {"adbuddiz", 4},   {"adcolony", 5}, {"plumvale", 6},   {"flurry", 7},
        {"millennialmedia", 8}, {"sponsorpay", 9}, {"tapjoy", 10}, {"unityads", 11},
        {"AdMob", 13},     {"admob ", 13},  {"", 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KCAdRegistry::adProviderFromName(c.name), c.id) << '"' << c.name << '"';

    KCAdRegistry registry;
    // For ids -1 to 13 the base `create` makes a wrapper only for 0 to 11, each tied to this
    // registry with no user data, and each of those wrappers refuses `init`.
    for (int32_t id = -1; id <= 13; ++id) {
        std::unique_ptr<KIAdWrapper> wrapper = registry.create(id);
        EXPECT_EQ(wrapper != nullptr, id >= 0 && id <= 11) << id;
        if (wrapper) {
            EXPECT_EQ(wrapper->registry, &registry);
            EXPECT_EQ(wrapper->userData, nullptr);
            EXPECT_FALSE(wrapper->init(provider("admob")));
        }
    }
}

TEST(KCAdRegistry, TheTestProviderNeverRegisters)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<ad>
        <provider><param key="name" value="admob"/></provider>
        <provider><param key="name" value="admob"/></provider>
        <provider><param key="name" value="AdMob"/></provider>
        <provider><param key="name" value="chartboost"/></provider>
      </ad>)"));
    KCAdRegistry& registry = KCAdRegistry::instance();
    EXPECT_EQ(&registry, &KCAdRegistry::instance());
    EXPECT_TRUE(registry.load(doc.child("ad")));
    // With the base wrappers refusing `init`, the singleton stays empty, yet `load` still returns
    // true.
    EXPECT_EQ(registry.size(), 0u);
    for (int32_t id = 0; id <= 13; ++id)
        EXPECT_EQ(registry.find(id), nullptr) << id;
}

TEST(KCAdRegistry, WorkingProvidersRegisterOncePerIdAndReportToTheDelegate)
{
    WorkingRegistry registry;
    Rewards rewards;
    registry.setDelegate(&rewards);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<ad>
        <p><param key="name" value="adcolony"/><param key="key" value="first"/></p>
        <p><param key="name" value="adcolony"/><param key="key" value="second"/></p>
        <p><param key="name" value="tapjoy"/><param key="key" value="refuse"/></p>
        <p><param key="name" value="unknown"/></p>
        <p><param key="name" value="sponsorpay"/></p>
      </ad>)"));
    EXPECT_TRUE(registry.load(doc.child("ad")));
    // The second "adcolony" is skipped before a wrapper is made for it.
    EXPECT_EQ(registry.created, 4);
    // The five entries give four `create` calls: adcolony, tapjoy (refused by its key), unknown
    // (no wrapper) and sponsorpay; only adcolony and sponsorpay are kept.
    EXPECT_EQ(registry.size(), 2u);
    auto* colony = dynamic_cast<WorkingWrapper*>(registry.find(KCAdRegistry::AD_ADCOLONY));
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->key, "first");
    EXPECT_EQ(registry.find(KCAdRegistry::AD_TAPJOY), nullptr);
    EXPECT_NE(registry.find(KCAdRegistry::AD_SPONSORPAY), nullptr);
    // A provider whose id is already registered is not added again.
    EXPECT_FALSE(registry.addFromProperties(provider("sponsorpay")));

    colony->showAd(2, "from_packs_to_levels");
    EXPECT_EQ(rewards.total, 20);
    EXPECT_EQ(rewards.last, "from_packs_to_levels");

    // `destroy` empties the registry, so no id is found afterwards.
    registry.destroy();
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_EQ(registry.find(KCAdRegistry::AD_ADCOLONY), nullptr);
}
