/*
 * Shows the current pack's level grid, borrowing the pack's own page list while the window is
 * shown. onShow takes the list, parents it to this window, wires the page indicator, lays out only
 * the current page, fills every card and adds the list to the content bots. onShown lays out all
 * pages, onHide goes back to the current page only, and onHidden or the destructor give the list
 * back. A click on an open level stores its name, fades, hides the level windows and starts it;
 * with no hearts outside tutorial packs it offers the shop instead.
 */
#include "game/screens/gcWindow_Level.h"

#include <pugixml.hpp>

#include "engine/core/KCResourceManager.h"
#include "engine/kit/KCPacks.h"
#include "engine/ui/KCGUI_PageNumber.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "game/core/gcPlayer.h"
#include "game/screens/gcIScreenGame.h"
#include "game/screens/gcScreens.h"

using namespace gcScreens;

gcWindow_Level::~gcWindow_Level()
{
    // Without this the pack's list would keep a delegate pointing at a destroyed window.
    releaseList();
}

void gcWindow_Level::releaseList()
{
    if (!list)
        return;
    // The content bots would delete the pack's own list with this window.
    contentBots.remove(list);
    // Cleared only while it still points here, so a delegate set by another owner is kept.
    if (list->delegate == this)
        list->delegate = nullptr;
    list->setPageIndicator(nullptr);
    list = nullptr;
}

void gcWindow_Level::onSettings(const pugi::xml_node& node)
{
    settings.load(node);
}

void gcWindow_Level::onShow()
{
    // A list borrowed before is given back first, so each show starts from a released list.
    releaseList();
    KCPack* pack = packs().currentPack;
    if (!pack)
        return;
    list = &pack->levelGrid;
    list->delegate = this;
    list->transform.parent = windowTransform.get();
    // Sliding only where checkPlatform holds, and only for an enabled list.
    list->slideEffect().enabled = checkPlatform() && list->enabled;
    if (const KCProperty* id = settings.find("gui_pagination")) {
        if (auto* indicator = widgetAs<KEV::KCGUI_PageNumber>(gui.get(), id->getInt())) {
            // The indicator starts on the list's current page, so the grid opens on the page it
            // was left at.
            indicator->pages->currentPage = list->currentPage;
            indicator->updateButtons();
            list->setPageIndicator(indicator);
        }
    }
    list->acquireTextures();
    // Only the current page is laid out while the window shows; onShown lays out the rest.
    list->currentPageOnly = true;
    list->placeItems();
    fillCards();
    contentBots.add(list);
}

void gcWindow_Level::onShown()
{
    if (!list)
        return;
    list->currentPageOnly = false;
    list->placeItems();
}

void gcWindow_Level::onHide()
{
    // The level title is hidden along with the grid.
    hideIfShown("Level_Title");
    if (!list)
        return;
    list->currentPageOnly = true;
    list->placeItems();
}

void gcWindow_Level::onHidden()
{
    releaseList();
}

void gcWindow_Level::refresh()
{
    fillCards();
}

void gcWindow_Level::onButton(int32_t) {}

void gcWindow_Level::fillCards()
{
    if (!list)
        return;
    // Carried by reference across all cards; fillItem hands it and the previous card on to
    // showCardOpenState.
    bool beforeFirstClosed = true;
    KCPagesItem* previous = nullptr;
    for (KCPagesItem* level : list->items) {
        fillItem(*level, beforeFirstClosed, previous);
        previous = level;
    }
}

namespace {

// A star picture is a two-frame strip: left half empty, right half earned.
void showStar(KEV::KC_GUI_OBJECT* widget, bool earned)
{
    auto* image = dynamic_cast<KEV::KC_GUI_IMAGE*>(widget);
    if (!image)
        return;
    // Example: earned takes u from 0.5 to 1, the right half; not earned takes 0 to 0.5.
    const float left = earned ? 0.5f : 0.0f;
    const float u[4] = {left, left + 0.5f, left + 0.5f, left};
    const float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        image->animation.vertexStorage[i].u = u[i];
        image->animation.vertexStorage[i].v = v[i];
    }
}

} // namespace

void gcWindow_Level::fillItem(KCPagesItem& level, bool& beforeFirstClosed, KCPagesItem* previous)
{
    KCGuiContainer* card = level.gui.get();
    const bool isOpen = level.properties.getInt("is_open") != 0;
    showCardOpenState(level, isOpen, beforeFirstClosed, previous);
    const int32_t number = cardId(level, "gui_number");
    // A closed card hides its number; only an open card's label is rewritten.
    showWidget(card, number, isOpen);
    if (isOpen)
        setLabel(card, number, std::to_wstring(level.properties.getInt("number")));
    const int32_t star = cardId(level, "gui_star");
    // A negative id ends here, leaving the card without stars to set.
    if (star < 0)
        return;
    const uint32_t stars = level.properties.getUInt("stars");
    // The three star widgets use consecutive ids from gui_star; with stars 2, ids star and star +
    // 1 show earned and star + 2 empty.
    for (int32_t k = 0; k < 3; ++k)
        showStar(widget(card, star + k), static_cast<uint32_t>(k) < stars);
}

void gcWindow_Level::onItemClick(KCPagesItem* item)
{
    const bool isOpen = item->properties.getInt("is_open") != 0;
    // The click sound plays before the heart check, so an open card blocked for lack of hearts
    // still clicks.
    if (isOpen)
        playSound("btnclick");
    const KCPack* pack = packs().currentPack;
    const gcPlayer* player = currentPlayer();
    // Outside tutorial packs, no hearts blocks any card, open or closed, and offers the shop.
    if (pack && pack->kind != KCPack::KIND_TUTORIAL && player && player->health.count < 1) {
        if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(open("confirm_health_is_empty")))
            confirm->yesNoCallback.set(this, &onHealthAnswer);
        return;
    }
    if (!isOpen)
        return;
    // Kept on the window because the level starts later, in startChosenLevel.
    chosenLevel = item->properties.getString("name");
    if (KCWindow* fade = open("Fade_Transition"))
        fade->shownCallback.set(this, &onFadeShown);
    else
        onFadeShown(this);
}

void gcWindow_Level::onHealthAnswer(void*, int32_t answer)
{
    if (answer == 1)
        open("Shop");
}

void gcWindow_Level::onFadeShown(void* self)
{
    // Cleared so the shared fade does not call back here on a later showing.
    if (KCWindow* fade = windows().find("Fade_Transition"))
        fade->shownCallback.clear();
    // startChosenLevel is handed on with self, to run from hideLevelWindows.
    if (gcIScreenGame* g = game())
        g->hideLevelWindows(self, &startChosenLevel);
}

void gcWindow_Level::showListAgain(void* self)
{
    // Cleared first, so this runs for the one close it was set for.
    static_cast<gcWindow_Level*>(self)->hiddenCallback.clear();
    if (gcIScreenGame* g = game())
        g->showLevels(0);
}

void gcWindow_Level::startChosenLevel(void* self)
{
    auto* window = static_cast<gcWindow_Level*>(self);
    gcIScreenGame* g = game();
    // A level that cannot start leaves the player on its list, not on an
    // empty screen. The list was hidden at once a moment ago and is still
    // closing, when opening it again would do nothing: it comes back as soon
    // as its close has ended.
    if (g && !g->startLevel(window->chosenLevel)) {
        if (window->shown && window->closing)
            window->hiddenCallback.set(window, &showListAgain);
        else
            g->showLevels(0);
    }
    hideIfShown("Fade_Transition");
    // Every loaded window that is hidden or still closing is unloaded, and then the resource
    // manager drops what is no longer used.
    for (const auto& loaded : windows().allWindows())
        if (loaded->loaded && (!loaded->shown || loaded->closing))
            loaded->unload();
    if (g_resourceManager)
        g_resourceManager->releaseUnused();
    // Only the first of these names that exists has its hidden callback cleared; the loop stops
    // there.
    for (const char* bar : {"Tokka", "Stars", "Heart", "Sidebar"}) {
        if (KCWindow* found = windows().find(bar)) {
            found->hiddenCallback.clear();
            break;
        }
    }
}
