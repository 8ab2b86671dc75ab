// The level's outcome: opened cells, hints, bonuses, win and loss and the
// second chance.
#include "game/play/gcGameplay.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <pugixml.hpp>

#include "engine/core/TextSplit.h"
#include "engine/core/NumberText.h"
#include "engine/core/Geometry.h"
#include "engine/core/LoadError.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/XmlValues.h"
#include "engine/base/FrameTime.h"
#include "engine/core/KCBot.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/KC_BOT_COLOR_JS.h"
#include "engine/core/KC_BOT_MOVE.h"
#include "engine/core/KC_BOT_MOVE_CUBEBEZIER.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCRedraw.h"
#include "engine/frame/KCSoundManager.h"
#include "engine/ui/KCWindow.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KCWindow_Confirm.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "engine/ui/KC_GUI_WLABEL.h"
#include "game/play/gcBoardEvent.h"

#include "game/play/gcGameplayParts.h"

using namespace gcGameplayParts;

namespace {

// A flag of the edition settings: "true", "false" or a number.
bool flagSet(const KCPropertyMap& map, const char* key)
{
    return stringToBool(map.getString(key));
}

// The hint flying to its cell along a cubic curve; lands by calling back
// with the cell's place (the cell itself may be gone by then).
class HintFlight : public KEV::KC_BASE {
public:
    // Keeps the cell's column and row rather than a pointer to the cell, because the flight
    // outlives whatever the board does meanwhile. It takes over the mover, which the destructor
    // deletes.
    HintFlight(gcGameplay& gameplay, const gcElement& cell, KEV::KC_BOT_MOVE_CUBEBEZIER* mover)
        : m_gameplay(gameplay), m_column(cell.column), m_row(cell.row), m_mover(mover)
    {
    }
    ~HintFlight() override { delete m_mover; }
    // Copies are barred because two copies would delete the same mover.
    HintFlight(const HintFlight&) = delete;
    HintFlight& operator=(const HintFlight&) = delete;

    // Only ticks drive the flight. Each tick advances the mover by hand, and once the mover
    // reports it has finished, the landing is handed to gameplay and the flight reports itself
    // finished too.
    int32_t onMessage(int32_t message, uint32_t, uint32_t, uint32_t, void*) override
    {
        if (message != KEV::MSG_TICK)
            return 0;
        if (m_mover->onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr) != KEV::RESULT_FINISHED)
            return 0;
        m_gameplay.onHintLanded(m_column, m_row);
        return KEV::RESULT_FINISHED;
    }

private:
    gcGameplay& m_gameplay;
    int32_t m_column;
    int32_t m_row;
    KEV::KC_BOT_MOVE_CUBEBEZIER* m_mover;
};

// The restart window's yes/no callback: answer 1 leaves the level to play it again, and any other
// answer leaves it for the level list.
void restartAnswer(void* self, int32_t answer)
{
    static_cast<gcGameplay*>(self)->leaveLevel(answer == 1, false);
}

// The no-hearts window's callback: answer 1 leaves the level for the shop, and any other answer
// leaves it without a restart.
void noHeartsAnswer(void* self, int32_t answer)
{
    static_cast<gcGameplay*>(self)->leaveLevel(false, answer == 1);
}

// Counts the cells that are present and not correct; a null list or null entries count nothing.
// For a stroke of three cells with one wrong, the result is 1.
int32_t wrongCells(const gcElementList* cells)
{
    if (!cells)
        return 0;
    return int32_t(std::count_if(cells->begin(), cells->end(),
                                 [](const gcElement* cell) { return cell && !cell->correct; }));
}

} // namespace

// ---------------------------------------------------------------- cells

void gcGameplay::addCellCoins()
{
    // The result and the board view's coin counter are raised by the same amount, so the HUD and
    // the finish window agree.
    result.coins += current.coinsPerCell;
    if (boardView)
        boardView->addCoins(current.coinsPerCell);
}

// A cross only clicks. Only a FILL cell earns coins, triggers its bonus and advances the hints.
void gcGameplay::onCellOpened(gcElement* cell)
{
    if (!cell || !running)
        return;
    if (cell->type == GEElement::CROSS) {
        playSound("emptytileclick");
        return;
    }
    if (cell->type != GEElement::FILL)
        return;
    playSound("fulltileclick");
    addCellCoins();
    if (cell->bonus)
        onBonusCell(cell);
    // A hint is earned each time the progress passes the next of maxHints
    // equal steps. A maximum below 0 earns none.
    const int64_t steps = int64_t(current.maxHints) + 1;
    // The hint thresholds are fractions of steps = maxHints + 1, computed in 64 bits so that
    // maxHints + 1 cannot overflow. With maxHints 4 they are 0.2, 0.4, 0.6 and 0.8 for
    // hintsAwarded 0 to 3. The cap compares hintsAvailable, the hints still held, with maxHints.
    if (result.hintsAvailable < uint32_t(current.maxHints) && steps > 0) {
        // In the progress's own precision, so that a progress that reaches a
        // step exactly (2 of 10 cells for 1/5) has not passed it.
        const float threshold = (1.0f / float(steps)) * float(result.hintsAwarded + 1);
        if (process.progress() > threshold) {
            // In app mode the counters stay put, so the same threshold keeps matching and each
            // later cell only refreshes the shown count.
            if (!inApp) {
                result.hintsAwarded += 1;
                result.hintsAvailable += 1;
            }
            showHintCount();
        }
    }
}

// Errors themselves are counted per stroke in onOpenFailed. Here, outside the tutorial, a wrong
// FILL cell still pays its per-cell coins.
void gcGameplay::onCellError(gcElement* cell)
{
    if (!cell || !running)
        return;
    playSound("errorclick");
    if (!isTutorial() && cell->type == GEElement::FILL)
        addCellCoins();
}

// The stroke's cells are not needed: reaching full progress wins, and endLevel's ended latch
// ignores any repeat.
void gcGameplay::onOpenCompleted(gcElementList*)
{
    if (running && process.progress() >= 1.0f)
        endLevel(true);
}

// The loss test comes before the win test, so a stroke that both reaches the error limit and
// completes the board loses. In the tutorial no errors are added, and a failed stroke never wins
// here.
void gcGameplay::onOpenFailed(gcElementList* cells)
{
    if (!running)
        return;
    const bool tutorial = isTutorial();
    if (!tutorial)
        result.errors += wrongCells(cells);
    if (result.errors >= current.errorLimit) {
        endLevel(false);
        return;
    }
    if (!tutorial && process.progress() >= 1.0f)
        endLevel(true);
}

void gcGameplay::onOpenUndone(gcElementList* cells)
{
    if (!running || isTutorial())
        return;
    // Errors forgiven by a second chance are not taken back twice.
    result.errors = std::max(0, result.errors - wrongCells(cells));
}

// ---------------------------------------------------------------- hints

void gcGameplay::useHint()
{
    // Stops, starts or restarts requested by the hint's listeners wait until this call returns.
    Busy busy(*this);
    // With no cell to hint, no counters change and no flight starts.
    gcElement* cell = process.pickHintCell();
    if (!cell)
        return;
    // The place is copied before the event is posted, and the cell is fetched again afterwards,
    // because listeners may have cleared the board.
    const int32_t column = cell->column;
    const int32_t row = cell->row;
    gcPost(m_hub, HINT_USED);
    // A listener of the hint may have ended the level.
    cell = process.cellAt(column, row);
    if (!running || !cell)
        return;
    // Stays locked until onHintLanded clears it.
    locked = true;

    float* position = hintAnimation.transform->position;
    // The first hint records where the hint animation rests. Every landing copies that position
    // back, so each flight starts from the same place.
    if (!m_hintHomeKnown) {
        std::copy(position, position + 3, m_hintHome);
        m_hintHomeKnown = true;
    }
    // The control points lie at 0.33 and 0.66 of the straight line and are pushed vertically by
    // the deflections. For a start at (0,0) and an end at (300,90) with deflection1 = -50, c1 is
    // (99, 29.7 - 50 = -20.3). The end keeps the start's depth.
    const KEVPoint3 start{position[0], position[1], position[2]};
    const KEVPoint3 end{cell->centreX(), cell->centreY(), start[2]};
    KEVPoint3 c1;
    KEVPoint3 c2;
    for (int i = 0; i < 3; ++i) {
        c1[i] = start[i] + (end[i] - start[i]) * 0.33f;
        c2[i] = start[i] + (end[i] - start[i]) * 0.66f;
    }
    c1[1] += float(deflection1);
    c2[1] += float(deflection2);
    auto* mover = new KEV::KC_BOT_MOVE_CUBEBEZIER(hintAnimation.transform, c1, c2, end, 0.0f,
                                                  speed, 0.0f);
    flying.add(new HintFlight(*this, *cell, mover));
    // The trail's particles start at the flight's origin and are switched off on landing.
    particlesFollow.system.areaLeft = start[0];
    particlesFollow.system.areaTop = start[1];
    particlesFollow.system.activate();

    // The flight runs either way. Only outside app mode, and only when a hint is held, are the
    // counters moved, so hintsAvailable never goes below 0.
    if (!inApp && result.hintsAvailable > 0) {
        result.hintsUsed += 1;
        result.hintsAvailable -= 1;
    }
    showHintCount();
}

// Unlocks, puts the animation back home and stops the trail. It then opens the cell by its place,
// records the statistic and trophy, and announces the landing. Finally it empties the selection
// and stops selecting, so no stroke stays open across the hint.
void gcGameplay::onHintLanded(int32_t column, int32_t row)
{
    locked = false;
    std::copy(m_hintHome, m_hintHome + 3, hintAnimation.transform->position);
    particlesFollow.system.active = false;
    process.openHintCell(column, row);
    // The trophy is tested with the running total after this use has been added.
    if (gcIPlayer* profile = player()) {
        profile->addStatistic("hint_use", 1);
        if (m_game->checkTrophy("achievements_txt_hints01_name", "hint_use",
                                int32_t(profile->statistic("hint_use"))))
            m_game->awardTrophy("achievements_txt_hints01_name");
    }
    if (m_hub)
        m_hub->dispatch(HINT_LANDED, true);
    process.list(gcProcess::LIST_SELECTION).clear();
    process.selecting = false;
}

// ---------------------------------------------------------------- bonuses

void gcGameplay::onBonusCell(gcElement* cell)
{
    // The bonus coins count in the result at once, even without a cell. The board's counter is
    // raised only when the effect arrives.
    result.coins += current.bonusCoins;
    if (!cell)
        return;
    // A copy of the template, owned by bonusEffects until removeFlyingEffect or dropBonusEffects
    // deletes it.
    auto* effect = new GG_EFFECT_BONUS(bonusTemplate);
    bonusEffects.push_back(effect);
    // At the cell's centre; the amount's text stands relative to it.
    const float x = cell->centreX();
    const float y = cell->centreY();
    effect->animation.transform->position[0] = x;
    effect->animation.transform->position[1] = y;
    // The template's text position is an offset, so the cell's centre is added to it.
    float* text = effect->textTransform.position;
    text[0] += x;
    text[1] += y;
    onBonusRetarget(effect);

    const KEV::G_ANIMATION& look = effect->animation;
    // The first stage waits one pass of the animation: 24 frames at speed 12 give 2 seconds. A
    // speed of 0 gives 0 rather than a division by zero.
    const float length = look.speed > 0.0f ? float(look.frameCount) / look.speed : 0.0f;
    // The first stage ends in onBonusArrived. The second moves the text by the flight's end offset
    // and fades it over flight.time, then ends in removeFlyingEffect.
    auto* steps = new KEV::G_EFFECT_T<GG_EFFECT_BONUS*>();
    steps->push(effect, {this, &callBonus<&gcGameplay::onBonusArrived>});
    steps->lastStage()->add(new KCBot_Tick(length, 0.0f));
    const GG_EFFECT_BONUS::Flight& flight = GG_EFFECT_BONUS::flight();
    steps->push(effect, {this, &callBonus<&gcGameplay::removeFlyingEffect>});
    steps->lastStage()->add(new KEV::KC_BOT_MOVE(&effect->textTransform, text[0] + flight.endOffset.x,
                                                 text[1] + flight.endOffset.y, text[2], 0.0f,
                                                 flight.time));
    steps->lastStage()->add(
        new KEV::KC_BOT_COLOR_JS(&effect->style.color, effect->style.color & 0x00FFFFFFu, 0.0f, flight.time));
    // The queue stays in effectQueues after its effect is deleted, until dropBonusEffects.
    effectQueues.push_back(steps);
}

void gcGameplay::onBonusRetarget(GG_EFFECT_BONUS* effect)
{
    effect->animation.restart();
    effect->retarget();
}

void gcGameplay::onBonusArrived(GG_EFFECT_BONUS* effect)
{
    // The amount text and the HUD counter catch up with the result now.
    effect->setValueText(current.bonusCoins);
    if (boardView)
        boardView->addCoins(current.bonusCoins);
}

void gcGameplay::removeFlyingEffect(GG_EFFECT_BONUS* effect)
{
    std::erase(bonusEffects, effect);
    delete effect;
}

void gcGameplay::dropBonusEffects()
{
    // The queues go first because their steps point into the effects' text transforms and colours.
    deleteOwnedPointerVector(effectQueues);
    deleteOwnedPointerVector(bonusEffects);
}

// ---------------------------------------------------------------- the end

uint32_t gcGameplay::starsFor(int32_t errors)
{
    // Two or more errors, or any other count, give 1 star.
    return errors == 0 ? 3u : errors == 1 ? 2u : 1u;
}

// The latch stops a second end from onOpenCompleted, onOpenFailed or continueLevel. Only
// continueLevel clears it. LEVEL_ENDED is posted before the win or loss is handled.
void gcGameplay::endLevel(bool win)
{
    if (ended)
        return;
    ended = true;
    gcPost(m_hub, LEVEL_ENDED);
    if (win)
        onLevelWin();
    else
        onLevelLose();
}

void gcGameplay::onLevelWin()
{
    locked = true;
    const float endTime = layout.numbers.getFloat("end_level_time");
    // The end effect runs for end_level_time. The finish window opens kFinishDelay after it,
    // through a tick in bots.
    process.onCommand({"effect_start", "line", "filled", toString(endTime), "0", "end_level"});
    auto* finish = new KCBot_Tick(endTime + kFinishDelay, 0.0f);
    finish->endCallback = {this, &call<&gcGameplay::openFinishWindow>};
    bots.add(finish);

    gcIPlayer* profile = player();
    KCSoundManager* sounds = m_game ? m_game->soundManager() : nullptr;
    // Music louder than kWinMusicVolume is lowered for the length of the levelwin sound. If that
    // sound is not found, the timer is 0. restartMusic then restores the player's volume.
    if (profile && sounds && profile->musicVolume() > kWinMusicVolume) {
        if (KCSoundGroup* music = sounds->findGroup("music"))
            sounds->setGroupVolume(music, kWinMusicVolume);
        KCSoundGroup* group = sounds->findGroup("sounds");
        KCSound* sound = group ? group->find("levelwin") : nullptr;
        auto* music = new KCBot_Tick(sound ? sound->length() : 0.0f, 0.0f);
        music->endCallback = {this, &call<&gcGameplay::restartMusic>};
        bots.add(music);
    }
    playSound("levelwin");

    if (profile) {
        // A tutorial win leaves the streaks and the time record alone, but its coins are still
        // added.
        if (!isTutorial()) {
            if (result.hintsUsed == 0)
                profile->addStatistic("without_hint_in_row", 1);
            else
                profile->resetStatistic("without_hint_in_row");
            if (result.errors == 0)
                profile->addStatistic("without_error_in_row", 1);
            else
                profile->resetStatistic("without_error_in_row");
            profile->resetStatistic("fail_level_in_row");
            if (result.time < profile->statistic("level_time_min"))
                profile->setStatistic("level_time_min", result.time);
        }
        profile->addStatistic("money", result.coins);
    }
    // Stars only ever rise: with 1 error a level gets 2, and a stored 3 stays. A level with no
    // stored time reads 9999, so its first win records its time.
    if (KCPropertyMap* level = currentLevel()) {
        const uint32_t stars = starsFor(result.errors);
        if (stars > level->getUInt("stars"))
            level->setUInt("stars", stars);
        if (result.time < level->getFloat("time", 9999.0f))
            level->setFloat("time", result.time);
    }
    openNextLevels();
    KCWindow* window = findWindow(isTutorial() ? kTutorialFinishWindow : kFinishWindow);
    // The window is given the live result, so it reads whatever the counters hold when it shows.
    if (auto* receiver = dynamic_cast<gcLevelResultReceiver*>(window))
        receiver->setResult(&result);
    // Saved after the stars, times and opened levels have been written.
    if (m_game)
        m_game->save();
}

void gcGameplay::openNextLevels()
{
    gcIPacks* packs = m_game ? m_game->packs() : nullptr;
    if (!packs || !chosen.pack)
        return;
    const KCPropertyMap& edition = m_game->editionSettings();
    const bool free = flagSet(edition, "free");
    KCPropertyMap* next = packs->nextLevel(chosen);
    if (next)
        next->setBool("is_open", true);
    // Without star logic the next level opens. Only when the chosen level is its pack's last is
    // the next pack opened, unlocked unless the edition is free, and its first level opened.
    if (!flagSet(edition, "pack_logic_stars")) {
        gcIPack* nextPack = next ? nullptr : packs->nextPack(chosen);
        if (!nextPack)
            return;
        nextPack->properties().setBool("is_open", true);
        if (!free)
            nextPack->properties().setBool("is_lock", false);
        if (KCPropertyMap* first = nextPack->firstLevel())
            first->setBool("is_open", true);
        return;
    }
    // A pack's stars open packs of its own kind only: the tutorial's stars
    // count for no main pack, and a tutorial win adds no main pack's star.
    const std::vector<gcIPack*> group = packs->findGroup(chosen.pack->kind());
    int32_t stars = 0;
    for (gcIPack* each : group)
        stars += each->getStars();
    for (gcIPack* each : group)
        if (each->tryOpen(stars) && !free)
            each->properties().setBool("is_lock", false);
}

// Runs when the finish tick ends: trophies first, then FINISH_DELAY_OVER, then the finish window
// is queued with the window manager.
void gcGameplay::openFinishWindow()
{
    if (m_game)
        m_game->checkLevelTrophies();
    gcPost(m_hub, FINISH_DELAY_OVER);
    KCWindowManager* windows = m_game ? m_game->windowManager() : nullptr;
    if (windows)
        windows->enqueue(isTutorial() ? kTutorialFinishWindow : kFinishWindow);
}

// Without a player or a music group, the volume stays lowered.
void gcGameplay::restartMusic()
{
    gcIPlayer* profile = player();
    KCSoundManager* sounds = m_game ? m_game->soundManager() : nullptr;
    KCSoundGroup* music = sounds ? sounds->findGroup("music") : nullptr;
    if (profile && music)
        sounds->setGroupVolume(music, profile->musicVolume());
}

void gcGameplay::onLevelLose()
{
    // The heart is taken before the second chance is offered, so the windows that follow see the
    // hearts left after this loss. The restart window opens only when there is no second chance
    // window.
    playSound("levelloose");
    gcIPlayer* profile = player();
    if (profile) {
        profile->addStatistic("fail_level_in_row", 1);
        profile->resetStatistic("without_error_in_row");
        profile->resetStatistic("without_hint_in_row");
    }
    if (m_game)
        m_game->loseHeart();
    if (showSecondChance(kLossWindowDelay))
        return;
    openRestartWindow();
}

void gcGameplay::openRestartWindow()
{
    gcIPlayer* profile = player();
    // Only a player with no hearts left gets the no-hearts window; without a player the restart
    // window opens.
    const bool noHearts = profile && profile->hearts() < 1;
    KCWindow* window = findWindow(noHearts ? kNoHeartsWindow : kRestartWindow);
    // Locked even when the window is missing. The pause comes once the window has shown, after the
    // delay.
    locked = true;
    if (!window)
        return;
    window->showDelay = kLossWindowDelay;
    window->shownCallback.set(this, &call<&gcGameplay::pause>);
    if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(window))
        confirm->yesNoCallback.set(this, noHearts ? &noHeartsAnswer : &restartAnswer);
    m_game->windowManager()->open(window->name);
}

// The level locks at once but pauses only when the window has shown, so the board keeps animating
// through the delay.
bool gcGameplay::showSecondChance(float showDelay)
{
    KCWindow* window = findWindow(kSecondChanceWindow);
    if (!window)
        return false;
    if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(window))
        confirm->resultCallback.set(this, &callWith<&gcGameplay::onSecondChanceAnswer>);
    window->shownCallback.set(this, &call<&gcGameplay::pause>);
    window->showDelay = showDelay;
    locked = true;
    m_game->windowManager()->open(window->name);
    return true;
}

// Answer 1 restarts the level, unless no hearts are left, in which case the restart window opens.
// Answer -1 opens the buy offer. Any other answer leaves for the level list.
void gcGameplay::onSecondChanceAnswer(int32_t answer)
{
    if (answer == 1) {
        gcIPlayer* profile = player();
        if (profile && profile->hearts() < 1)
            openRestartWindow();
        else
            restart();
    } else if (answer == -1) {
        KCWindow* window = findWindow(kSecondChanceBuyWindow);
        if (!window)
            return;
        fillSecondChanceOffer(*window);
        if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(window))
            confirm->resultCallback.set(this, &callWith<&gcGameplay::onSecondChanceBuyAnswer>);
        m_game->windowManager()->open(window->name);
    } else {
        leaveLevel(false, false);
    }
}

void gcGameplay::fillSecondChanceOffer(KCWindow& window)
{
    KEV::KC_GUI_OBJECT* root = window.gui ? window.gui->root.get() : nullptr;
    if (!root)
        return;
    if (auto* label = dynamic_cast<KEV::KC_GUI_WLABEL*>(root->findChild(kOfferPrice)))
        label->setText(m_game->storeItemText("second_chance"));
    // Sold for coins, the price is coins, and too few coins are said at
    // once: the buy button cannot be pressed for nothing.
    const int32_t coins = m_game->coinPrice("second_chance");
    gcIPlayer* profile = player();
    // With a price of 50 coins and 30 coins held, the note shows and the button is disabled. With
    // a price of -1 the coin is hidden and the offer is never too dear. A coin price with no
    // player counts as too few.
    const bool tooFew = coins >= 0 && (!profile || profile->statistic("money") < float(coins));
    if (KEV::KC_GUI_OBJECT* coin = root->findChild(kOfferCoin))
        coin->setVisible(coins >= 0);
    if (KEV::KC_GUI_OBJECT* note = root->findChild(kOfferTooFew))
        note->setVisible(tooFew);
    if (auto* buy = dynamic_cast<KEV::KC_GUI_BUTTON5*>(root->findChild(kOfferBuy)))
        buy->setState(tooFew ? KEV::KC_GUI_BUTTON5::DISABLED : KEV::KC_GUI_BUTTON5::NORMAL);
}

void gcGameplay::onSecondChanceBuyAnswer(int32_t answer)
{
    // Once a purchase has started, nothing more happens here. A refusal or a failed purchase
    // brings the offer back.
    if (answer == 1 && m_game && m_game->purchase("second_chance"))
        return;
    // The offer comes back at once: the board must not stand there looking
    // playable while the level takes no input.
    showSecondChance(0.0f);
}

// Clears the latch and the lock and removes the error marks. It zeroes the errors after resuming,
// and a board already complete is won at once.
void gcGameplay::continueLevel()
{
    ended = false;
    locked = false;
    if (boardView) {
        boardView->deleteItems();
        boardView->setErrorCount(0);
    }
    resume();
    result.errors = 0;
    if (running && process.progress() >= 1.0f)
        endLevel(true);
}
