#pragma once
#include <cstdint>

#include "game/screens/gcScreens.h"
#include "game/screens/gcPagedWindow.h"

class KCProperty;
class KCStoreItem;

// The shop "Shop": product cards bought for in-game money, or through the
// store backend in the in-app edition, and the player's money. Opened over
// a running level, it pauses the level while shown.
class gcWindow_Shop : public gcPagedWindow, public gcHubListener {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_SHOP";
    enum : int32_t { ID_CLOSE = 1, ID_MONEY = 2, ID_STORE = 7, ID_OFFERWALL = 9 };

    gcWindow_Shop();

    void onLoad(const pugi::xml_node& root) override;
    void onShow() override;
    void onShown() override;
    void onHidden() override;
    void refresh() override;
    void onButton(int32_t id) override;
    KCPagesItem* createItem(const pugi::xml_node& element, int32_t index) override;
    void onItemClick(KCPagesItem* item) override;

    // The money label and every card's state.
    void updateMoney();
    void buy(KCStoreItem* product);
    void onPlayerProperty(std::string key, const KCProperty* property);
};
