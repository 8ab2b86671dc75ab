/*
 * Builds an ordered queue of step window names for each tutorial level, then drives one step at a
 * time. load fills m_steps and routes the window manager's text events to onWindowText. showStep
 * opens or re-runs a step and records its level and index, which nextStep uses to advance. Queues
 * hold names that are looked up in the manager on each show. m_currentStep is a raw pointer that
 * hideCurrentStep and forget clear.
 */
#include "game/screens/gcTutorialController.h"
#include "engine/base/KCLog.h"

#include <cstdio>

#include "engine/kit/KCPacks.h"
#include "engine/ui/KCWindowManager.h"
#include "game/screens/gcWindow_TutorialStep.h"

gcITutorialController* gcLoadTutorial(KCPacks& packs, KCWindowManager& windows,
                                      const std::string& postfix, KCEventList* events,
                                      gcITutorialGame* game)
{
    // Because the controller is a singleton, a repeated call reloads the same object and returns
    // the same pointer.
    gcTutorialController& tutorial = gcTutorialController::instance();
    tutorial.attach(events, game);
    if (!tutorial.load(packs, &windows, postfix))
        logLine("Some tutorial steps could not be loaded and are left out.");
    return &tutorial;
}

gcTutorialController& gcTutorialController::instance()
{
    static gcTutorialController controller;
    return controller;
}

std::vector<std::string> gcTutorialController::filterStepFiles(const std::vector<std::string>& names,
                                                               const std::string& postfix)
{
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        // A resource name is the folder, a blank and the file: only the file
        // carries the postfix (a folder may have '_' of its own).
        const size_t blank = name.rfind(' ');
        const std::string file = blank == std::string::npos ? name : name.substr(blank + 1);
        const size_t underscore = file.find('_');
        if (underscore == std::string::npos) {
            kept.push_back(name);
            continue;
        }
        const size_t dot = file.find('.', underscore);
        // Example: the file "step_ios.xml" has its underscore at 4 and its dot at 8, so substr(4,
        // 4) gives "_ios". The postfix therefore includes its leading '_'. With no dot, npos takes
        // the rest of the file.
        if (file.substr(underscore, dot == std::string::npos ? dot : dot - underscore) == postfix)
            kept.push_back(name);
    }
    return kept;
}

bool gcTutorialController::load(KCPacks& packs, KCWindowManager* windowManager,
                                const std::string& postfix)
{
    // The old step is hidden before m_steps is cleared, so no shown step window outlives the order
    // it belonged to.
    hideCurrentStep();
    m_steps.clear();
    m_tutorialName.clear();
    m_currentIndex = 0;
    m_windowManager = windowManager;
    m_packs = &packs;
    if (!windowManager)
        return false;
    // The listener is installed before the tutorial group is looked up, so text events are
    // followed even when no tutorial pack exists. The captureless lambda converts to a plain
    // function pointer, and `this` is passed as its context.
    windowManager->setListener(this, [](void* self, const std::string& text) {
        static_cast<gcTutorialController*>(self)->onWindowText(text);
    });
    bool complete = true;
    const auto group = packs.groups.find(KCPack::KIND_TUTORIAL);
    // Having no tutorial packs is not a failure: the build is empty and counts as complete.
    if (group == packs.groups.end())
        return true;
    for (const KCPack& pack : group->second) {
        for (size_t i = 0; i < pack.levelCount(); ++i) {
            const KCLevel* level = pack.level(i);
            std::deque<std::string> queue;
            for (const std::string& file : filterStepFiles(level->tutorialFiles, postfix)) {
                // A file that loads as a window of some other class also yields null from
                // dynamic_cast and is counted as missing.
                auto* step = dynamic_cast<gcWindow_TutorialStep*>(windowManager->loadWindow(file));
                if (!step) {
                    complete = false;
                    continue;
                }
                step->controller = this;
                queue.push_back(step->getName());
            }
            if (!queue.empty())
                m_steps.try_emplace(level->properties.getString("name"), std::move(queue));
        }
    }
    return complete;
}

void gcTutorialController::attach(KCEventList* events, gcITutorialGame* game)
{
    m_events = events;
    m_game = game;
}

const std::deque<std::string>& gcTutorialController::stepsOf(const std::string& levelName) const
{
    // A static empty deque, so the reference returned for an unknown name stays valid.
    static const std::deque<std::string> none;
    const auto found = m_steps.find(levelName);
    return found == m_steps.end() ? none : found->second;
}

gcWindow_TutorialStep* gcTutorialController::findStep(const std::string& windowName) const
{
    KCWindow* window = m_windowManager ? m_windowManager->find(windowName) : nullptr;
    return dynamic_cast<gcWindow_TutorialStep*>(window);
}

void gcTutorialController::showStep(const std::string& levelName, uint32_t index)
{
    const std::deque<std::string>& steps = stepsOf(levelName);
    gcWindow_TutorialStep* step = index < steps.size() ? findStep(steps[index]) : nullptr;
    if (!step) {
        // Past the last step, or a step whose window never loaded.
        hideCurrentStep();
        return;
    }
    if (step == m_currentStep) {
        // A step still waiting in the window queue starts when it opens.
        if (step->shown && !step->closing)
            step->restart();
    } else {
        hideCurrentStep();
        if (step->isInStack())
            m_windowManager->enqueue(step->getName());
        else
            m_windowManager->open(step->getName());
    }
    // These are recorded only when a step was found; past the end the old index stays. Example:
    // after index 2 is shown, nextStep asks for 3, and if the level has three steps that call just
    // hides the current one.
    m_currentStep = step;
    m_tutorialName = levelName;
    m_currentIndex = index;
}

void gcTutorialController::nextStep() { showStep(m_tutorialName, m_currentIndex + 1); }

void gcTutorialController::hideCurrentStep()
{
    gcWindow_TutorialStep* step = m_currentStep;
    // The field is cleared before hide runs, so a call back into forget or hideCurrentStep during
    // hide finds no current step.
    m_currentStep = nullptr;
    if (step)
        step->hide(true);
}

void gcTutorialController::closeLevel()
{
    hideCurrentStep();
    m_tutorialName.clear();
}

void gcTutorialController::startFirstLevel()
{
    std::string first;
    if (m_packs) {
        const auto group = m_packs->groups.find(KCPack::KIND_MAIN);
        if (group != m_packs->groups.end() && !group->second.empty() &&
            group->second.front().levelCount() > 0)
            first = group->second.front().firstLevel()->properties.getString("name");
    }
    // Marked first: the level about to start must not offer the tutorial
    // the player has just left.
    if (m_game)
        m_game->markTutorialPassed();
    // started is false when there is no game, no first main level name, or startLevel refuses.
    const bool started = m_game && !first.empty() && m_game->startLevel(first);
    hideCurrentStep();
    m_tutorialName.clear();
    // A level that did not start may have ended the one that ran: the
    // player is not left on an empty board.
    if (!started && m_game)
        m_game->showTutorialList();
}

void gcTutorialController::onWindowText(const std::string& text)
{
    // The isCurrent test keeps text events from advancing a step window that is not the current
    // window.
    if (m_currentStep && m_currentStep->isCurrent() && m_currentStep->hasAction(text))
        nextStep();
}

void gcTutorialController::forget(const gcWindow_TutorialStep* step)
{
    if (m_currentStep == step)
        m_currentStep = nullptr;
}
