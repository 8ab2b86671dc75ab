#pragma once
#include <cstdint>

#include "engine/ui/KCWindow.h"

// The side bar "Sidebar": the way between the menu scenes (packs, trophies,
// options, back, shop, tutorial, offer wall). Its back button (5) is shown
// with the level list only, where the platform has one.
class gcWindow_Sidebar : public KCWindow {
public:
    static constexpr const char* kTypeName = "WindowSidebar";
    enum : int32_t {
        ID_PACKS = 2,
        ID_TROPHIES = 3,
        ID_OPTIONS = 4,
        ID_BACK = 5,
        ID_SHOP = 6,
        ID_TUTORIAL = 8,
        ID_OFFERWALL = 9,
    };

    gcWindow_Sidebar();

    void onShowEnd() override;
    void onButton(int32_t id) override;

    // Hides the scene windows that are shown (titles and lists).
    static void switchTitle(bool immediate);
    void onBack();
    static void backAfterFade(void* self);

    // The level list's show and hide set-ups show and hide the back button.
    static void onLevelsShown(void* self);
    static void onLevelsHidden(void* self);

private:
    // The edition names a platform other than 1.
    static bool hasBackButton();
    void showBackButton(bool visible);
    // Hangs the back button's set-ups on the level list, once it is loaded.
    void bindLevels();
    bool m_levelsBound = false;
};
