/*
 * Runs the profile list window, whose widgets are looked up once when the GUI loads. Each show
 * refills the list box from the shared player manager, selects the current profile and sets the
 * buttons' looks from the selection and the capacity. Add asks for a name and adds it through the
 * game. Delete asks a confirmation window and keeps the name until the answer comes. Choose makes
 * the selected profile current and closes. Each change that succeeds refills the list and saves.
 */
#include "game/screens/gcWindow_Players.h"

#include "engine/kit/KCPlayerManager.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "game/core/gcGameState.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcWindowFactory.h"
#include "game/screens/gcWindow_ConfirmEx.h"

namespace {

// The profiles live in the manager of the shared game state, not in this window.
KCPlayerManager& players()
{
    return gcScreens::state().playerManager;
}

// Without a game screen the change is kept in memory but not saved.
void save()
{
    if (gcIScreenGame* game = gcScreens::game())
        game->save();
}

// Looks only: a button whose look is "disabled" cannot be pressed. An
// enabled one keeps the look it has (the pointer over it, pressed).
void setButtonLook(KEV::KC_GUI_BUTTON5* button, bool enabled)
{
    if (!button)
        return;
    if (!enabled)
        button->setState(KEV::KC_GUI_BUTTON5::DISABLED);
    else if (button->state == KEV::KC_GUI_BUTTON5::DISABLED)
        button->setState(KEV::KC_GUI_BUTTON5::NORMAL);
}

} // namespace

KCWindow* gcWindow_Players::create()
{
    return gcCreateWindow<gcWindow_Players>();
}

void gcWindow_Players::registerType()
{
    registerWindowType(kTypeName, &create);
}

bool gcWindow_Players::validateName(const std::wstring& name)
{
    return players().find(name) == nullptr;
}

void gcWindow_Players::onGuiLoaded(const pugi::xml_node&)
{
    // Any of these may come back null; each use below checks it first.
    list = gcScreens::widgetAs<KEV::KC_GUI_LISTBOX>(gui.get(), ID_LIST);
    addButton = gcScreens::widgetAs<KEV::KC_GUI_BUTTON5>(gui.get(), ID_ADD);
    deleteButton = gcScreens::widgetAs<KEV::KC_GUI_BUTTON5>(gui.get(), ID_DELETE);
    chooseButton = gcScreens::widgetAs<KEV::KC_GUI_BUTTON5>(gui.get(), ID_CHOOSE);
}

// The order matters: the selection needs the refilled rows, and the buttons follow the selection.
void gcWindow_Players::onShowEnd()
{
    fillList();
    selectCurrent();
    updateButtons();
}

void gcWindow_Players::onHidden()
{
    // Hiding the list opens the title, whichever button hid it.
    gcScreens::open("Title");
}

bool gcWindow_Players::atCapacity() const
{
    // With no list this reports false, but updateAddButton still disables add because it tests the
    // list itself.
    return list && static_cast<uint32_t>(list->itemCount()) >= list->maxItems;
}

std::vector<const KCPlayer*> gcWindow_Players::offered(const KCPlayerManager& manager, size_t capacity)
{
    std::vector<const KCPlayer*> rows;
    const KCPlayer* current = manager.current();
    bool currentOffered = false;
    for (const auto& player : manager.players()) {
        // A capacity of zero offers no row.
        if (rows.size() == capacity)
            break;
        // The last row is the current profile's when it comes later.
        if (rows.size() + 1 == capacity && current && !currentOffered && player.get() != current) {
            rows.push_back(current);
            break;
        }
        rows.push_back(player.get());
        // Once the current profile has been passed in order, the last row is an ordinary one.
        currentOffered = currentOffered || player.get() == current;
    }
    return rows;
}

void gcWindow_Players::fillList()
{
    if (!list)
        return;
    // The selection is reset along with the rows; selectCurrent sets it again.
    list->clearItems();
    list->setSelectedRow(-1);
    for (const KCPlayer* player : offered(players(), list->maxItems))
        list->addItem(player->nameUtf8());
}

void gcWindow_Players::selectCurrent()
{
    // An empty manager leaves no row selected. The current profile is among the offered rows, so
    // its name is found; with none current, the first row is taken.
    if (!list || players().players().empty())
        return;
    if (const KCPlayer* current = players().current())
        list->selectText(current->name);
    else
        list->setSelectedRow(0);
}

void gcWindow_Players::updateButtons()
{
    // Delete and choose need a selected row, which the list reports as selected text.
    const bool selected = list && list->getSelectedText();
    setButtonLook(deleteButton, selected);
    setButtonLook(chooseButton, selected);
    updateAddButton();
}

void gcWindow_Players::updateAddButton()
{
    setButtonLook(addButton, list && !atCapacity());
}

int32_t gcWindow_Players::onKeyDown(int32_t key)
{
    // The base window handles the key first, and its result is passed on unchanged.
    const int32_t taken = KCWindow::onKeyDown(key);
    // A click on a row selects it: the buttons follow the selection.
    updateButtons();
    return taken;
}

KEV::KC_GUI_EVENT* gcWindow_Players::onKeyUp(int32_t key)
{
    KEV::KC_GUI_EVENT* result = KCWindow::onKeyUp(key);
    // So do the arrow keys.
    updateButtons();
    return result;
}

void gcWindow_Players::onButton(int32_t id)
{
    switch (id) {
    case ID_ADD:
        askNewName();
        break;
    case ID_DELETE:
        askDelete();
        break;
    case ID_CHOOSE:
        selectAndClose();
        break;
    default:
        break;
    }
}

void gcWindow_Players::askNewName()
{
    // The answer comes back through nameEntered, with this window as self.
    nameEntry.open(this, &gcWindow_Players::nameEntered);
}

void gcWindow_Players::nameEntered(void* self, bool confirmed, const std::wstring& name)
{
    if (confirmed)
        static_cast<gcWindow_Players*>(self)->addPlayer(name);
}

void gcWindow_Players::addPlayer(const std::wstring& playerName)
{
    gcIScreenGame* game = gcScreens::game();
    // A name the game refuses leaves the list and the save untouched.
    if (!game || !game->addPlayer(playerName))
        return;
    fillList();
    if (list)
        list->selectText(playerName);
    updateButtons();
    save();
}

void gcWindow_Players::askDelete()
{
    const std::wstring* selected = list ? list->getSelectedText() : nullptr;
    if (!selected)
        return;
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(gcScreens::open("Players_Confirm_Del"));
    if (!confirm)
        return;
    // The name is copied because the answer may come after the list was refilled.
    pendingDelete = *selected;
    // Only the extended confirmation shows the name in its text.
    if (auto* extended = dynamic_cast<gcWindow_ConfirmEx*>(confirm))
        extended->setExtraText(pendingDelete);
    confirm->yesNoCallback.set(this, &gcWindow_Players::deleteAnswer);
}

void gcWindow_Players::deleteAnswer(void* self, int32_t answer)
{
    auto* window = static_cast<gcWindow_Players*>(self);
    // Only a yes (1) deletes; any other answer leaves the profile.
    if (answer == 1)
        window->deletePlayer(window->pendingDelete);
}

void gcWindow_Players::deletePlayer(const std::wstring& playerName)
{
    // A name the manager no longer has changes nothing and saves nothing.
    if (!players().remove(playerName))
        return;
    fillList();
    // The deleted row may have been the selected one, so the current profile is selected again.
    selectCurrent();
    updateButtons();
    save();
}

void gcWindow_Players::selectAndClose()
{
    // Read before the hide: the list is refilled at the next show.
    const std::wstring* selected = list ? list->getSelectedText() : nullptr;
    const std::wstring chosen = selected ? *selected : std::wstring();
    hideShownByName();
    // With nothing selected the window still closes, and the current profile stays as it was.
    if (selected)
        players().setCurrentByName(chosen);
}
