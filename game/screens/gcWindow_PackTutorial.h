#pragma once
#include "game/screens/gcWindow_Pack.h"

// The tutorial list "Tutorial": the tutorial packs as cards; a click enters
// the pack, without locks, prices or advertisements.
class gcWindow_PackTutorial : public gcWindow_Pack {
public:
    static constexpr const char* kTypeName = "TWindow_PackTutorial";
    static KCWindow* create();
    static void registerType();

    void onShow() override;
    void onHide() override;
    void onItemClick(KCPagesItem* item) override;
};
