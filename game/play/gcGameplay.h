#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/G_ANIMATION.h"
#include "engine/core/G_SPRITE.h"
#include "engine/core/KCBotList.h"
#include "engine/core/KCEventList.h"
#include "engine/core/KC_PARTICLE_SYSTEM.h"
#include "game/play/GG_EFFECT_BONUS.h"
#include "game/play/G_EFFECT_T.h"
#include "game/play/gcBoardLayout.h"
#include "game/play/gcControl_Delegate.h"
#include "game/play/gcElement.h"
#include "game/play/gcGameplayLinks.h"
#include "game/play/gcProcess.h"

class KCFonts;
class KCLocalization;
class KCPropertyMap;
class KCWindow;

namespace pugi {
class xml_node;
}

// Runs one level at a time: starts it from its level file, turns mouse
// buttons into tools, counts time, errors, hints and coins, obeys the
// "gameplay::..." commands, and ends the level in a win or a loss.
class gcGameplay : public gcControl_Delegate, public KEV::gListener {
public:
    // The four numbers a level starts from.
    struct Numbers {
        int32_t errorLimit = 6;
        int32_t maxHints = 4;
        int32_t coinsPerCell = 0;
        int32_t bonusCoins = 0;
    };

    // `game` may be null (a board without a game around it: no player, so no
    // level starts). Events go to and come from `hub`.
    gcGameplay(gcIGame* game, KCEventList* hub);
    ~gcGameplay() override;
    gcGameplay(const gcGameplay&) = delete;
    gcGameplay& operator=(const gcGameplay&) = delete;

    // Code 4 (the reset-selection button) resets the stroke.
    void onControlEvent(int32_t code) override;

    // ---- start-up ---------------------------------------------------------
    // The documents by their entries in the game data's gameplay map
    // ("settings", "effects", "numbers"); a missing one is the fatal
    // load-error box.
    void loadSettings(const KCPropertyMap& documents);
    void loadEffects(const KCPropertyMap& documents);
    // The same from the documents' first elements.
    void loadSettings(const pugi::xml_node& root);
    void loadEffects(const pugi::xml_node& root);
    void setFonts(const KCFonts* fonts);
    // The strings the bonus effect's text is looked up in (before the
    // effects load).
    void setStrings(const KCLocalization* strings) { m_strings = strings; }
    // The board view and the controls the level shows (not owned; either may
    // be absent).
    void setBoardView(gcIBoardView* view) { boardView = view; }
    void setControls(gcIControlSet* set);

    // ---- the level run ----------------------------------------------------
    // Starts the chosen level from its file; the level stays chosen (a
    // restart plays it again) until the next start.
    bool startLevel(const gcChosenLevel& chosen);
    bool stopLevel();
    void restart();
    void pause();
    void resume();
    void leaveLevel(bool restart, bool toShop);
    void resetState();
    void releaseLevel();

    // 0, or -1 when no level runs or it is paused.
    int update();
    void draw();

    // ---- input ------------------------------------------------------------
    int onMouseDown(int32_t button);
    int onMouseMove();
    // A modal window stands over the board (the game object tells): the
    // board and the HUD take no pointer, and what the pointer lit goes out.
    void setCovered(bool covered);
    // The game object's release: the controls, then the stroke opens with
    // the tool of the released mouse button.
    int onMouseUp(int32_t button);
    GEElement::Type toolForButton(int32_t button) const;
    GEElement::Type toolForHeldButton() const;
    // The tool for the buttons' input counters (above 0 held, below 0 let go
    // in this update).
    GEElement::Type toolForCounters(int left, int right) const;
    // What the pointer lights on the board settled where it stands, whenever
    // something other than a move changes it: a stroke opened or cancelled, a
    // tutorial step's command dropping the stroke, a dialog coming over the
    // board (all goes out; once it is gone the board waits for the pointer to
    // move).
    void settleUnderPointer();

    // ---- commands ---------------------------------------------------------
    // The words after "gameplay"; the first is the verb.
    void onCommand(std::vector<std::string> words);
    void postCommand(const std::string& text);
    bool hasStartHint() const;
    void sendStringEvent(const std::string& text);

    // ---- cells, hints, bonuses, win and loss ------------------------------
    void onCellOpened(gcElement* cell);
    void onCellError(gcElement* cell);
    void onOpenCompleted(gcElementList* cells);
    void onOpenFailed(gcElementList* cells);
    void onOpenUndone(gcElementList* cells);
    void useHint();
    void onHintLanded(int32_t column, int32_t row);
    // A bonus cell opened: its coins count at once; its effect plays at the
    // cell, shows the amount (the coin counter takes it then), moves off and
    // fades.
    void onBonusCell(gcElement* cell);
    // The steps of a bonus effect: placed (its trail starts), arrived (its
    // amount shows), done (it leaves the effects in flight and is deleted).
    void onBonusRetarget(GG_EFFECT_BONUS* effect);
    void onBonusArrived(GG_EFFECT_BONUS* effect);
    void removeFlyingEffect(GG_EFFECT_BONUS* effect);
    void endLevel(bool win);
    void onLevelWin();
    void onLevelLose();
    // The second chance's offer, shown after the delay (that of a loss, or
    // none when it is offered again).
    bool showSecondChance(float showDelay);
    void onSecondChanceAnswer(int32_t answer);
    void onSecondChanceBuyAnswer(int32_t answer);
    // The offer's price (as coins where coins pay for it) and its buy
    // button, disabled while the coins are too few.
    void fillSecondChanceOffer(KCWindow& window);
    void continueLevel();
    void openFinishWindow();
    void restartMusic();
    void onFadeToLevels();
    void onFadeToShop();

    // 3 stars without errors, 2 with one, 1 otherwise.
    static uint32_t starsFor(int32_t errors);
    bool isTutorial() const;
    bool isRunning() const { return running; }
    bool isPaused() const { return paused; }

    // ---- state --------------------------------------------------------------
    Numbers configured;
    Numbers current;
    std::string levelName;
    // The level handed to the last start.
    gcChosenLevel chosen;
    bool inApp = false;
    gcLevelResult result;  // the counters of the running level
    gcBoardLayout layout;
    KCBotList bots;        // the timers of the level's end
    KCBotList flying;      // the hint and bonus effects in flight
    gcProcess process;
    gcIBoardView* boardView = nullptr;
    gcIControlSet* controls = nullptr;
    KEV::G_SPRITE background;
    bool overBoard = false;
    bool covered = false;
    bool running = false;
    bool paused = false;
    bool ended = false;
    bool locked = false;
    KEV::G_PARTICLES particlesFinish;
    KEV::G_PARTICLES particlesFollow;
    int32_t deflection1 = 0;
    int32_t deflection2 = 0;
    float speed = 0.0f;
    KEV::G_ANIMATION hintAnimation;  // the "hint" animation that flies
    GG_EFFECT_BONUS bonusTemplate;   // "bonus_effect" with the "money" animation
    std::vector<GG_EFFECT_BONUS*> bonusEffects;        // in flight, owned
    std::vector<KEV::G_EFFECT_BASE*> effectQueues;      // their steps, owned

private:
    class Busy;
    // Clearing the board while its cells, commands or timers are being run
    // would pull them from under the code that runs them: while gameplay is
    // busy, a stop, start or restart waits until the outermost call ends.
    bool deferWhileBusy(std::function<void()> action);
    void clearLevel();
    // Clears the level and closes its tutorial steps.
    void endRun();
    void openRestartWindow();
    // Deletes the effect queues, then the bonus effects they step.
    void dropBonusEffects();
    KCWindow* findWindow(const std::string& name) const;
    gcIPlayer* player() const;
    KCPropertyMap* currentLevel() const;
    void playSound(const char* name);
    void showHintCount();
    void addCellCoins();
    void openNextLevels();
    bool loadLevel(const pugi::xml_node& root);

    gcIGame* m_game;
    const KCFonts* m_fonts = nullptr;
    const KCLocalization* m_strings = nullptr;
    KCEventList* m_hub;
    std::string m_settingsDocument;
    std::string m_effectsDocument;
    int m_busy = 0;
    std::function<void()> m_deferred;
    bool m_hintHomeKnown = false;
    float m_hintHome[3] = {0.0f, 0.0f, 0.0f};
};
