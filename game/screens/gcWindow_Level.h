#pragma once
#include <cstdint>
#include <string>

#include "engine/core/KCPropertyMap.h"
#include "engine/kit/KCPages.h"
#include "engine/ui/KCWindow.h"

// The level grid "Levels": the levels of the current pack as cards, open or
// closed, with their number and stars. The list shown is the pack's own;
// this window only borrows it while shown. A click on an open level fades
// into that level.
class gcWindow_Level : public KCWindow, public KIPagesDelegate {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_LEVEL";

    ~gcWindow_Level() override;

    void onSettings(const pugi::xml_node& node) override;
    void onShow() override;
    void onShown() override;
    void onHide() override;
    void onHidden() override;
    void refresh() override;
    void onButton(int32_t id) override;
    void onItemClick(KCPagesItem* item) override;

    // Shows on the level card whether it is open, its number and its stars.
    static void fillItem(KCPagesItem& level, bool& beforeFirstClosed, KCPagesItem* previous);
    void fillCards();

    static void onFadeShown(void* self);
    static void startChosenLevel(void* self);
    // After a level that did not start, once the list's close has ended.
    static void showListAgain(void* self);
    static void onHealthAnswer(void* self, int32_t answer);

    KCPropertyMap settings;
    // The name of the level last clicked.
    std::string chosenLevel;
    // The current pack's list while this window shows it.
    KCPages* list = nullptr;

private:
    // Gives the list back to its pack: out of the content bots, indicator off.
    void releaseList();
};
