#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/KCBotList.h"
#include "engine/core/KCEventList.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/core/KS_COLORf.h"
#include "engine/ui/KCWindow.h"
#include "game/play/gcElement.h"

namespace KEV {
class KC_GUI_OBJECT;
}
class gcTutorialController;

// One step of a tutorial level: shows its layout, sends its timed commands
// to the game when it opens and closes, and waits for its completion (a
// button, a game action, the opening of given cells, or a window event)
// before the controller shows the next step. A stroke the step did not ask
// for is undone and the hint blinks.
class gcWindow_TutorialStep : public KCWindow, public KEV::gListener {
public:
    static constexpr const char* kTypeName = "TWindow_TutorialStep";

    // A text command and its delay in seconds.
    struct Message {
        std::string text;
        float delay = 0.0f;
    };

    static KCWindow* create();
    // Enters the type in the window-type registry.
    static void registerType();

    gcWindow_TutorialStep();
    ~gcWindow_TutorialStep() override;

    void onLoad(const pugi::xml_node& root) override;
    void loadFinish(const pugi::xml_node& finish);
    void onSettings(const pugi::xml_node& settings) override;
    void onShow() override;
    void onHide() override;
    void onHidden() override;
    void onUpdate() override;
    void onButton(int32_t id) override;

    // The same step shown again: end messages, then a fresh start.
    void restart();
    bool isInStack() const;
    // Blinks the hint and undoes the stroke just made once the blink is
    // over: until then the board shows the mistake as any level does (the
    // opened cell, the error panel's mark) and, when the stroke was the
    // player's, takes no other. Without a hint the stroke is undone at once.
    void onWrongMove();
    // The follow-up of the fade that leaves the tutorial.
    void startFirstLevel();
    // True when one of the actions is exactly this text.
    bool hasAction(const std::string& action) const;
    // True while this is the controller's step on the screen.
    bool isCurrent() const;

    // ---- game events ----------------------------------------------------------
    void onOpenAllRight(gcElementList* cells);
    void onOpenWithErrors(gcElementList* cells);
    void onPurchase(const std::string& product);
    void onPaused();
    void onResumed();

    KCPropertyMap settings;
    KCBotList messageBots;  // locked while the gameplay is paused
    std::vector<Message> startMessages;
    std::vector<Message> endMessages;
    KEV::KC_GUI_OBJECT* hintElement = nullptr;
    bool elementsFlag = false;
    float blinkTime = 0.0f;
    KEV::KS_COLORf blinkStartColor;
    KEV::KS_COLORf blinkEndColor;
    std::vector<std::pair<int32_t, int32_t>> expectedCells;
    std::vector<std::pair<int32_t, int32_t>> remainingCells;
    std::vector<std::string> actions;
    gcTutorialController* controller = nullptr;

private:
    // Advances when the step waits for this action.
    template <int Id>
    static void onAction(void* self);
    static void onFadeShown(void* self);
    static void paintHint(void* self, const KEV::KS_COLORf* color);
    static void blinkBack(void* self);
    static void blinkOver(void* self);
    // Undoes the stroke held on the board for the player to see, hides its
    // sign and gives the board back; nothing when none is held.
    void takeBackMistake();

    // Fresh expectations and the start messages, as every show has them.
    void begin();
    void sendMessages(const std::vector<Message>& messages, bool useDelays);
    void unregister();
    void nextStep();
    // A hint landed: its cell's opening is still to come.
    void expectHintOpening();
    // A stroke the step does not take: it is undone at the next update.
    void wrongMove(const gcElementList* cells);

    KCEventList* m_hub = nullptr;  // where the step is registered, or null
    // A wrong stroke is undone once the delivery that reported it is over:
    // its other listeners must not hear of a stroke already taken back.
    bool m_wrongMovePending = false;
    // The next one-cell opening is the hint's, not the player's move.
    bool m_hintOpeningDue = false;
    // A wrong stroke stands until its blink is over.
    bool m_mistakeHeld = false;
    // The wrong stroke was the player's, on a free board: the board is
    // blocked while it stands and freed with it. A stroke the step drew
    // itself leaves the board's blocking to the step's messages.
    bool m_playersMistake = false;
    bool m_boardBlockedForMistake = false;
};
