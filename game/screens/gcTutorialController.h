#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/play/gcGameplayLinks.h"

class KCEventList;
class KCPacks;
class KCWindowManager;
class gcWindow_TutorialStep;

// The single owner of the tutorial's step order: each tutorial level's
// ordered step windows, built once at start-up, and the step now shown.
class gcTutorialController : public gcITutorialController {
public:
    // The one controller, created on first use.
    static gcTutorialController& instance();

    gcTutorialController() = default;
    gcTutorialController(const gcTutorialController&) = delete;
    gcTutorialController& operator=(const gcTutorialController&) = delete;

    // Loads the step windows of every level of the tutorial packs and
    // builds their order; any earlier build is forgotten first. The
    // controller follows the manager's text events from then on. False when
    // a step file gave no step window (that step is left out; the others
    // still load).
    bool load(KCPacks& packs, KCWindowManager* windowManager, const std::string& postfix);
    // The files of one platform: a name without '_' is kept, any other only
    // when its text from the first '_' up to the first '.' is the postfix.
    // Names are resource names ("folder file"): the test reads the file.
    static std::vector<std::string> filterStepFiles(const std::vector<std::string>& names,
                                                    const std::string& postfix);

    // The hub the steps listen on and the game they start levels through.
    void attach(KCEventList* events, gcITutorialGame* game);

    void showStep(const std::string& levelName, uint32_t index) override;
    // Hides the current step at once, forgets it and empties the tutorial name.
    void closeLevel() override;
    const std::string& tutorialName() const override { return m_tutorialName; }
    uint32_t currentIndex() const override { return m_currentIndex; }

    // The step after the current one.
    void nextStep();
    // Hides the current step window at once (no close effect) and forgets it.
    void hideCurrentStep();
    // Leaves the tutorial for the first level of the first main pack; the
    // player counts as having had the tutorial. When that level does not
    // start, the player is taken to the tutorial list instead.
    void startFirstLevel();
    // A text event of the window manager ("open.", "close.", "click."): the
    // current step advances when one of its actions is that very text.
    void onWindowText(const std::string& text);
    // A step window going away: the controller must not keep pointing at it.
    void forget(const gcWindow_TutorialStep* step);

    gcWindow_TutorialStep* currentStep() const { return m_currentStep; }
    KCWindowManager* windowManager() const { return m_windowManager; }
    KCEventList* events() const { return m_events; }
    // The step window names of a level, in order; empty when it has none.
    const std::deque<std::string>& stepsOf(const std::string& levelName) const;

private:
    gcWindow_TutorialStep* findStep(const std::string& windowName) const;

    KCWindowManager* m_windowManager = nullptr;
    gcWindow_TutorialStep* m_currentStep = nullptr;
    std::map<std::string, std::deque<std::string>> m_steps;
    std::string m_tutorialName;
    uint32_t m_currentIndex = 0;
    KCPacks* m_packs = nullptr;
    KCEventList* m_events = nullptr;
    gcITutorialGame* m_game = nullptr;
};

// Builds the tutorial's step lists (gcTutorialController::load with the
// packs, the window manager and the edition's "tutorial_postfix"), attaches
// the controller to the game's hub and to the game's side for the tutorial,
// and returns it. The application's start-up hands it to the game object
// (gcScreensForGame); it runs on the loader thread inside gcGame::init.
gcITutorialController* gcLoadTutorial(KCPacks& packs, KCWindowManager& windows,
                                      const std::string& postfix, KCEventList* events,
                                      gcITutorialGame* game);
