#include "game/screens/gcWindow_Offerwall.h"

#include "engine/kit/KCAdRegistry.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

void gcWindow_Offerwall::addProvider(int32_t provider)
{
    providers.push_front(provider);
    setButtonEnabled(gui.get(), ID_ANNOUNCED, true);
}

void gcWindow_Offerwall::onShow()
{
    setButtonEnabled(gui.get(), ID_ANNOUNCED, !providers.empty());
}

void gcWindow_Offerwall::onButton(int32_t id)
{
    if (id == ID_PROVIDER_WALL) {
        if (KIAdWrapper* wall = KCAdRegistry::instance().find(KCAdRegistry::AD_SPONSORPAY))
            wall->showOfferwall();
    } else if (id == ID_ANNOUNCED && !providers.empty()) {
        const int32_t provider = providers.back();
        providers.pop_back();
        if (KIAdWrapper* wrapper = KCAdRegistry::instance().find(provider))
            wrapper->showAd(0, "");
    }
    hideIfShown(name);
}
