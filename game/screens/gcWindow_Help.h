/*
 * Declares the basic paged help window, whose pages createItem makes as plain cards and whose
 * button 2 hides it by name.
 */
#pragma once
#include "game/screens/gcPagedWindow.h"

// Paged help pages; button 2 closes them.
class gcWindow_Help : public gcPagedWindow {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_HELP";

    void onLoad(const pugi::xml_node& root) override;
    void onGuiLoaded(const pugi::xml_node& gui) override;
    void onButton(int32_t id) override;
    // Plain cards.
    KCPagesItem* createItem(const pugi::xml_node& element, int32_t index) override;
};
