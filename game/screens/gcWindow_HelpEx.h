#pragma once
#include "engine/core/KCPropertyMap.h"
#include "game/screens/gcWindow_Help.h"

// A help page with tab buttons to the other help pages ("Help",
// "Help_Solving", "Help_Gameplay", "Help_TipsTricks"); a card of the solving
// page leads into the tutorial list.
class gcWindow_HelpEx : public gcWindow_Help {
public:
    static constexpr const char* kTypeName = "TWindow_HelpEx";
    static KCWindow* create();
    static void registerType();

    void onSettings(const pugi::xml_node& node) override;
    void onButton(int32_t id) override;
    void onItemClick(KCPagesItem* item) override;

    static void backAfterFade(void* self);

    KCPropertyMap settings;
};
