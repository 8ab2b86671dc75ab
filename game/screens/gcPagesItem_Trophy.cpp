/*
 * A trophy card that follows one trophy by name. The constructor subscribes to the trophy-earned
 * event. acquireTextures fills the texts and both pictures from the trophy list, while reset and
 * the event only switch which picture shows.
 */
#include "game/screens/gcPagesItem_Trophy.h"

#include "engine/kit/KCTrophyList.h"
#include "game/core/gcGameData.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

gcPagesItem_Trophy::gcPagesItem_Trophy(const pugi::xml_node& element, int32_t itemIndex)
    : KCPagesItem(element, itemIndex, &state().localization)
{
    // The subscription lasts as long as the card, through the gcHubListener base.
    listen(KCTrophyList::EVENT_TROPHY_EARNED,
           KEV::makeCallback<&gcPagesItem_Trophy::onTrophyEarned>(this));
}

KEV::G_TROPHY* gcPagesItem_Trophy::findTrophy() const
{
    return state().trophies.find(properties.getString("trophy"));
}

void gcPagesItem_Trophy::acquireTextures()
{
    KCPagesItem::acquireTextures();
    const KEV::G_TROPHY* trophy = findTrophy();
    // For an unknown trophy name the card keeps its GUI's own texts, though the base textures are
    // still acquired.
    if (!trophy)
        return;
    KCGuiContainer* card = gui.get();
    setLabel(card, ID_TITLE, localised(trophy->name));
    setLabel(card, ID_DESCRIPTION, localised(trophy->description));
    setLabel(card, ID_BONUS, std::to_wstring(trophy->bonus));
    setPicture(widget(card, ID_OPEN_PICTURE), trophy->openImage.textureName());
    setPicture(widget(card, ID_CLOSED_PICTURE), trophy->closedImage.textureName());
    showOpenState(trophy->earned);
}

void gcPagesItem_Trophy::reset()
{
    const KEV::G_TROPHY* trophy = findTrophy();
    showOpenState(trophy && trophy->earned);
}

void gcPagesItem_Trophy::onTrophyEarned(KEV::G_TROPHY* trophy)
{
    // Every card hears every earned trophy; only the card whose property matches the trophy's name
    // turns.
    if (trophy && trophy->name == properties.getString("trophy"))
        showOpenState(trophy->earned);
}

void gcPagesItem_Trophy::showOpenState(bool earned)
{
    showWidget(gui.get(), ID_OPEN_PICTURE, earned);
    showWidget(gui.get(), ID_CLOSED_PICTURE, !earned);
}
