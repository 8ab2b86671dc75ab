/*
 * Shows the money and total stars each time the bar is shown. Between shows it keeps the money
 * current through the PLAYER_PROPERTY hub event.
 */
#include "game/screens/gcWindow_BarMoney.h"

#include "engine/core/KCProperty.h"
#include "engine/base/WideText.h"
#include "engine/kit/KCPacks.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

gcWindow_BarMoney::gcWindow_BarMoney()
{
    // The subscription is made in the constructor, before the GUI loads. Until onGuiLoaded runs,
    // moneyLabel is null and money events are ignored.
    listen(PLAYER_PROPERTY, KEV::makeCallback<&gcWindow_BarMoney::onPlayerProperty>(this));
}

void gcWindow_BarMoney::onGuiLoaded(const pugi::xml_node&)
{
    moneyLabel = widgetAs<KEV::KC_GUI_WLABEL>(gui.get(), ID_MONEY);
    starsLabel = widgetAs<KEV::KC_GUI_WLABEL>(gui.get(), ID_STARS);
}

void gcWindow_BarMoney::onShow()
{
    if (starsLabel)
        starsLabel->setText(std::to_wstring(packs().totalStars()));
    if (const gcPlayer* player = currentPlayer(); player && moneyLabel)
        moneyLabel->setText(std::to_wstring(player->statistics.getInt("money")));
}

void gcWindow_BarMoney::onButton(int32_t) {}

void gcWindow_BarMoney::onPlayerProperty(std::string key, const KCProperty* property)
{
    // Only the "money" key updates the label, and its value is read as a string, whereas onShow
    // writes the integer from statistics.
    if (key == "money" && property && moneyLabel)
        moneyLabel->setText(utf8ToWide(property->getString()));
}
