#pragma once
// The game's advertising: the providers' delegate, the choice of provider
// for a placement and for leaving a level, the offer wall, and the game
// centre whose readiness lets the first advertisement show.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/kit/KCAdRegistry.h"

namespace pugi {
class xml_node;
}
class gcGameData;
class gcGameState;
class gcGameplay;

// Told by a game-centre service that it is ready. No such service exists
// here; the game answers as it would to a real one.
class KCGameCenter_Delegate {
public:
    virtual ~KCGameCenter_Delegate() = default;
    virtual void onGameCenterReady() = 0;
};

// The offer wall window ("Offerwall") as the game fills it.
class gcIOfferwall {
public:
    virtual ~gcIOfferwall() = default;
    virtual void addProvider(int32_t provider) = 0;
};

class gcAdvertising : public KIAdDelegate, public KCGameCenter_Delegate {
public:
    // `save` is the game's save point, for money a provider paid.
    gcAdvertising(gcGameData& data, gcGameplay& gameplay, std::function<void()> save);
    ~gcAdvertising() override;
    gcAdvertising(const gcAdvertising&) = delete;
    gcAdvertising& operator=(const gcAdvertising&) = delete;

    // Becomes the providers' delegate and loads them from the edition's "ad" document.
    void load(const pugi::xml_node& providers);

    void showAd(const std::string& placement);
    void resetAdProviders();
    void showLeaveAd();
    void sendAdProviderText();

    void onRewardMoney(int32_t amount, const std::string& extra) override;
    void onAdMute(int32_t provider) override;
    void onAdEvent(int32_t provider) override;
    void onAdClosed(int32_t provider) override;
    void onAdAvailable(int32_t provider, int32_t kind, const std::string& extra) override;
    void openOfferwall(int32_t provider, const std::string& extra) override;
    void onGameCenterReady() override;

    bool adsReady = false;
    bool adRequestedEarly = false;
    std::vector<int32_t> adCandidates;
    std::vector<int32_t> leaveAdCandidates;

private:
    // The current player bought something in the store.
    bool boughtInApp() const;

    gcGameData& m_data;
    // The data block's state, which outlives the game.
    gcGameState& m_state;
    gcGameplay& m_gameplay;
    std::function<void()> m_save;
};
