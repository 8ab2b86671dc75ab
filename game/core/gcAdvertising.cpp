/*
 * Connects the game to the ad registry: it becomes the registry's delegate, reacts to provider
 * callbacks (rewards, mute, close, availability) and picks which registered provider shows the
 * next ad. Interstitials and leave ads each draw from their own candidate list. Ids are shuffled
 * once when a list is filled, then taken off the end one per call until the list runs out. Nothing
 * is shown until onGameCenterReady sets adsReady.
 */
#include "game/core/gcAdvertising.h"

#include <algorithm>
#include <random>

#include <pugixml.hpp>

#include "game/core/gcGameData.h"
#include "game/core/gcPlayer.h"
#include "game/play/gcGameplay.h"

namespace {

enum : int32_t {
    kAdKindInGame = 0,
    kAdKindInterstitial = 2,
};

// Null when no provider is registered for the id; every use below checks for that.
KIAdWrapper* provider(int32_t id) { return KCAdRegistry::instance().find(id); }

void addWhenRegistered(std::vector<int32_t>& list, std::initializer_list<int32_t> ids)
{
    for (int32_t id : ids)
        if (provider(id))
            list.push_back(id);
}

// A single engine, seeded once on first use, serves both candidate shuffles.
std::mt19937& adRandom()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Takes ids off the end until one has a registered provider.
KIAdWrapper* takeProvider(std::vector<int32_t>& list)
{
    // Ids whose provider is gone are dropped too: with {A, B} and B unregistered, B is discarded,
    // A is returned and the list is left empty.
    while (!list.empty()) {
        const int32_t id = list.back();
        list.pop_back();
        if (KIAdWrapper* found = provider(id))
            return found;
    }
    return nullptr;
}

} // namespace

gcAdvertising::gcAdvertising(gcGameData& data, gcGameplay& gameplay, std::function<void()> save)
    : m_data(data), m_state(*data.state), m_gameplay(gameplay), m_save(std::move(save))
{
}

gcAdvertising::~gcAdvertising()
{
    // The registry outlives the game: no provider may call in here afterwards.
    KCAdRegistry& ads = KCAdRegistry::instance();
    if (ads.delegate() == this)
        ads.setDelegate(nullptr);
}

// Becomes the delegate before the providers are loaded; the destructor clears this again.
void gcAdvertising::load(const pugi::xml_node& providers)
{
    KCAdRegistry& ads = KCAdRegistry::instance();
    ads.setDelegate(this);
    ads.load(providers);
}

bool gcAdvertising::boughtInApp() const
{
    const gcPlayer* profile = gcCurrentPlayer(m_state.playerManager);
    return profile && profile->inappBought;
}

void gcAdvertising::onRewardMoney(int32_t amount, const std::string&)
{
    if (gcPlayer* profile = gcCurrentPlayer(m_state.playerManager)) {
        profile->statistics.add("money", amount);
        m_save();
    }
}

void gcAdvertising::onAdMute(int32_t)
{
    resetAdProviders();
    m_data.muteSounds();
}

void gcAdvertising::onAdEvent(int32_t) { resetAdProviders(); }

void gcAdvertising::onAdClosed(int32_t id)
{
    m_gameplay.resume();
    if (KIAdWrapper* found = provider(id))
        found->close();
    showLeaveAd();
    sendAdProviderText();
    m_data.applyPlayerVolumes();
}

void gcAdvertising::onAdAvailable(int32_t id, int32_t kind, const std::string&)
{
    KIAdWrapper* found = provider(id);
    if (!found)
        return;
    // Interstitials are prepared unless the in-app purchase was made, but Chartboost is prepared
    // even then.
    if (kind == kAdKindInterstitial) {
        if (!boughtInApp() || id == KCAdRegistry::AD_CHARTBOOST)
            found->prepareAd(kAdKindInterstitial, "");
    } else if (kind == kAdKindInGame) {
        if (boughtInApp())
            return;
        // While gameplay runs, in-game ads are prepared only when the edition's "gameplay_ad"
        // setting is non-zero.
        if (m_gameplay.isRunning() && m_data.editionSettings.getInt("gameplay_ad") == 0)
            return;
        found->prepareAd(kAdKindInGame, "");
    }
}

void gcAdvertising::openOfferwall(int32_t id, const std::string&)
{
    if (KCWindow* window = m_state.windowManager.find("Offerwall"))
        if (auto* wall = dynamic_cast<gcIOfferwall*>(window))
            wall->addProvider(id);
}

void gcAdvertising::resetAdProviders()
{
    for (int32_t id : {KCAdRegistry::AD_ADMOB, KCAdRegistry::AD_IAD})
        if (KIAdWrapper* found = provider(id))
            found->resetAd(kAdKindInGame, "");
}

void gcAdvertising::showAd(const std::string& placement)
{
    if (!adsReady)
        return;
    // "start_game" adds Chartboost on every call, even when ids remain. Other placements refill
    // the list only once it is empty, in the free edition and without the purchase. A refill of
    // three ids serves this call and the next two.
    if (placement == "start_game") {
        addWhenRegistered(adCandidates, {KCAdRegistry::AD_CHARTBOOST});
    } else if (m_data.editionSettings.getInt("free") != 0 && !boughtInApp() && adCandidates.empty()) {
        addWhenRegistered(adCandidates,
                          {KCAdRegistry::AD_CHARTBOOST, KCAdRegistry::AD_ADMOB, KCAdRegistry::AD_IAD_FS});
    }
    std::shuffle(adCandidates.begin(), adCandidates.end(), adRandom());
    if (KIAdWrapper* found = takeProvider(adCandidates))
        found->showAd(kAdKindInterstitial, placement);
}

void gcAdvertising::showLeaveAd()
{
    if (boughtInApp())
        return;
    resetAdProviders();
    // The list is refilled only when empty. On platform code 2, iAd is appended after the shuffle,
    // so it sits at the end and is taken first.
    if (leaveAdCandidates.empty()) {
        addWhenRegistered(leaveAdCandidates, {KCAdRegistry::AD_ADMOB});
        std::shuffle(leaveAdCandidates.begin(), leaveAdCandidates.end(), adRandom());
        if (m_data.platformCode() == 2)
            leaveAdCandidates.push_back(KCAdRegistry::AD_IAD);
    }
    if (KIAdWrapper* found = takeProvider(leaveAdCandidates))
        found->showAd(kAdKindInGame, "");
}

void gcAdvertising::sendAdProviderText()
{
    if (KIAdWrapper* found = provider(KCAdRegistry::AD_ADCOLONY))
        found->sendText("");
}

// showAd does nothing until this sets adsReady.
void gcAdvertising::onGameCenterReady()
{
    adsReady = true;
    showAd("start_game");
}
