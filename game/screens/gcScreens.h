#pragma once
// What the game's screens share: the event ids they post and hear, the way
// to the game's data and state, and small helpers over widget trees.
#include <cstdint>
#include <string>

#include "engine/core/KCEventList.h"
#include "game/core/gcGameEvents.h"

class KCGuiContainer;
class KCPack;
class KCPacks;
class KCPagesItem;
class KCProperty;
class KCPropertyMap;
struct KCStoreProduct;
class KCWindow;
class KCWindowManager;
class gcGameData;
class gcGameState;
class gcIScreenGame;
class gcPlayer;
namespace KEV {
class KC_GUI_OBJECT;
class G_TROPHY;
} // namespace KEV

// Event ids only the screens post or listen to on the game's event hub;
// those they share with the game's core are gcGameEvent.
enum gcScreenEvent : int32_t {
    SHOP_SHOWN = 25,
    SHOP_OPENED = 26,           // queued: the open effect ended
    SHOP_CLOSED_IN_LEVEL = 27,  // queued
};

// The payloads: event 28 carries the key and the property, the trophy
// event (-1) the trophy.
using gcPropertyClosure = KEV::gCallback<std::string, const KCProperty*>;
using gcTrophyClosure = KEV::gCallback<KEV::G_TROPHY*>;

// An event follower on the game's hub for as long as it lives.
class gcHubListener : public KEV::gListener {
protected:
    gcHubListener();
    ~gcHubListener();
    gcHubListener(const gcHubListener&) = delete;
    gcHubListener& operator=(const gcHubListener&) = delete;

    // The hub it follows (the one of the state it was made in).
    KCEventList* m_hub;
};

namespace gcScreens {

gcGameData& data();
// The state of the game's data block.
gcGameState& state();
KCWindowManager& windows();
KCPacks& packs();
KCEventList& events();
// The current player as the game's profile; null when there is none.
gcPlayer* currentPlayer();
// The game object's screen side; null until one is set.
gcIScreenGame* game();
// Sets (or, with null, clears) the game the screens act on.
void setGame(gcIScreenGame* game);

// The current pack; null without one.
KCPack* currentPack();
// The current level's properties; null without a current pack or level.
KCPropertyMap* currentLevel();
// The current pack is a tutorial pack.
bool inTutorialPack();
// Sends a text command to the game, when there is one.
void sendCommand(const std::string& command);

// An edition setting read as a flag (its integer form is not 0).
bool editionFlag(const char* key);
// The edition sells through the store rather than for coins.
bool sellsThroughStore();
// The store's record that sells a shop item or a pack (its "inapp" name),
// when the edition sells through the store; null otherwise.
const KCStoreProduct* storeProduct(const std::string& inapp);
// A store record's price as shown: the store's text once it has listed the
// product, "loading" before.
std::wstring storePriceText(const KCStoreProduct* record);
// The edition's platform code is 2 or 3.
bool checkPlatform();
// Plays a sound of the group "sounds".
void playSound(const std::string& name);

// The loaded window of that name when it is shown, else null.
KCWindow* shownWindow(const std::string& name);
bool isShown(const std::string& name);
// Hides the window when it is shown.
void hideIfShown(const std::string& name, bool instant = false);
// Opens a loaded window; null for an unknown name.
KCWindow* open(const std::string& name, int32_t instant = 0);

// The widget of that id below the root of a tree, as T; null when absent or
// of another class.
KEV::KC_GUI_OBJECT* widget(KCGuiContainer* gui, int32_t id);
template <class T>
T* widgetAs(KCGuiContainer* gui, int32_t id)
{
    return dynamic_cast<T*>(widget(gui, id));
}
// Shows or hides a widget with everything below it; nothing when absent.
void showWidget(KEV::KC_GUI_OBJECT* widget, bool visible);
void showWidget(KCGuiContainer* gui, int32_t id, bool visible);
// Sets the text of the label of that id; nothing when it is no label.
void setLabel(KCGuiContainer* gui, int32_t id, const std::wstring& text);
// Shows the label's first text (kept in `format` the first time) formatted
// with one integer.
void formatLabel(KCGuiContainer* gui, int32_t id, std::wstring& format, int32_t value);
// A button of that id: enabled shows its normal look (state 0), disabled
// its disabled look (state 4); nothing when it is no button.
void setButtonEnabled(KCGuiContainer* gui, int32_t id, bool enabled);

// Gives a picture widget another texture; a picture holding its texture
// takes the new one at once. Nothing when it is no picture.
void setPicture(KEV::KC_GUI_OBJECT* widget, const std::string& textureName);

// The localised text of a key (the key itself when the table lacks it).
std::wstring localised(const std::string& key);

// A card's GUI id stored under a key of its properties; -1 when the key is
// absent.
int32_t cardId(const KCPagesItem& item, const char* key);

// One card of a walk over a list in order: its "gui_open" part shown when
// open, its "gui_close" part when closed; the first closed card after an
// open one marks the card before it with its "gui_active" part. The flag
// starts set and tells that no closed card has been met yet.
void showCardOpenState(KCPagesItem& item, bool isOpen, bool& noClosedYet, KCPagesItem* previous);

} // namespace gcScreens
