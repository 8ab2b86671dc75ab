#pragma once
// What the title, menu and finish windows share besides gcScreens: the scene
// fade, level-number labels and the state of the current level.
#include <cstdint>
#include <string>

class KCGuiContainer;
class KCPack;
class KCPropertyMap;

namespace gcScreens {

// The current pack; null without one.
KCPack* currentPack();
// The current level's properties; null without a current pack or level.
KCPropertyMap* currentLevel();
// The current pack is a tutorial pack.
bool inTutorialPack();
// Sends a text command to the game, when there is one.
void sendCommand(const std::string& command);

// Opens "Fade_Transition" with the follow-up as its shown callback, to run
// once the fade covers the screen. When the fade is missing, or was up
// already and will not report its open again, the follow-up runs at once.
void fadeTo(void* context, void (*followUp)(void* context));
// The last step of every follow-up: hides "Fade_Transition" and clears its
// shown callback.
void endFade();

// Shows the label's first text (kept in `format` the first time) formatted
// with one integer.
void formatLabel(KCGuiContainer* gui, int32_t id, std::wstring& format, int32_t value);

} // namespace gcScreens
