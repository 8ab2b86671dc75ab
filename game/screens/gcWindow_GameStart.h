#pragma once
#include <cstdint>
#include <string>

#include "engine/core/KCPropertyMap.h"
#include "engine/ui/KCWindow.h"

// The banner at the start of a level ("GP_Start"): the level's number
// (label 2), a tip (label 3) and a close button (1). The level waits while it
// is up; once it has gone the level goes on and its first tutorial step shows.
class gcWindow_GameStart : public KCWindow {
public:
    static constexpr const char* kTypeName = "TWindow_GameStart";
    enum : int32_t { ID_CLOSE = 1, ID_NUMBER = 2, ID_TIP = 3 };

    static KCWindow* create();
    // Enters the type in the window type registry.
    static void registerType();
    // Which of n tips a start shows, from the frame timer's last reading.
    static int32_t tipIndex(size_t tipCount, uint32_t timeMs);

    void onSettings(const pugi::xml_node& node) override;
    void onShow() override;
    void onButton(int32_t id) override;
    void onHidden() override;

    std::wstring levelNumberFormat;
    // The tips: keys "0", "1", ... with localisation keys as values.
    KCPropertyMap settings;
};
