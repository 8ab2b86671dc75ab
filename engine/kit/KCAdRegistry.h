#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class KCPropertyMap;
class KCAdRegistry;
namespace pugi {
class xml_node;
}

// What advertising providers report to the game. Provider arguments are
// provider ids.
class KIAdDelegate {
public:
    virtual ~KIAdDelegate() = default;
    // A provider paid the player in-game money.
    virtual void onRewardMoney(int32_t amount, const std::string& extra) = 0;
    // An advertisement with sound is about to play.
    virtual void onAdMute(int32_t provider) = 0;
    virtual void onAdEvent(int32_t provider) = 0;
    virtual void onAdClosed(int32_t provider) = 0;
    // A provider has an advertisement of a kind ready.
    virtual void onAdAvailable(int32_t provider, int32_t kind, const std::string& extra) = 0;
    virtual void onAdShown(int32_t provider) { (void)provider; }
    // A provider has an offer wall to open.
    virtual void openOfferwall(int32_t provider, const std::string& extra) = 0;
    virtual void onAdFailed(int32_t provider) { (void)provider; }
};

// One advertising provider behind a common face. A real provider returns
// true from init only when it can be used.
class KIAdWrapper {
public:
    explicit KIAdWrapper(KCAdRegistry* owner) : registry(owner) {}
    virtual ~KIAdWrapper() = default;
    KIAdWrapper(const KIAdWrapper&) = delete;
    KIAdWrapper& operator=(const KIAdWrapper&) = delete;

    // Configures the provider from its properties; false when unusable.
    virtual bool init(const KCPropertyMap& properties) = 0;
    virtual void showOfferwall() = 0;
    virtual void showAd(int32_t kind, const std::string& placement) = 0;
    virtual void prepareAd(int32_t kind, const std::string& placement) = 0;
    virtual void resetAd(int32_t kind, const std::string& placement) = 0;
    // The provider's closing step after an advertisement.
    virtual void close() = 0;
    virtual void sendText(const std::string& text) = 0;
    virtual void handleEvent(int32_t event) = 0;

    KCAdRegistry* registry;
    void* userData = nullptr;
};

// The only provider kind: it never initialises, so nothing is registered
// and every advertising call of the game does nothing.
class KCAdWrapperTest : public KIAdWrapper {
public:
    using KIAdWrapper::KIAdWrapper;
    bool init(const KCPropertyMap&) override { return false; }
    void showOfferwall() override {}
    void showAd(int32_t, const std::string&) override {}
    void prepareAd(int32_t, const std::string&) override {}
    void resetAd(int32_t, const std::string&) override {}
    void close() override {}
    void sendText(const std::string&) override {}
    void handleEvent(int32_t) override {}
};

// The advertising providers that initialised, by provider id.
class KCAdRegistry {
public:
    // Provider ids; names that are no provider give AD_UNKNOWN.
    enum : int32_t {
        AD_IAD = 0,
        AD_IAD_FS = 1,
        AD_ADMOB = 2,
        AD_CHARTBOOST = 3,
        AD_ADBUDDIZ = 4,
        AD_ADCOLONY = 5,
        AD_PLUMVALE = 6,
        AD_FLURRY = 7,
        AD_MILLENNIALMEDIA = 8,
        AD_SPONSORPAY = 9,
        AD_TAPJOY = 10,
        AD_UNITYADS = 11,
        AD_UNKNOWN = 13,
    };

    KCAdRegistry() = default;
    virtual ~KCAdRegistry();
    KCAdRegistry(const KCAdRegistry&) = delete;
    KCAdRegistry& operator=(const KCAdRegistry&) = delete;

    // The one registry of the process.
    static KCAdRegistry& instance();
    // The id of a provider name (compared exactly).
    static int32_t adProviderFromName(const std::string& providerName);

    // A new wrapper for ids 0 to 11, null for any other.
    virtual std::unique_ptr<KIAdWrapper> create(int32_t id);
    // Each child element of the node is one provider's property map; true.
    bool load(const pugi::xml_node& node);
    // Registers the provider the properties name when its id is free and
    // its wrapper initialises.
    bool addFromProperties(const KCPropertyMap& properties);
    KIAdWrapper* find(int32_t id) const;
    // Deletes every registered wrapper.
    void destroy();

    KIAdDelegate* delegate() const { return m_delegate; }
    void setDelegate(KIAdDelegate* delegate) { m_delegate = delegate; }
    size_t size() const { return m_wrappers.size(); }

private:
    std::map<int32_t, std::unique_ptr<KIAdWrapper>> m_wrappers;
    KIAdDelegate* m_delegate = nullptr;
};
