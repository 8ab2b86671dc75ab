/*
 * Shows the banner at the start of a level. On show it pauses gameplay, writes the level number
 * and sets a tip picked from the settings by the frame time. On hide it resumes gameplay and asks
 * the tutorial for the level's first step.
 */
#include "game/screens/gcWindow_GameStart.h"

#include "engine/core/KCFrameTimer.h"
#include "engine/kit/KCPack.h"
#include "game/play/gcGameplayLinks.h"
#include "engine/ui/KCWindowManager.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcWindowFactory.h"

KCWindow* gcWindow_GameStart::create()
{
    return gcCreateWindow<gcWindow_GameStart>();
}

void gcWindow_GameStart::registerType()
{
    registerWindowType(kTypeName, &create);
}

int32_t gcWindow_GameStart::tipIndex(size_t tipCount, uint32_t timeMs)
{
    if (tipCount <= 1)
        return 0;
    // The multiply and add wrap modulo 2^32; example: timeMs 0 gives 1013904223, which with 3 tips
    // picks index 1.
    const uint32_t next = timeMs * 1664525u + 1013904223u;
    // Every tip, the last one included, can be drawn.
    return static_cast<int32_t>(next % static_cast<uint32_t>(tipCount));
}

void gcWindow_GameStart::onSettings(const pugi::xml_node& node)
{
    settings.load(node);
}

void gcWindow_GameStart::onShow()
{
    gcScreens::sendCommand("gameplay::pause");
    const KCPropertyMap* level = gcScreens::currentLevel();
    gcScreens::formatLabel(gui.get(), ID_NUMBER, levelNumberFormat, level ? level->getInt("number") : 0);

    // Without tips the label shows none.
    const size_t tips = settings.entries().size();
    std::wstring tip;
    if (tips > 0) {
        // With no frame timer the time reads 0, which always picks the same tip.
        const uint32_t now = g_frameTimer ? g_frameTimer->currentTime : 0;
        const std::string key = std::to_string(tipIndex(tips, now));
        // An index with no matching key leaves the tip empty.
        if (settings.find(key))
            tip = gcScreens::localised(settings.getString(key));
    }
    gcScreens::setLabel(gui.get(), ID_TIP, tip);
}

void gcWindow_GameStart::onButton(int32_t id)
{
    if (id == ID_CLOSE)
        hideShownByName();
}

void gcWindow_GameStart::onHidden()
{
    // Resume goes out on hide, whichever route closed the banner.
    gcScreens::sendCommand("gameplay::resume");
    gcIScreenGame* game = gcScreens::game();
    gcITutorialController* tutorial = game ? game->tutorial() : nullptr;
    const KCPropertyMap* level = gcScreens::currentLevel();
    if (tutorial && level)
        tutorial->showStep(level->getString("name"), 0);
}
