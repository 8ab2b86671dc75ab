#pragma once
#include <cstdint>
#include <string>

#include "engine/kit/KCPagesItem.h"

class KCStoreItem;

// One product card of the shop: the product's title, annotation, price and
// picture, and a buy button enabled only when the product can be bought now.
// A product the player owns every tier of shows that it is owned, with
// neither price nor buy button.
class gcPagesItem_Shop : public KCPagesItem {
public:
    // GUI ids of a card.
    enum : int32_t {
        ID_BUY = 1,
        ID_TITLE = 2,
        ID_ANNOTATION = 3,
        ID_PRICE = 4,
        ID_IMAGE = 5,
        ID_NOT_AVAILABLE = 6,
        ID_OWNED = 7,
        // The coin before a price in coins.
        ID_COIN = 11,
    };
    enum class State { Normal, Loading, Missing, Owned };

    // A card element: its GUI and properties, the product named by "type",
    // and "gameplayonly".
    gcPagesItem_Shop(const pugi::xml_node& element, int32_t index);

    void acquireTextures() override;
    void releaseTextures() override;
    // A click on the buy button plays "buyclick" and is the card's click;
    // a release anywhere else on the card is not.
    int32_t onKeyUp(int32_t key) override;
    // Fills the card again.
    void reset() override;

    // Reads the product and writes the card's texts, picture and state.
    void fill();
    void updateVisibility();
    // The buy button is enabled only for a request of a product that exists,
    // may be bought in this scene and is of use now.
    void updateState(bool request);

    std::wstring defaultAnnotation;
    std::string defaultImage;
    std::string productName;
    int32_t price = 0;
    std::string priceText;
    std::wstring annotation;
    std::string image;
    bool texturesHeld = false;
    bool playOnly = false;
    bool found = false;
    // The price is the store's text, not coins.
    bool storePrice = false;
    State state = State::Missing;
};
