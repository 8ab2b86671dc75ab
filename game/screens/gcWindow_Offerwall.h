#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/ui/KCWindow.h"
#include "game/core/gcAdvertising.h"

// The offer wall "Offerwall": the choice between the offer wall of
// provider 9 (button 2) and the oldest provider that announced one
// (button 3). A choice that has no offer behind it cannot be pressed, and
// with no offer at all the wall says so instead of its invitation.
class gcWindow_Offerwall : public KCWindow, public gcIOfferwall {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_OFFERWALL";
    enum : int32_t { ID_PROVIDER_WALL = 2, ID_ANNOUNCED = 3, ID_BODY = 5 };

    // The game's advertising code adds each provider that has an offer wall.
    void addProvider(int32_t provider) override;

    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void onButton(int32_t id) override;

    // Newest first.
    std::deque<int32_t> providers;
    // The body's own text, the invitation to the offers.
    std::wstring invitation;

private:
    void showOffers();
};
