#pragma once
#include "game/screens/gcPagedWindow.h"

// The trophy list "Trophy": every trophy as a card, earned or not.
class gcWindow_Trophy : public gcPagedWindow {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_TROPHY";

    void onLoad(const pugi::xml_node& root) override;
    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onShow() override;
    void onShown() override;
    void onHide() override;
    void onHidden() override;
    void refresh() override;
    void onButton(int32_t id) override;
    KCPagesItem* createItem(const pugi::xml_node& element, int32_t index) override;
};
