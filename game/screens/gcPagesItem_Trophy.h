#pragma once
#include <cstdint>

#include "game/screens/gcScreens.h"
#include "engine/kit/KCPagesItem.h"

namespace KEV {
class G_TROPHY;
}

// One trophy card: the trophy named by its property "trophy", with its
// title, description and bonus, and its earned or unearned picture; a trophy
// earned while the card is around turns the card at once.
class gcPagesItem_Trophy : public KCPagesItem, public gcHubListener {
public:
    // GUI ids of a card.
    enum : int32_t {
        ID_CLOSED_PICTURE = 0,
        ID_OPEN_PICTURE = 1,
        ID_TITLE = 2,
        ID_DESCRIPTION = 3,
        ID_BONUS = 4,
    };

    gcPagesItem_Trophy(const pugi::xml_node& element, int32_t index);

    void acquireTextures() override;
    void reset() override;
    void onTrophyEarned(KEV::G_TROPHY* trophy);
    // The open picture shown when earned, the closed one when not.
    void showOpenState(bool earned);

private:
    KEV::G_TROPHY* findTrophy() const;

};
