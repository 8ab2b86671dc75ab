#pragma once
#include <cstdint>

#include "engine/ui/KCWindow.h"

// The pause menu of a running level ("GP_Menu"): resume (1), restart (2),
// leave the level (3), options (4) and shop (5); any other id does nothing.
// It pauses the level while it is up; only resume lets the level go on.
class gcWindow_GameMenu : public KCWindow {
public:
    static constexpr const char* kTypeName = "TWindow_GameMenu";
    enum : int32_t { ID_RESUME = 1, ID_RESTART = 2, ID_LEAVE = 3, ID_OPTIONS = 4, ID_SHOP = 5 };

    static KCWindow* create();
    // Enters the type in the window type registry.
    static void registerType();

    void onShow() override;
    void onShowEnd() override;
    void onButton(int32_t id) override;

    static void restartConfirmed(void* self, int32_t answer);
    static void closeLevelAfterFade(void* self, int32_t answer);

private:
    // Opens a confirmation, the tutorial's own in a tutorial pack, answering
    // to `answer`.
    void confirm(const char* windowName, const char* tutorialName,
                 void (*answer)(void*, int32_t));
    static void toLevelList(void* self);
};
