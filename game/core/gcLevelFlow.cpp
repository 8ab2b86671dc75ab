/*
 * Moves the player between the menu scenes and levels. Each show method hides the other scene
 * pairs with closeScenesExcept, then leaves any running level through leaveGameplay, then opens
 * its own scene. leaveGameplay sends the close command, releases the level and reopens the back,
 * sidebar and bar windows. startLevel selects the named level, hands it to the level play through
 * the packs link and, before the first level of the first main pack, may pause play and ask the
 * tutorial question. onTutorialAnswer then either opens the tutorial list or finishes the start as
 * startLevel would.
 */
#include "game/core/gcLevelFlow.h"

#include "engine/base/KCMemory.h"
#include "engine/kit/KCPacks.h"
#include "engine/ui/KCWindowManager.h"
#include "game/core/gcAdvertising.h"
#include "game/core/gcGameData.h"
#include "game/core/gcGameWindows.h"
#include "game/core/gcPlayLinks.h"
#include "game/core/gcPlayer.h"
#include "game/play/gcGameplay.h"

namespace {

// The scene windows come in pairs: the title strip and the scene itself.
const std::pair<const char*, const char*> kScenePairs[] = {
    {"Pack_Title", "Packs"},
    {"Level_Title", "Levels"},
    {"Tutorial_Title", "Tutorial"},
    {"Trophy_Title", "Trophy"},
};

// Hides each named window that is currently shown, passing true where closeScenesExcept passes
// false; names with no shown window are skipped, so the list may name windows a game lacks.
void hideAtOnce(KCWindowManager& windows, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (KCWindow* window = windows.findShown(name))
            window->hide(true);
}

} // namespace

gcLevelFlow::gcLevelFlow(gcGameData& data, gcGameplay& gameplay, gcAdvertising& advertising,
                         gcPacksLink& packs, std::function<void(const std::string&)> command)
    : m_data(data), m_state(*data.state), m_gameplay(gameplay), m_advertising(advertising), m_packs(packs),
      m_command(std::move(command))
{
}

// ---- scenes -------------------------------------------------------------------------

void gcLevelFlow::closeScenesExcept(const std::string& scene)
{
    KCWindowManager& windows = m_state.windowManager;
    // Both windows of every pair except the kept one are hidden, and the kept pair is matched by
    // its body name only: closeScenesExcept("Levels") leaves Level_Title and Levels shown.
    for (const auto& [title, body] : kScenePairs) {
        if (scene == body)
            continue;
        for (const char* name : {title, body})
            if (KCWindow* window = windows.findShown(name))
                window->hide(false);
    }
}

void gcLevelFlow::leaveGameplay()
{
    // Only a running level is closed and released; coming from a menu scene, the leave ad and the
    // window openings below still happen.
    if (m_gameplay.isRunning()) {
        m_command("gameplay::close");
        m_gameplay.releaseLevel();
        // A board and its pictures are gone: their pages go back too.
        KCMemory::returnFreedMemory();
    }
    m_advertising.showLeaveAd();
    KCWindowManager& windows = m_state.windowManager;
    windows.open("Back", 1);
    windows.open("Sidebar", 1);
    // A bar whose pictures a level start let go is taken up again by the
    // open: the player must always see the hearts that play spends.
    for (const char* name : kBarWindows)
        if (windows.find(name))
            windows.open(name, 1);
}

// Of the scene methods, only the packs scene asks for the "start_game" ad, and it does so before
// any window closes.
void gcLevelFlow::showPacks()
{
    m_advertising.showAd("start_game");
    closeScenesExcept("Packs");
    leaveGameplay();
    m_state.windowManager.open("Pack_Title", 1);
    m_state.windowManager.open("Packs", 1);
}

// The same argument is the open argument of both the title strip and the scene.
void gcLevelFlow::showLevels(int32_t argument)
{
    closeScenesExcept("Levels");
    leaveGameplay();
    m_state.windowManager.open("Level_Title", argument);
    m_state.windowManager.open("Levels", argument);
}

// Only the scene window is opened here, although closing the other scenes does hide a Trophy_Title
// strip.
void gcLevelFlow::showTrophies()
{
    closeScenesExcept("Trophy");
    leaveGameplay();
    m_state.windowManager.open("Trophy", 0);
}

void gcLevelFlow::showTutorial()
{
    closeScenesExcept("Tutorial");
    leaveGameplay();
    m_state.windowManager.open("Tutorial", 0);
}

void gcLevelFlow::hideGameWindows()
{
    hideAtOnce(m_state.windowManager, {"Back", "Tokka", "Stars", "Heart", "Sidebar"});
}

// The same windows as hideGameWindows plus the level scene's title strip and scene.
void gcLevelFlow::hideLevelWindows()
{
    hideAtOnce(m_state.windowManager,
               {"Back", "Level_Title", "Levels", "Tokka", "Stars", "Heart", "Sidebar"});
}

// ---- levels -------------------------------------------------------------------------

bool gcLevelFlow::startLevel(const std::string& levelName)
{
    gcGameState& state = m_state;
    KCPacks& packSet = state.packs;
    packSet.selectLevel(levelName);
    // The selection is read back from currentPack; a null or empty pack or level fails the start
    // before the level play is touched.
    KCPack* pack = packSet.currentPack;
    KCLevel* level = pack ? pack->currentLevel : nullptr;
    if (!pack || pack == &emptyPack() || !level || level == &emptyLevel())
        return false;
    gcChosenLevel chosen;
    // The level play gets the links' side of the pack, not the record, while chosen.level points
    // into the record's own property map.
    chosen.pack = m_packs.link(pack);
    chosen.level = &level->properties;
    chosen.path = level->properties.getString("path");
    chosen.tutorial = pack->kind == KCPack::KIND_TUTORIAL;
    // A start the level play accepts but does not leave running still counts as a failure.
    if (!m_gameplay.startLevel(chosen) || !m_gameplay.isRunning())
        return false;
    m_gameplay.resetState();
    // The level before and the reading of this one freed their memory: a
    // player going from level to level does not pile it up.
    KCMemory::returnFreedMemory();

    // An edition whose gameplay_ad setting is 0 resets the ad providers at every level start.
    if (m_data.editionSettings.getInt("gameplay_ad") == 0)
        m_advertising.resetAdProviders();

    KCWindowManager& windows = state.windowManager;
    // Windows left queued from before are dropped before this start queues its own.
    windows.clearQueue();

    // The first main level offers the tutorial to a player who never played
    // it nor left it for the game.
    const gcPlayer* profile = gcCurrentPlayer(state.playerManager);
    // Asked only for a non-tutorial level and a player without the passed mark; with no current
    // profile the question is still considered.
    if (!chosen.tutorial && !(profile && profile->passedTutorial)) {
        KCPacks::Group& main = packSet.findGroup(KCPack::KIND_MAIN);
        // True only for the first level of the first pack in the main group.
        const bool firstMainLevel =
            !main.empty() && pack == &main.front() && level == pack->firstLevel();
        // Any tutorial pack with nonzero progress counts as touched.
        bool tutorialUntouched = true;
        for (KCPack& tutorialPack : packSet.findGroup(KCPack::KIND_TUTORIAL))
            if (tutorialPack.progress() != 0.0f)
                tutorialUntouched = false;
        KCWindow* question = windows.find("GP_Tutorial_Question");
        // All three are needed: first main level, untouched tutorial, question window present.
        // Play is paused and true returned at once; the start window and sound then come from
        // onTutorialAnswer.
        if (firstMainLevel && tutorialUntouched && question) {
            m_command("gameplay::pause");
            windows.openConfirm("GP_Tutorial_Question", this, &gcLevelFlow::onTutorialAnswer);
            return true;
        }
    }

    // A tutorial level shows its first step under the level's name instead of the start window;
    // with no tutorial controller it shows neither.
    if (chosen.tutorial) {
        if (m_tutorial)
            m_tutorial->showStep(level->properties.getString("name"), 0);
    } else if (windows.find("GP_Start")) {
        windows.enqueue("GP_Start");
    }
    state.soundManager.play("levelshow");
    return true;
}

// Confirm callback whose context is the flow given to openConfirm. Answer 1 opens the tutorial
// list, which leaves the running level; any other answer finishes the start as startLevel does for
// a main level.
void gcLevelFlow::onTutorialAnswer(void* context, int32_t answer)
{
    auto* flow = static_cast<gcLevelFlow*>(context);
    if (answer == 1) {
        flow->showTutorial();
        return;
    }
    KCWindowManager& windows = flow->m_state.windowManager;
    if (windows.find("GP_Start"))
        windows.enqueue("GP_Start");
    flow->m_state.soundManager.play("levelshow");
}

void gcLevelFlow::markTutorialPassed()
{
    // Without a current game profile, nothing is marked.
    if (gcPlayer* profile = gcCurrentPlayer(m_state.playerManager))
        profile->passedTutorial = true;
}
