/*
 * Runs one tutorial step. The step follows board events through its controller's event list and
 * calls nextStep once its finish is met: either a listed action such as a reset, a hint, a
 * purchase or a won level, or every listed cell opened. Only the controller's current step, shown
 * and not closing, reacts to events. Showing joins the list, resets the step and sends the start
 * messages, some of them delayed through message bots. Hiding takes back a shown mistake and sends
 * the end messages, and onHidden leaves the list. A wrong move is only marked by its event; the
 * next update blinks the hint and then undoes the move.
 */
#include "game/screens/gcWindow_TutorialStep.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/VertexColors.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_IMAGE.h"
#include "game/play/gcBoardEvent.h"
#include "game/play/gcBot_Message.h"
#include "game/screens/gcTutorialController.h"

namespace {

// The fade window the start-game button opens, and the game commands for undo and for blocking and
// freeing the board; kLevelWon is also the action name a finish lists to end the step on a won
// level.
const char* const kFadeWindow = "Fade_Transition";
const char* const kUndoCommand = "gameplay::process::undo";
const char* const kBlockBoard = "gameplay::process::is_block::true";
const char* const kFreeBoard = "gameplay::process::is_block::false";
const char* const kLevelWon = "level_did_complete";
// Purchase actions are this prefix plus the product name.
const char* const kBuyPrefix = "buy::";

// The action each event without payload stands for.
constexpr const char* actionOf(int id)
{
    // Maps each payload-free event to the finish action it fulfils; other ids give an empty name.
    switch (id) {
    case SELECTION_RESET:
        return "use_reset";
    case HINT_LANDED:
        return "use_hint";
    case 25:
        return "use_store";
    case 27:
        return "close_store";
    case FINISH_DELAY_OVER:
        return kLevelWon;
    default:
        return "";
    }
}

// Each element child is a message: its value is the game command, and its delay tells sendMessages
// whether to wait. Comments and text nodes are skipped, and a missing node gives an empty list.
std::vector<gcWindow_TutorialStep::Message> readMessages(const pugi::xml_node& node)
{
    std::vector<gcWindow_TutorialStep::Message> messages;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        messages.push_back({child.attribute("value").value(),
                            parseFloatPart(child.attribute("delay").value())});
    }
    return messages;
}

} // namespace

KCWindow* gcWindow_TutorialStep::create() { return new gcWindow_TutorialStep(); }

void gcWindow_TutorialStep::registerType() { registerWindowType(kTypeName, &create); }

gcWindow_TutorialStep::gcWindow_TutorialStep()
{
    // Every listener is registered here once; whether a step acts on an event is decided later by
    // isCurrent.
    listen(OPEN_ALL_RIGHT, KEV::makeCallback<&gcWindow_TutorialStep::onOpenAllRight>(this));
    listen(OPEN_WITH_ERRORS, KEV::makeCallback<&gcWindow_TutorialStep::onOpenWithErrors>(this));
    listen(SELECTION_RESET, gcClosure{this, &onAction<SELECTION_RESET>});
    listen(HINT_LANDED, gcClosure{this, &onAction<HINT_LANDED>});
    listen(25, gcClosure{this, &onAction<25>});
    listen(27, gcClosure{this, &onAction<27>});
    listen(FINISH_DELAY_OVER, gcClosure{this, &onAction<FINISH_DELAY_OVER>});
    listen(PURCHASE_REQUEST, KEV::makeCallback<&gcWindow_TutorialStep::onPurchase>(this));
    listen(PAUSED, KEV::makeCallback<&gcWindow_TutorialStep::onPaused>(this));
    listen(RESUMED, KEV::makeCallback<&gcWindow_TutorialStep::onResumed>(this));
}

gcWindow_TutorialStep::~gcWindow_TutorialStep()
{
    unregister();
    if (controller)
        controller->forget(this);
    messageBots.clear();
}

// ---- loading -------------------------------------------------------------------

void gcWindow_TutorialStep::onLoad(const pugi::xml_node& root)
{
    startMessages = readMessages(root.child("messages_start"));
    endMessages = readMessages(root.child("messages_end"));
    loadFinish(root.child("finish"));
}

void gcWindow_TutorialStep::loadFinish(const pugi::xml_node& finish)
{
    // Cleared first. A finish with an elements child sets it even when the list is empty, and then
    // the first right opening ends the step.
    elementsFlag = false;
    if (!finish)
        return;
    if (pugi::xml_node elements = finish.child("elements")) {
        elementsFlag = true;
        // Each point is kept as (x, y) and later compared with a cell's (column, row).
        for (const KCPoint& cell : parsePointList(elements.attribute("value").value()))
            expectedCells.emplace_back(cell.x, cell.y);
    }
    for (pugi::xml_node action : finish.children("action"))
        actions.push_back(action.attribute("value").value());
}

void gcWindow_TutorialStep::onSettings(const pugi::xml_node& node)
{
    settings.load(node);
    // Without error_time no blink colours or hint element are set, and wrong moves are only
    // undone.
    if (!settings.find("error_time"))
        return;
    blinkTime = settings.getFloat("error_time");
    blinkStartColor = colorChannels(parseHexColor(settings.getString("error_color_start")));
    blinkEndColor = colorChannels(parseHexColor(settings.getString("error_color_end")));
    hintElement = gui->root->findChild(settings.getInt("error_id"));
    if (hintElement)
        hintElement->setVisible(false);
}

bool gcWindow_TutorialStep::isInStack() const { return settings.getBool("is_in_stack"); }

bool gcWindow_TutorialStep::hasAction(const std::string& action) const
{
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

bool gcWindow_TutorialStep::isCurrent() const
{
    // Every event handler starts with this check, so a step that is not current, is hidden or is
    // closing ignores board events.
    return controller && controller->currentStep() == this && shown && !closing;
}

// ---- showing and hiding -----------------------------------------------------------

void gcWindow_TutorialStep::sendMessages(const std::vector<Message>& messages, bool useDelays)
{
    for (const Message& message : messages) {
        // A delay of 0, or useDelays false as for end messages, sends the command at once;
        // otherwise a message bot sends it later, unless the bots are cleared first.
        if (!useDelays || message.delay == 0.0f)
            gcSendGameCommand(message.text);
        else
            messageBots.add(new gcBot_Message(message.text, message.delay));
    }
}

void gcWindow_TutorialStep::begin()
{
    m_wrongMovePending = false;
    m_hintOpeningDue = false;
    // The cells still to open start as the full expected list on every show and restart.
    remainingCells = expectedCells;
    if (hintElement)
        hintElement->setVisible(false);
    sendMessages(startMessages, true);
}

void gcWindow_TutorialStep::onShow()
{
    KCEventList* hub = controller ? controller->events() : nullptr;
    // Joining only when the list changed keeps the step from being added twice, and unregistering
    // first takes it out of any earlier list.
    if (hub && m_hub != hub) {
        unregister();
        hub->add(this);
        m_hub = hub;
    }
    begin();
}

void gcWindow_TutorialStep::restart()
{
    // Acts as a hide and a show in one: the mistake is taken back, pending start messages are
    // dropped, end messages are sent at once, and the step begins again.
    takeBackMistake();
    messageBots.clear();
    sendMessages(endMessages, false);
    begin();
}

void gcWindow_TutorialStep::onHide()
{
    messageBots.setLocked(false);
    // Delayed start messages of a step that is going must not fire the next
    // time it is shown.
    messageBots.clear();
    m_wrongMovePending = false;
    // A mistake still shown goes with its step: the next one starts on the
    // board as it was.
    takeBackMistake();
    sendMessages(endMessages, false);
}

void gcWindow_TutorialStep::onHidden() { unregister(); }

void gcWindow_TutorialStep::unregister()
{
    if (m_hub)
        m_hub->remove(this);
    m_hub = nullptr;
}

void gcWindow_TutorialStep::onUpdate()
{
    // The board event only marks the wrong move; its undo and blink run here, on the step's own
    // update.
    if (m_wrongMovePending) {
        m_wrongMovePending = false;
        onWrongMove();
    }
    messageBots.update();
}

// ---- completion --------------------------------------------------------------------

void gcWindow_TutorialStep::nextStep()
{
    if (controller)
        controller->nextStep();
}

template <int Id>
void gcWindow_TutorialStep::onAction(void* self)
{
    auto* step = static_cast<gcWindow_TutorialStep*>(self);
    if (!step->isCurrent())
        return;
    if (step->hasAction(actionOf(Id)))
        step->nextStep();
    if constexpr (Id == HINT_LANDED)
        step->expectHintOpening();
}

// The landing is reported before the hint's cell opens (in the next board
// update), so the step current by then, this one or the one the landing
// brought on, must not take that opening for the player's move. A step shown
// later starts afresh.
void gcWindow_TutorialStep::expectHintOpening()
{
    if (gcWindow_TutorialStep* current = controller ? controller->currentStep() : nullptr)
        current->m_hintOpeningDue = true;
}

void gcWindow_TutorialStep::onOpenAllRight(gcElementList* cells)
{
    if (!isCurrent())
        return;
    // Only a one-cell opening after a hint landing counts as the hint's, and that opening uses up
    // the flag.
    const bool hintOpening = m_hintOpeningDue && cells && cells->size() == 1;
    if (hintOpening)
        m_hintOpeningDue = false;
    // A step that ends on the won level ignores openings.
    if (hasAction(kLevelWon))
        return;
    // A step waiting for an action takes any opening except the hint's as a mistake.
    if (!actions.empty()) {
        if (!hintOpening)
            wrongMove(cells);
        return;
    }
    if (!elementsFlag || !cells)
        return;
    // Example: expected (2,3) and (4,1). Opening column 2, row 3 leaves (4,1), and opening (4,1)
    // then ends the step; cells that are not listed, or are opened twice, change nothing.
    for (const gcElement* cell : *cells) {
        const std::pair<int32_t, int32_t> position(cell->column, cell->row);
        std::erase(remainingCells, position);
    }
    if (remainingCells.empty())
        nextStep();
}

void gcWindow_TutorialStep::onOpenWithErrors(gcElementList* cells)
{
    // Steps with no actions and no cells to open let wrong openings pass.
    if (!isCurrent() || (actions.empty() && !elementsFlag))
        return;
    wrongMove(cells);
}

void gcWindow_TutorialStep::wrongMove(const gcElementList* cells)
{
    m_wrongMovePending = true;
    // With no cells, or a blocked first cell, the mistake is not counted as the player's, and the
    // board is not blocked for it.
    m_playersMistake = cells && !cells->empty() && !cells->front()->blocked;
}

void gcWindow_TutorialStep::onPurchase(const std::string& product)
{
    // Example: a finish action "buy::coins" ends the step on a purchase request for "coins".
    if (isCurrent() && hasAction(kBuyPrefix + product))
        nextStep();
}

void gcWindow_TutorialStep::onPaused() { messageBots.setLocked(true); }

void gcWindow_TutorialStep::onResumed() { messageBots.setLocked(false); }

// ---- wrong move ---------------------------------------------------------------------

void gcWindow_TutorialStep::onWrongMove()
{
    // Another stroke while one is held can only come from the game itself
    // (the board is blocked): it goes at once, the held one keeps its time.
    if (!hintElement || m_mistakeHeld) {
        gcSendGameCommand(kUndoCommand);
        return;
    }
    // From here the mistake is held until blinkOver takes it back, after two blink times: start to
    // end colour, then back again.
    m_mistakeHeld = true;
    // Only the player's own mistake blocks the board, and only then is the unblock sent later.
    m_boardBlockedForMistake = m_playersMistake;
    if (m_boardBlockedForMistake)
        gcSendGameCommand(kBlockBoard);
    hintElement->setVisible(true);
    paintHint(this, &blinkStartColor);
    auto* blink = new KCBot_LerpTick<KEV::KS_COLORf>(blinkStartColor, blinkEndColor, blinkTime, 0.0f,
                                                     this, &paintHint);
    blink->endCallback = {this, &blinkBack};
    scriptedBots.add(blink);
}

void gcWindow_TutorialStep::takeBackMistake()
{
    // With no mistake held nothing is undone, so restart and onHide can call this at any time.
    if (!m_mistakeHeld)
        return;
    m_mistakeHeld = false;
    // The sign and its words speak of the mistake on the board: they go
    // with it, or they would call the player's right moves wrong.
    if (hintElement)
        hintElement->setVisible(false);
    gcSendGameCommand(kUndoCommand);
    if (m_boardBlockedForMistake)
        gcSendGameCommand(kFreeBoard);
    m_boardBlockedForMistake = false;
}

void gcWindow_TutorialStep::paintHint(void* self, const KEV::KS_COLORf* color)
{
    auto* step = static_cast<gcWindow_TutorialStep*>(self);
    // Only an image hint is tinted; other kinds of widget keep their own colours.
    if (auto* image = dynamic_cast<KEV::KC_GUI_IMAGE*>(step->hintElement))
        setVertexColor(image->animation.vertices, image->animation.vertexCount,
                       packColorFloat(*color));
}

void gcWindow_TutorialStep::blinkBack(void* self)
{
    auto* step = static_cast<gcWindow_TutorialStep*>(self);
    // The second half of the blink runs from the end colour back to the start colour over the same
    // time, and its end takes the mistake back.
    auto* back = new KCBot_LerpTick<KEV::KS_COLORf>(step->blinkEndColor, step->blinkStartColor,
                                                    step->blinkTime, 0.0f, step, &paintHint);
    back->endCallback = {step, &blinkOver};
    step->scriptedBots.add(back);
}

void gcWindow_TutorialStep::blinkOver(void* self)
{
    static_cast<gcWindow_TutorialStep*>(self)->takeBackMistake();
}

// ---- buttons ------------------------------------------------------------------------

void gcWindow_TutorialStep::onButton(int32_t id)
{
    // Both buttons are optional settings; any other id does nothing.
    if (settings.find("button_next") && id == settings.getInt("button_next")) {
        nextStep();
        return;
    }
    if (!settings.find("button_start_game") || id != settings.getInt("button_start_game"))
        return;
    KCWindow* fade = manager ? manager->open(kFadeWindow) : nullptr;
    if (!fade) {
        // Without the fade the tutorial is still left, only without the effect.
        startFirstLevel();
        return;
    }
    // The first level starts once the fade window is shown.
    fade->shownCallback.set(this, &onFadeShown);
}

void gcWindow_TutorialStep::onFadeShown(void* self)
{
    static_cast<gcWindow_TutorialStep*>(self)->startFirstLevel();
}

void gcWindow_TutorialStep::startFirstLevel()
{
    if (controller)
        controller->startFirstLevel();
    if (KCWindow* fade = manager ? manager->find(kFadeWindow) : nullptr) {
        // The callback is cleared so that a later showing of the fade does not start the level
        // again.
        fade->shownCallback.clear();
        fade->hide(false);
    }
}
