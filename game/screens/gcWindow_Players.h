#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/KCWindow.h"
#include "game/screens/gcNameEntry.h"

class KCPlayer;
class KCPlayerManager;

namespace KEV {
class KC_GUI_BUTTON5;
class KC_GUI_LISTBOX;
} // namespace KEV

// The list of profiles ("Players"): the list box (4) offers at most its
// capacity of profiles; add (5), delete (6) and choose (8), the last two
// enabled while a row is selected. Closing it goes back to the title.
class gcWindow_Players : public KCWindow {
public:
    static constexpr const char* kTypeName = "GG_WINDOW_PLAYERS";
    enum : int32_t { ID_LIST = 4, ID_ADD = 5, ID_DELETE = 6, ID_CHOOSE = 8 };

    static KCWindow* create();
    static void registerType();
    // True when no profile has exactly this name.
    static bool validateName(const std::wstring& name);

    // The profiles the list offers, in the manager's order: the first
    // `capacity` of them, the current one always among them (in the last
    // row when it comes later). Those past them keep their place in the
    // manager and in the save, and are offered as the ones before them are
    // deleted.
    static std::vector<const KCPlayer*> offered(const KCPlayerManager& manager, size_t capacity);

    void onGuiLoaded(const pugi::xml_node& gui) override;
    // Pointer buttons and keys reach the list; the buttons then follow its
    // selection.
    int32_t onKeyDown(int32_t key) override;
    KEV::KC_GUI_EVENT* onKeyUp(int32_t key) override;
    void onShowEnd() override;
    void onHidden() override;
    void onButton(int32_t id) override;

    void fillList();
    void selectCurrent();
    void updateButtons();
    void updateAddButton();
    void askNewName();
    void addPlayer(const std::wstring& playerName);
    void askDelete();
    void deletePlayer(const std::wstring& playerName);
    void selectAndClose();

    static void nameEntered(void* self, bool confirmed, const std::wstring& name);
    static void deleteAnswer(void* self, int32_t answer);

    KEV::KC_GUI_LISTBOX* list = nullptr;
    KEV::KC_GUI_BUTTON5* addButton = nullptr;
    KEV::KC_GUI_BUTTON5* deleteButton = nullptr;
    KEV::KC_GUI_BUTTON5* chooseButton = nullptr;
    gcNameEntry nameEntry;
    // The name asked about in "Players_Confirm_Del".
    std::wstring pendingDelete;

private:
    bool atCapacity() const;
};
