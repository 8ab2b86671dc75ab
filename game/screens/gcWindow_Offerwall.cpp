/*
 * Keeps the offer wall providers announced by the advertising code, newest at the front, and
 * refreshes the buttons and text when one is added or the window shows. The announced-offer button
 * takes the oldest from the back, and every button closes the window.
 */
#include "game/screens/gcWindow_Offerwall.h"

#include "engine/base/WideText.h"
#include "engine/kit/KCAdRegistry.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

void gcWindow_Offerwall::addProvider(int32_t provider)
{
    // push_front with pop_back makes a queue: the first provider announced is the first one used.
    providers.push_front(provider);
    showOffers();
}

void gcWindow_Offerwall::onGuiLoaded(const pugi::xml_node&)
{
    // The label holds its key until the window's texts are looked up.
    if (auto* body = widgetAs<KEV::KC_GUI_WLABEL>(gui.get(), ID_BODY))
        invitation = localised(wideToUtf8(body->text()));
}

void gcWindow_Offerwall::onShow()
{
    showOffers();
}

void gcWindow_Offerwall::showOffers()
{
    const bool wall = KCAdRegistry::instance().find(KCAdRegistry::AD_SPONSORPAY) != nullptr;
    setButtonEnabled(gui.get(), ID_PROVIDER_WALL, wall);
    setButtonEnabled(gui.get(), ID_ANNOUNCED, !providers.empty());
    setLabel(gui.get(), ID_BODY, wall || !providers.empty() ? invitation : localised("offers_txt_none"));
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
    // Every button closes the window, including one that showed nothing.
    hideIfShown(name);
}
