/*
 * Tests the store setup: KCStoreConfig reads the <item> elements of a store node into products,
 * passes the application key and itself to a backend's init, and the backend then reports to
 * whatever delegate is set. The default simulated backend lists each product at "TEST" and handles
 * one purchase at a time. A purchase finishes once update() has been called for two seconds of
 * g_frameDt in total. The tests set g_frameDt through FrameTimeScope before the updates it should
 * drive.
 */
#include "engine/kit/KCStoreConfig.h"

#include "engine/base/FrameTime.h"
#include "engine/kit/KC_IGP_WRAPPER_TEST.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using KEV::KC_IGP_WRAPPER_TEST;

namespace {

// Logs each callback as a string, so a test can check the whole order of calls against one vector.
struct RecordingDelegate : KEV::KC_IGP_DELEGATE {
    void openShop(KCStoreConfig*) override { calls.push_back("products"); }
    void onPurchaseStarted() override { calls.push_back("started"); }
    // The simulated backend follows each finished purchase with this call, passing no product and
    // flag 1, as the expected logs below show.
    void onPurchaseFailed(const KCStoreProduct* product, int32_t flag) override
    {
        calls.push_back("finished " + std::string(product ? product->name : "null") + " " +
                        std::to_string(flag));
    }
    void onPurchaseSucceeded(const KCStoreProduct* product) override
    {
        calls.push_back("purchased " + product->name);
        // std::exchange empties next before the call, so only one follow-up purchase is made. The
        // EXPECT_TRUE holds only if the backend has already released the finished purchase,
        // because a purchase asked for while another is pending is refused.
        if (!next.empty()) {  // a further purchase asked from inside the callback
            EXPECT_TRUE(config->backend()->purchase(std::exchange(next, "")));
        }
    }
    std::vector<std::string> calls;
    KCStoreConfig* config = nullptr;
    std::string next;
};

// A backend that only remembers what it was given.
struct KeyBackend : KEV::KC_IGP_WRAPPER_I {
    explicit KeyBackend(bool ok_) : ok(ok_) {}
    // Runs the base init first, then returns whatever result was chosen at construction.
    bool init(const std::string& key, void* window, KCStoreConfig* config) override
    {
        KC_IGP_WRAPPER_I::init(key, window, config);
        return ok;
    }
    void requestProducts() override { ++requests; }
    bool purchase(const std::string&) override { return false; }
    void update() override {}
    bool ok;
    int requests = 0;
};

// The type spellings cover case and one-letter forms: "Consumable" and "c" are consumable,
// "nonconsumable" and "N" are non-consumable, and "subscription" or no type is OTHER. The <other>
// element is not read, which leaves six products.
const char* const kStore = R"(<store>
    <item name="hint_pack" product_id="com.game.hints" type="Consumable"/>
    <item name="pack" product_id="com.game.pack" type="nonconsumable"/>
    <item name="sub" product_id="com.game.sub" type="subscription"/>
    <other name="ignored" product_id="x"/>
    <item name="bare"/>
    <item name="small_c" product_id="com.game.c" type="c"/>
    <item name="big_n" product_id="com.game.n" type="N"/>
</store>)";

// Sets the global frame step for one test and restores the old value when it goes out of scope, so
// later tests start with the step they expect.
class FrameTimeScope {
public:
    explicit FrameTimeScope(float dt) : m_saved(g_frameDt.load()) { g_frameDt = dt; }
    ~FrameTimeScope() { g_frameDt = m_saved; }

private:
    float m_saved;
};

class KCStoreConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.load_string(kStore));
        delegate.config = &config;
    }
    // Valid only while the config still holds its default simulated backend; a test that sets
    // another backend must not call this.
    KC_IGP_WRAPPER_TEST& backend() { return *static_cast<KC_IGP_WRAPPER_TEST*>(config.backend()); }

    pugi::xml_document doc;
    KCStoreConfig config;
    RecordingDelegate delegate;
};

TEST_F(KCStoreConfigTest, CatalogueOfProductsAndTypes)
{
    ASSERT_TRUE(config.load(doc.child("store"), KCStoreConfig::DEFAULT_APP_KEY, nullptr));
    const struct {
        const char* name;
        const char* id;
        int32_t type;
    } expected[] = {
        {"hint_pack", "com.game.hints", KCStoreProduct::CONSUMABLE},
        {"pack", "com.game.pack", KCStoreProduct::NON_CONSUMABLE},
        {"sub", "com.game.sub", KCStoreProduct::OTHER},
        {"bare", "", KCStoreProduct::OTHER},
        {"small_c", "com.game.c", KCStoreProduct::CONSUMABLE},
        {"big_n", "com.game.n", KCStoreProduct::NON_CONSUMABLE},
    };
    ASSERT_EQ(config.products().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const KCStoreProduct& p = *config.products()[i];
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.productId, expected[i].id);
        EXPECT_EQ(p.type, expected[i].type) << p.name;
        // The simulated store lists everything at "TEST".
        EXPECT_TRUE(p.available);
        EXPECT_EQ(p.priceText, "TEST");
        EXPECT_EQ(p.priceValueText, "0");
        EXPECT_EQ(p.price, 0.0);
    }
    EXPECT_EQ(config.findByName("pack"), config.products()[1].get());
    EXPECT_EQ(config.findByProductId("com.game.pack"), config.products()[1].get());
    EXPECT_EQ(config.findByName("Pack"), nullptr);
    EXPECT_EQ(config.findByProductId("com.game"), nullptr);
}

TEST_F(KCStoreConfigTest, ApplicationKeyFromTheFileOrBuiltIn)
{
    ASSERT_TRUE(config.load(doc.child("store"), KCStoreConfig::DEFAULT_APP_KEY, nullptr));
    EXPECT_EQ(backend().applicationKey(), KCStoreConfig::DEFAULT_APP_KEY);
    EXPECT_EQ(backend().config(), &config);
    EXPECT_EQ(std::string(KCStoreConfig::DEFAULT_APP_KEY).size(), 40u);

    pugi::xml_document keyed;
    // An app_key attribute on the store node replaces the key passed to load.
    ASSERT_TRUE(keyed.load_string(R"(<store app_key="abc"/>)"));
    KCStoreConfig other;
    ASSERT_TRUE(other.load(keyed.child("store"), KCStoreConfig::DEFAULT_APP_KEY, nullptr));
    EXPECT_EQ(other.backend()->applicationKey(), "abc");
}

TEST_F(KCStoreConfigTest, BackendInitDecidesTheResult)
{
    auto refusing = std::make_unique<KeyBackend>(false);
    KeyBackend* raw = refusing.get();
    config.setBackend(std::move(refusing));
    EXPECT_FALSE(config.load(doc.child("store"), "key", nullptr));
    // A refused init stops the product request, but the products parsed before it are kept.
    EXPECT_EQ(raw->requests, 0);
    EXPECT_EQ(config.products().size(), 6u);  // the records are kept

    config.setBackend(nullptr);
    EXPECT_TRUE(config.load(doc.child("store"), "key", nullptr));
    // Loading again adds to the records already held, so six plus six makes twelve; with nullptr
    // set, load succeeds again.
    EXPECT_EQ(config.products().size(), 12u);
}

TEST_F(KCStoreConfigTest, ProductsReceivedReachTheDelegateOnlyWhenSet)
{
    config.load(doc.child("store"), "key", nullptr);  // at start-up: no delegate yet
    config.setDelegate(&delegate);
    // Only the request made after setDelegate reaches openShop, so the log holds exactly one
    // entry.
    backend().requestProducts();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"products"}));
}

TEST_F(KCStoreConfigTest, PurchaseCompletesAfterTwoSecondsOfFrameTime)
{
    config.load(doc.child("store"), "key", nullptr);
    config.setDelegate(&delegate);
    FrameTimeScope frames(0.5f);

    EXPECT_TRUE(backend().purchase("com.game.hints"));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"started"}));
    for (int frame = 0; frame < 3; ++frame)
        backend().update();  // 1.5 s
    EXPECT_EQ(delegate.calls.size(), 1u);
    EXPECT_NE(backend().pending(), nullptr);
    // Four steps of 0.5 s make exactly 2.0 s, and the purchase ends there. The log then holds the
    // start, the success and the trailing flag-1 call.
    backend().update();  // 2.0 s
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"started", "purchased hint_pack",
                                                        "finished null 1"}));
    EXPECT_EQ(backend().pending(), nullptr);
    backend().update();
    EXPECT_EQ(delegate.calls.size(), 3u);
}

TEST_F(KCStoreConfigTest, PurchaseAtRealFrameRate)
{
    config.load(doc.child("store"), "key", nullptr);
    config.setDelegate(&delegate);
    FrameTimeScope frames(1.0f / 60.0f);
    backend().purchase("com.game.pack");
    int frames60 = 0;
    // At 1/60 s per step, two seconds take about 120 updates. The tolerance of one allows for
    // float rounding in the summed time, and the cap of 200 stops the loop if the purchase never
    // ends.
    while (backend().pending() && frames60 < 200) {
        backend().update();
        ++frames60;
    }
    EXPECT_NEAR(frames60, 120, 1);
    EXPECT_EQ(delegate.calls.back(), "finished null 1");
}

TEST_F(KCStoreConfigTest, RefusedPurchasesTellNobody)
{
    config.load(doc.child("store"), "key", nullptr);
    config.setDelegate(&delegate);
    // A product id that is not in the catalogue is refused, and no callback is made.
    EXPECT_FALSE(backend().purchase("com.game.unknown"));
    EXPECT_FALSE(backend().purchase("hint_pack"));  // a name is no product id
    EXPECT_TRUE(delegate.calls.empty());

    // One at a time: a second purchase while one is pending is refused and
    // the first still completes.
    FrameTimeScope frames(1.0f);
    EXPECT_TRUE(backend().purchase("com.game.hints"));
    EXPECT_FALSE(backend().purchase("com.game.pack"));
    // With 1.0 s steps the second update completes the first purchase; the refused purchase never
    // shows up in the log.
    backend().update();
    backend().update();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"started", "purchased hint_pack",
                                                        "finished null 1"}));
}

TEST_F(KCStoreConfigTest, NextPurchaseFromInsideTheCallback)
{
    config.load(doc.child("store"), "key", nullptr);
    config.setDelegate(&delegate);
    FrameTimeScope frames(2.0f);
    // Once the first purchase succeeds, the delegate starts this one from inside its callback. Its
    // "started" appears before the first purchase's trailing call, and the second 2.0 s update
    // completes it.
    delegate.next = "com.game.pack";
    backend().purchase("com.game.hints");
    backend().update();
    backend().update();
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"started", "purchased hint_pack", "started",
                                        "finished null 1", "purchased pack", "finished null 1"}));
}

TEST_F(KCStoreConfigTest, WithoutDelegateAPurchaseStillEnds)
{
    config.load(doc.child("store"), "key", nullptr);
    FrameTimeScope frames(2.0f);
    // No delegate is set, yet one 2.0 s update still clears the pending purchase.
    EXPECT_TRUE(backend().purchase("com.game.hints"));
    backend().update();
    EXPECT_EQ(backend().pending(), nullptr);
}

TEST(KCStoreConfig, OneInstanceWithTheSimulatedBackend)
{
    // instance() returns one shared object; its default backend is the simulated one and it starts
    // with no delegate.
    KCStoreConfig& a = KCStoreConfig::instance();
    EXPECT_EQ(&a, &KCStoreConfig::instance());
    EXPECT_NE(dynamic_cast<KC_IGP_WRAPPER_TEST*>(a.backend()), nullptr);
    EXPECT_EQ(a.delegate(), nullptr);
}

} // namespace
