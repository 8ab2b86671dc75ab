/*
 * Gives the screens one way to reach the running game's data, state, windows, packs, event hub and
 * player, and the linked game object. It also holds small helpers that act on widget trees by id.
 * Each accessor starts again from the application data, so all of them follow the block the
 * application currently holds. The widget helpers do nothing when a tree, id or widget class does
 * not match.
 */
#include "game/screens/gcScreens.h"

#include "engine/kit/KCStoreConfig.h"
#include "engine/base/WideText.h"
#include "engine/core/Format.h"
#include "engine/core/KCLocalization.h"
#include "engine/kit/KCPacks.h"
#include "engine/kit/KCPagesItem.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/core/gcApplication.h"
#include "game/core/gcGameData.h"
#include "game/core/gcPlayer.h"
#include "game/play/gcEdition.h"
#include "game/screens/gcIScreenGame.h"

gcHubListener::gcHubListener() : m_hub(&gcScreens::events())
{
    // The hub is stored at construction and the same one is left in the destructor, rather than
    // looking it up again.
    m_hub->add(this);
}

gcHubListener::~gcHubListener()
{
    m_hub->remove(this);
}

namespace gcScreens {

// The block the running application works on, which is the one the game
// object and its windows were loaded into.
gcGameData& data()
{
    return applicationData();
}

gcGameState& state()
{
    return *data().state;
}

KCWindowManager& windows()
{
    return state().windowManager;
}

KCPacks& packs()
{
    return state().packs;
}

KCEventList& events()
{
    return state().eventHub;
}

gcPlayer* currentPlayer()
{
    // A current player of another class counts as none.
    return dynamic_cast<gcPlayer*>(state().playerManager.current());
}

namespace {
gcIScreenGame* g_game = nullptr;
}

gcIScreenGame* game()
{
    return g_game;
}

void setGame(gcIScreenGame* game)
{
    g_game = game;
}

bool editionFlag(const char* key)
{
    return data().editionSettings.getInt(key) != 0;
}

bool sellsThroughStore()
{
    return gcSellsThroughStore(data().editionSettings);
}

const KCStoreProduct* storeProduct(const std::string& inapp)
{
    // No lookup happens without a name or when the edition sells for coins, so callers may pass an
    // item's inapp name unchecked.
    if (inapp.empty() || !sellsThroughStore())
        return nullptr;
    return KCStoreConfig::instance().findByName(inapp);
}

std::wstring storePriceText(const KCStoreProduct* record)
{
    if (!record || !record->available)
        return localised("loading");
    return utf8ToWide(record->priceText);
}

bool checkPlatform()
{
    return data().checkPlatform();
}

void playSound(const std::string& name)
{
    state().soundManager.play(name);
}

KCWindow* shownWindow(const std::string& name)
{
    // A loaded but hidden window counts as absent.
    KCWindow* window = windows().find(name);
    return window && window->shown ? window : nullptr;
}

bool isShown(const std::string& name)
{
    return shownWindow(name) != nullptr;
}

void hideIfShown(const std::string& name, bool instant)
{
    if (KCWindow* window = shownWindow(name))
        window->hide(instant);
}

KCWindow* open(const std::string& name, int32_t instant)
{
    return windows().open(name, instant);
}

KEV::KC_GUI_OBJECT* widget(KCGuiContainer* gui, int32_t id)
{
    // A tree without a root yields null, just as a missing id does.
    if (!gui || !gui->root)
        return nullptr;
    return gui->root->findChild(id);
}

void showWidget(KEV::KC_GUI_OBJECT* widget, bool visible)
{
    if (!widget)
        return;
    widget->setVisible(visible);
    // Each descendant's own visibility is set recursively, not only the parent's.
    for (const auto& child : widget->children)
        showWidget(child.get(), visible);
}

void showWidget(KCGuiContainer* gui, int32_t id, bool visible)
{
    showWidget(widget(gui, id), visible);
}

void setLabel(KCGuiContainer* gui, int32_t id, const std::wstring& text)
{
    if (auto* label = widgetAs<KEV::KC_GUI_WLABEL>(gui, id))
        label->setText(text);
}

void setButtonEnabled(KCGuiContainer* gui, int32_t id, bool enabled)
{
    if (auto* button = widgetAs<KEV::KC_GUI_BUTTON5>(gui, id))
        button->setState(enabled ? KEV::KC_GUI_BUTTON5::NORMAL : KEV::KC_GUI_BUTTON5::DISABLED);
}

void setPicture(KEV::KC_GUI_OBJECT* widget, const std::string& textureName)
{
    auto* picture = dynamic_cast<KEV::KC_GUI_IMAGE*>(widget);
    // When the texture is the same, the picture is left alone, without a release and reacquire.
    if (!picture || picture->animation.textureName() == textureName)
        return;
    // A picture that held its old texture releases it before the switch and acquires the new one
    // after; a picture that held none still holds none.
    const bool held = picture->animation.holdsTexture();
    if (held)
        picture->animation.releaseTexture();
    picture->setAnimation(textureName);
    if (held)
        picture->animation.acquireTexture();
}

std::wstring localised(const std::string& key)
{
    return state().localization.get(key);
}

int32_t cardId(const KCPagesItem& item, const char* key)
{
    const KCProperty* property = item.properties.find(key);
    return property ? property->getInt() : -1;
}

void showCardOpenState(KCPagesItem& item, bool isOpen, bool& noClosedYet, KCPagesItem* previous)
{
    // For cards open, open, closed, closed, the third card clears the flag and marks the second as
    // active. The fourth finds the flag cleared and marks nothing. Every card hides its own active
    // part.
    if (!isOpen && noClosedYet) {
        // Only the first closed card counts: with none open before it, no
        // card is marked, not even a closed one.
        noClosedYet = false;
        if (previous)
            showWidget(previous->gui.get(), cardId(*previous, "gui_active"), true);
    }
    showWidget(item.gui.get(), cardId(item, "gui_open"), isOpen);
    showWidget(item.gui.get(), cardId(item, "gui_close"), !isOpen);
    showWidget(item.gui.get(), cardId(item, "gui_active"), false);
}

KCPack* currentPack()
{
    return packs().currentPack;
}

KCPropertyMap* currentLevel()
{
    KCPack* pack = currentPack();
    return pack && pack->currentLevel ? &pack->currentLevel->properties : nullptr;
}

bool inTutorialPack()
{
    const KCPack* pack = currentPack();
    return pack && pack->kind == KCPack::KIND_TUTORIAL;
}

void sendCommand(const std::string& command)
{
    if (gcIScreenGame* g = game())
        g->onCommand(command);
}

void formatLabel(KCGuiContainer* gui, int32_t id, std::wstring& format, int32_t value)
{
    auto* label = widgetAs<KEV::KC_GUI_WLABEL>(gui, id);
    if (!label)
        return;
    // The first call keeps the label's own text as the format, so later calls reuse that format
    // after the label already shows a number.
    if (format.empty())
        format = label->text();
    constexpr size_t kCapacity = 512;
    wchar_t buffer[kCapacity] = {};
    formatWString(buffer, kCapacity, format.c_str(), value);
    label->setText(std::wstring(buffer));
}

} // namespace gcScreens
