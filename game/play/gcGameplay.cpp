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

namespace {

constexpr float kFinishDelay = 3.0f;       // after the end effect, before the finish window
constexpr float kLossWindowDelay = 2.0f;   // show delay of the loss windows
constexpr float kWinMusicVolume = 0.1f;    // the music ducks to this while "levelwin" plays
constexpr int32_t kRefillHints = 4;

const char* const kFinishWindow = "GP_Finish";
const char* const kTutorialFinishWindow = "Tutorial_Finish";
const char* const kSecondChanceWindow = "Confirm_SecondChance";
const char* const kSecondChanceBuyWindow = "Confirm_SecondChanceBuy";
// Widgets of the second chance's offer: the price, the coin before it, the
// word that the coins are too few, and the buy button.
constexpr int32_t kOfferPrice = 1, kOfferBuy = 3, kOfferCoin = 7, kOfferTooFew = 8;
const char* const kRestartWindow = "Confirm_Restart_Finish";
const char* const kNoHeartsWindow = "confirm_restart_health_is_empty";
const char* const kFadeWindow = "Fade_Transition";

// A flag of the edition settings: "true", "false" or a number.
bool flagSet(const KCPropertyMap& map, const char* key)
{
    return stringToBool(map.getString(key));
}

pugi::xml_node loadDocument(const std::string& name, const std::string& errorName)
{
    KCResource* res = g_resourceManager ? g_resourceManager->getByName(name) : nullptr;
    pugi::xml_document* doc = res ? g_resourceManager->loadXml(res) : nullptr;
    if (!doc)
        showLoadError(errorName);
    return doc->first_child();
}

// The hint flying to its cell along a cubic curve; lands by calling back
// with the cell's place (the cell itself may be gone by then).
class HintFlight : public KEV::KC_BASE {
public:
    HintFlight(gcGameplay& gameplay, const gcElement& cell, KEV::KC_BOT_MOVE_CUBEBEZIER* mover)
        : m_gameplay(gameplay), m_column(cell.column), m_row(cell.row), m_mover(mover)
    {
    }
    ~HintFlight() override { delete m_mover; }
    HintFlight(const HintFlight&) = delete;
    HintFlight& operator=(const HintFlight&) = delete;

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

template <void (gcGameplay::*Method)()>
void call(void* self)
{
    (static_cast<gcGameplay*>(self)->*Method)();
}

template <void (gcGameplay::*Method)(int32_t)>
void callWith(void* self, int32_t value)
{
    (static_cast<gcGameplay*>(self)->*Method)(value);
}

template <void (gcGameplay::*Method)(GG_EFFECT_BONUS*)>
void callBonus(void* self, GG_EFFECT_BONUS* effect)
{
    (static_cast<gcGameplay*>(self)->*Method)(effect);
}

void restartAnswer(void* self, int32_t answer)
{
    static_cast<gcGameplay*>(self)->leaveLevel(answer == 1, false);
}

void noHeartsAnswer(void* self, int32_t answer)
{
    static_cast<gcGameplay*>(self)->leaveLevel(false, answer == 1);
}

void hintButton(void* self)
{
    static_cast<gcGameplay*>(self)->useHint();
}

int32_t wrongCells(const gcElementList* cells)
{
    if (!cells)
        return 0;
    return int32_t(std::count_if(cells->begin(), cells->end(),
                                 [](const gcElement* cell) { return cell && !cell->correct; }));
}

} // namespace

// Counts the calls into gameplay that run the board; the outermost one runs
// what was deferred.
class gcGameplay::Busy {
public:
    explicit Busy(gcGameplay& gameplay) : m_gameplay(gameplay) { ++m_gameplay.m_busy; }
    ~Busy()
    {
        if (--m_gameplay.m_busy != 0)
            return;
        // Each action takes its own count, and runs what it defers itself.
        if (m_gameplay.m_deferred) {
            std::function<void()> action = std::move(m_gameplay.m_deferred);
            m_gameplay.m_deferred = nullptr;
            action();
        }
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    gcGameplay& m_gameplay;
};

gcGameplay::gcGameplay(gcIGame* game, KCEventList* hub)
    : process(&layout, hub), m_game(game), m_hub(hub)
{
    if (m_game)
        inApp = !m_game->editionSettings().getString("inapp").empty();
    listen(CELL_OPENED_RIGHT, KEV::makeCallback<&gcGameplay::onCellOpened>(this));
    listen(CELL_OPENED_WRONG, KEV::makeCallback<&gcGameplay::onCellError>(this));
    listen(OPEN_ALL_RIGHT, KEV::makeCallback<&gcGameplay::onOpenCompleted>(this));
    listen(OPEN_WITH_ERRORS, KEV::makeCallback<&gcGameplay::onOpenFailed>(this));
    listen(OPEN_UNDONE, KEV::makeCallback<&gcGameplay::onOpenUndone>(this));
    if (m_hub)
        m_hub->add(this);
}

gcGameplay::~gcGameplay()
{
    // The effects in flight call back into gameplay; they go first.
    dropBonusEffects();
    flying.clear();
    bots.clear();
    if (m_hub)
        m_hub->remove(this);
}

void gcGameplay::onControlEvent(int32_t code)
{
    if (code == 4)
        process.resetSelection(false);
}

void gcGameplay::setControls(gcIControlSet* set)
{
    controls = set;
    if (!controls)
        return;
    controls->create(this, &hintButton);
    controls->setDelegate(this);
}

void gcGameplay::setFonts(const KCFonts* fonts)
{
    m_fonts = fonts;
    process.setFonts(fonts);
}

// ---------------------------------------------------------------- loading

void gcGameplay::loadSettings(const KCPropertyMap& documents)
{
    process.setClueStyleDocument(documents.getString("numbers"));
    loadSettings(loadDocument(documents.getString("settings"), "gameplay.settings"));
}

void gcGameplay::loadSettings(const pugi::xml_node& root)
{
    configured.coinsPerCell = attributeInt(root.attribute("tokkari_one"));
    configured.bonusCoins = attributeInt(root.attribute("tokkari_bonus"));
    configured.maxHints = int32_t(parseUInt32Part(root.attribute("max_hints").value()));
}

void gcGameplay::loadEffects(const KCPropertyMap& documents)
{
    loadEffects(loadDocument(documents.getString("effects"), "gameplay.effects"));
}

void gcGameplay::loadEffects(const pugi::xml_node& root)
{
    layout.animationCell = attributeFloat(root.child("animations").attribute("cell"));
    for (pugi::xml_node node : root.child("animations").children()) {
        if (node.type() != pugi::node_element)
            continue;
        KEV::G_ANIMATION& animation = layout.animations[node.attribute("name").value()];
        animation.load(node);
        animation.acquireTexture();
    }
    if (m_fonts) {
        const pugi::xml_node counter = root.child("font_selected");
        layout.fontSelected.load(counter, *m_fonts);
        layout.fontSelectedNarrow = m_fonts->find(counter.attribute("fntNarrow").value());
    }
    layout.numbers.load(root.child("settings"));
    pugi::xml_node fly = root.child("hint_fly");
    deflection1 = attributeInt(fly.attribute("deflection1"));
    deflection2 = attributeInt(fly.attribute("deflection2"));
    fromString(fly.attribute("speed").value(), speed);
    particlesFinish.load(root.child("particles_finish"));
    particlesFollow.load(root.child("particles_follow"));
    if (const KEV::G_ANIMATION* hint = layout.animation("hint"))
        hintAnimation = *hint;
    // Without the "money" animation or the element a bonus still pays and
    // shows its amount, with the stand-in picture and no text.
    const KEV::G_ANIMATION* money = layout.animation("money");
    bonusTemplate.load(root.child("bonus_effect"), money ? *money : KEV::G_ANIMATION(), m_fonts,
                       m_strings);
}

// ---------------------------------------------------------------- level run

bool gcGameplay::deferWhileBusy(std::function<void()> action)
{
    if (m_busy == 0)
        return false;
    m_deferred = std::move(action);
    return true;
}

gcIPlayer* gcGameplay::player() const
{
    return m_game ? m_game->currentPlayer() : nullptr;
}

KCPropertyMap* gcGameplay::currentLevel() const { return chosen.level; }

bool gcGameplay::isTutorial() const { return chosen.pack && chosen.tutorial; }

bool gcGameplay::startLevel(const gcChosenLevel& toPlay)
{
    if (deferWhileBusy([this, toPlay] { startLevel(toPlay); }))
        return false;
    Busy busy(*this);
    if (!levelName.empty())
        endRun();
    ended = false;
    locked = false;
    chosen = toPlay;
    const std::string& path = chosen.path;
    gcIPlayer* profile = player();
    if (!profile)
        return false;
    // The level file is held while it is read, and given back once it has
    // been: a level that does not start keeps nothing of it either.
    pugi::xml_document* document = KEV::xml::acquireXml(path);
    if (!document)
        showLoadError(path);
    levelName = path;
    current = configured;
    const bool loaded = loadLevel(document->first_child());
    KEV::xml::releaseXml(document);
    if (!loaded) {
        // Nothing of a level that did not start stays behind for the next.
        process.clear();
        levelName.clear();
        return false;
    }
    if (chosen.pack)
        background.setTextureName(chosen.pack->properties().getString("background"));

    const int32_t limit = profile->getItemCount("error");
    current.errorLimit = limit;
    configured.errorLimit = limit;
    if (boardView)
        boardView->setErrorLimit(limit);

    if (!inApp)
        result.hintsAvailable += isTutorial() ? 1u : uint32_t(profile->getItemCount("hint_start"));
    showHintCount();

    postCommand("control::hint::visible::true");
    postCommand("control::store::visible::true");
    postCommand("control::reset_selection::visible::true");
    running = true;
    paused = false;
    if (KCPropertyMap* level = currentLevel())
        level->setUInt("play_count", level->getUInt("play_count") + 1);
    if (isTutorial())
        postCommand("process::is_block::true");
    gcPost(m_hub, LEVEL_STARTED);
    return true;
}

bool gcGameplay::loadLevel(const pugi::xml_node& root)
{
    return layout.load(root.child("settings")) && process.init(root.child("gElements")) &&
           (!boardView || boardView->init());
}

bool gcGameplay::stopLevel()
{
    if (!running)
        return false;
    if (deferWhileBusy([this] { stopLevel(); }))
        return true;
    endRun();
    return true;
}

void gcGameplay::endRun()
{
    if (!running)
        return;
    clearLevel();
    if (gcITutorialController* tutorial = m_game ? m_game->tutorial() : nullptr)
        tutorial->closeLevel();
}

void gcGameplay::clearLevel()
{
    if (!running)
        return;
    running = false;
    levelName.clear();
    result = gcLevelResult();
    process.clear();
    if (boardView) {
        boardView->deleteItems();
        boardView->setErrorCount(0);
        boardView->setCoins(0);
    }
    bots.clear();
    // A hint or bonus still in flight would land on a board that is gone.
    flying.clear();
    dropBonusEffects();
    particlesFollow.system.active = false;
    locked = false;
}

void gcGameplay::restart()
{
    if (deferWhileBusy([this] { restart(); }))
        return;
    // Without a level there is nothing to start again (an empty name is no
    // level file).
    if (levelName.empty())
        return;
    const gcChosenLevel again = chosen;
    clearLevel();
    releaseLevel();
    startLevel(again);
    resetState();
    if (gcITutorialController* tutorial = m_game ? m_game->tutorial() : nullptr)
        tutorial->showStep(tutorial->tutorialName(), 0);
}

namespace {

// The level's own pictures: their textures are acquired when a level starts
// and released when it goes, from this one list.
void levelTextures(gcGameplay& play, bool acquire)
{
    const auto each = [acquire](auto& drawable) {
        if (acquire)
            drawable.acquireTexture();
        else
            drawable.releaseTexture();
    };
    each(play.background);
    each(play.layout.block);
    each(play.layout.selectionYes);
    each(play.layout.selectionNo);
    each(play.particlesFinish);
    each(play.particlesFollow);
    play.flying.sendMessage(acquire ? KEV::MSG_ACQUIRE_TEXTURES : KEV::MSG_RELEASE_TEXTURES);
    for (GG_EFFECT_BONUS* effect : play.bonusEffects) {
        each(effect->particles);
        each(effect->animation);
    }
}

} // namespace

void gcGameplay::resetState()
{
    levelTextures(*this, true);
    background.transform->position[0] = 0.0f;
    background.transform->position[1] = 0.0f;
    background.transform->position[2] = 0.0f;
    background.setHotSpotCode(0);
    if (boardView)
        boardView->reset();
    if (controls)
        controls->show();
    process.attachSprites();
}

void gcGameplay::releaseLevel()
{
    levelTextures(*this, false);
    if (boardView)
        boardView->release();
    if (controls)
        controls->hide();
    process.releaseSprites();
}

void gcGameplay::pause()
{
    if (paused)
        return;
    paused = true;
    if (m_hub)
        m_hub->dispatch(PAUSED, true);
}

void gcGameplay::resume()
{
    if (!running || !paused)
        return;
    paused = false;
    if (m_hub)
        m_hub->dispatch(RESUMED, true);
}

KCWindow* gcGameplay::findWindow(const std::string& name) const
{
    KCWindowManager* windows = m_game ? m_game->windowManager() : nullptr;
    return windows ? windows->find(name) : nullptr;
}

void gcGameplay::leaveLevel(bool restartLevel, bool toShop)
{
    if (restartLevel) {
        restart();
        return;
    }
    KCWindow* fade = findWindow(kFadeWindow);
    if (!fade)
        return;
    if (inApp && toShop)
        fade->shownCallback.set(this, &call<&gcGameplay::onFadeToShop>);
    else
        fade->shownCallback.set(this, &call<&gcGameplay::onFadeToLevels>);
    m_game->windowManager()->open(kFadeWindow);
}

void gcGameplay::onFadeToLevels()
{
    if (m_game)
        m_game->showLevels(1);
    if (KCWindow* fade = findWindow(kFadeWindow)) {
        fade->hide();
        fade->shownCallback.clear();
    }
}

void gcGameplay::onFadeToShop()
{
    onFadeToLevels();
    if (KCWindowManager* windows = m_game ? m_game->windowManager() : nullptr)
        windows->open("Shop");
}

// ---------------------------------------------------------------- frame

int gcGameplay::update()
{
    Busy busy(*this);
    bots.update();
    if (!running || paused)
        return -1;
    result.time += g_frameDt.load();
    if (boardView)
        boardView->update();
    if (controls)
        controls->update();
    process.update();
    if (!running)
        return 0;
    if (particlesFollow.system.active) {
        particlesFollow.system.areaLeft = hintAnimation.transform->position[0];
        particlesFollow.system.areaTop = hintAnimation.transform->position[1];
    }
    particlesFinish.update();
    particlesFollow.update();
    hintAnimation.update();
    flying.update();
    updateOwnedPointerVector(effectQueues);
    for (GG_EFFECT_BONUS* effect : bonusEffects) {
        effect->particles.update();
        effect->animation.update();
    }
    return 0;
}

void gcGameplay::draw()
{
    if (!running)
        return;
    background.draw();
    // The clock stands still while a level is paused: its board and clues
    // are hidden then, whatever covers the screen, or the picture could be
    // worked on for free. A level that has ended has nothing to hide.
    const bool boardShown = !paused || ended;
    if (boardView && boardShown)
        boardView->drawBackground();
    if (boardShown)
        process.draw();
    if (boardView) {
        if (boardShown)
            boardView->draw();
        else
            boardView->drawPanels();
    }
    if (controls)
        for (int32_t key : {1, 3, 4, 0, 2})
            controls->draw(key);
    hintAnimation.draw();
    particlesFinish.draw();
    particlesFollow.draw();
    flying.draw();
    for (GG_EFFECT_BONUS* effect : bonusEffects)
        effect->draw();
}

// ---------------------------------------------------------------- input

int gcGameplay::onMouseDown(int32_t button)
{
    if (!running || paused || locked)
        return 0;
    Busy busy(*this);
    if (g_input && g_input->keys[KCKey::LeftButton] >= 1 && g_input->keys[KCKey::RightButton] >= 1 &&
        process.resetSelection(false))
        return KEV::RESULT_TAKEN;
    if (controls)
        controls->onKeyDown(button);
    if (!running)
        return 0;
    if (button == KCKey::LeftButton || button == KCKey::RightButton)
        process.onMouseDown(toolForButton(button));
    return 0;
}

int gcGameplay::onMouseMove()
{
    if (!running || paused)
        return -1;
    Busy busy(*this);
    if (controls)
        controls->onMouseMove();
    if (g_input) {
        const float x = float(g_input->mouse.x);
        const float y = float(g_input->mouse.y);
        const bool over = layout.left <= x && x <= layout.left + float(layout.width) &&
                          layout.top <= y && y <= layout.top + float(layout.height);
        if (over != overBoard) {
            requestRedraw(); // the lit row and column go or come
            overBoard = over;
            gcPost(m_hub, over ? POINTER_ENTERED : POINTER_LEFT);
        }
    }
    if (running)
        process.onMouseMove(toolForHeldButton());
    return -1;
}

int gcGameplay::onMouseUp(int32_t button)
{
    if (!running || paused || ended)
        return 0;
    Busy busy(*this);
    if (controls)
        controls->onInput(button);
    // Only a mouse button ends a stroke: a key let go while dragging would
    // open the stroke with a tool the player never chose.
    if (running && !locked && (button == KCKey::LeftButton || button == KCKey::RightButton))
        process.openSelection(toolForButton(button), false);
    return 0;
}

GEElement::Type gcGameplay::toolForButton(int32_t button) const
{
    const bool checked = !controls || controls->isCheckMode();
    if (button == KCKey::LeftButton)
        return checked ? GEElement::FILL : GEElement::CROSS;
    if (button == KCKey::RightButton)
        return checked ? GEElement::CROSS : GEElement::FILL;
    return GEElement::FILL;
}

GEElement::Type gcGameplay::toolForHeldButton() const
{
    const int l = g_input ? g_input->counter(KCKey::LeftButton) : 0;
    const int r = g_input ? g_input->counter(KCKey::RightButton) : 0;
    bool right;
    if (l == 0)
        right = r > 0;
    else if (l < 0)
        right = true;
    else
        right = r > 0 && l <= r;
    return toolForButton(right ? KCKey::RightButton : KCKey::LeftButton);
}

// ---------------------------------------------------------------- commands

void gcGameplay::postCommand(const std::string& text)
{
    onCommand(splitByString(text, "::"));
}

void gcGameplay::onCommand(std::vector<std::string> words)
{
    if (words.empty())
        return;
    Busy busy(*this);
    const std::string verb = words.front();
    words.erase(words.begin());
    if (verb == "pause") {
        if (running)
            pause();
    } else if (verb == "resume") {
        resume();
    } else if (verb == "close") {
        stopLevel();
    } else if (verb == "restart") {
        restart();
    } else if (verb == "buy") {
        if (words.empty())
            return;
        const std::string item = words.front();
        sendStringEvent(item);
        if (item == "refill_hint") {
            if (!inApp)
                result.hintsAvailable += kRefillHints;
            showHintCount();
        } else if (item == "error") {
            if (gcIPlayer* profile = player()) {
                const int32_t limit = profile->getItemCount("error");
                current.errorLimit = limit;
                configured.errorLimit = limit;
                if (boardView)
                    boardView->setErrorLimit(limit);
            }
        } else if (item == "secondchance") {
            continueLevel();
        }
    } else if (verb == "add_money") {
        KCPropertyMap* level = currentLevel();
        gcIPlayer* profile = player();
        if (!words.empty() && level && profile && level->getUInt("play_count") == 1)
            profile->addStatistic("money", stringToInt(words.front()));
    } else if (verb == "control") {
        if (controls)
            controls->onCommand(words);
    } else if (verb == "ambient") {
        if (boardView)
            boardView->onCommand(words);
    } else if (verb == "process") {
        process.onCommand(words);
    } else if (verb == "tutorial") {
        gcITutorialController* tutorial = m_game ? m_game->tutorial() : nullptr;
        if (tutorial && !words.empty() && words.front() == "next_step")
            tutorial->showStep(tutorial->tutorialName(), tutorial->currentIndex() + 1);
    } else if (verb == "max_hint") {
        if (!words.empty())
            current.maxHints = stringToInt(words.front());
    }
}

bool gcGameplay::hasStartHint() const
{
    gcIPlayer* profile = player();
    return profile && result.hintsAvailable == 0 && profile->getItemCount("hint_start") >= 1;
}

void gcGameplay::sendStringEvent(const std::string& text)
{
    gcPostText(m_hub, PURCHASE_REQUEST, text);
}

void gcGameplay::showHintCount()
{
    if (controls)
        controls->setHintCount(result.hintsAvailable);
}

void gcGameplay::playSound(const char* name)
{
    if (KCSoundManager* sounds = m_game ? m_game->soundManager() : nullptr)
        sounds->play(name);
}

// ---------------------------------------------------------------- cells

void gcGameplay::addCellCoins()
{
    result.coins += current.coinsPerCell;
    if (boardView)
        boardView->addCoins(current.coinsPerCell);
}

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
    if (result.hintsAvailable < uint32_t(current.maxHints) && steps > 0) {
        // In the progress's own precision, so that a progress that reaches a
        // step exactly (2 of 10 cells for 1/5) has not passed it.
        const float threshold = (1.0f / float(steps)) * float(result.hintsAwarded + 1);
        if (process.progress() > threshold) {
            if (!inApp) {
                result.hintsAwarded += 1;
                result.hintsAvailable += 1;
            }
            showHintCount();
        }
    }
}

void gcGameplay::onCellError(gcElement* cell)
{
    if (!cell || !running)
        return;
    playSound("errorclick");
    if (!isTutorial() && cell->type == GEElement::FILL)
        addCellCoins();
}

void gcGameplay::onOpenCompleted(gcElementList*)
{
    if (running && process.progress() >= 1.0f)
        endLevel(true);
}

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
    Busy busy(*this);
    gcElement* cell = process.pickHintCell();
    if (!cell)
        return;
    const int32_t column = cell->column;
    const int32_t row = cell->row;
    gcPost(m_hub, HINT_USED);
    // A listener of the hint may have ended the level.
    cell = process.cellAt(column, row);
    if (!running || !cell)
        return;
    locked = true;

    float* position = hintAnimation.transform->position;
    if (!m_hintHomeKnown) {
        std::copy(position, position + 3, m_hintHome);
        m_hintHomeKnown = true;
    }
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
    particlesFollow.system.areaLeft = start[0];
    particlesFollow.system.areaTop = start[1];
    particlesFollow.system.activate();

    if (!inApp && result.hintsAvailable > 0) {
        result.hintsUsed += 1;
        result.hintsAvailable -= 1;
    }
    showHintCount();
}

void gcGameplay::onHintLanded(int32_t column, int32_t row)
{
    locked = false;
    std::copy(m_hintHome, m_hintHome + 3, hintAnimation.transform->position);
    particlesFollow.system.active = false;
    process.openHintCell(column, row);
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
    result.coins += current.bonusCoins;
    if (!cell)
        return;
    auto* effect = new GG_EFFECT_BONUS(bonusTemplate);
    bonusEffects.push_back(effect);
    // At the cell's centre; the amount's text stands relative to it.
    const float x = cell->centreX();
    const float y = cell->centreY();
    effect->animation.transform->position[0] = x;
    effect->animation.transform->position[1] = y;
    float* text = effect->textTransform.position;
    text[0] += x;
    text[1] += y;
    onBonusRetarget(effect);

    const KEV::G_ANIMATION& look = effect->animation;
    const float length = look.speed > 0.0f ? float(look.frameCount) / look.speed : 0.0f;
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
    effectQueues.push_back(steps);
}

void gcGameplay::onBonusRetarget(GG_EFFECT_BONUS* effect)
{
    effect->animation.restart();
    effect->retarget();
}

void gcGameplay::onBonusArrived(GG_EFFECT_BONUS* effect)
{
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
    deleteOwnedPointerVector(effectQueues);
    deleteOwnedPointerVector(bonusEffects);
}

// ---------------------------------------------------------------- the end

uint32_t gcGameplay::starsFor(int32_t errors)
{
    return errors == 0 ? 3u : errors == 1 ? 2u : 1u;
}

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
    process.onCommand({"effect_start", "line", "filled", toString(endTime), "0", "end_level"});
    auto* finish = new KCBot_Tick(endTime + kFinishDelay, 0.0f);
    finish->endCallback = {this, &call<&gcGameplay::openFinishWindow>};
    bots.add(finish);

    gcIPlayer* profile = player();
    KCSoundManager* sounds = m_game ? m_game->soundManager() : nullptr;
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
    if (KCPropertyMap* level = currentLevel()) {
        const uint32_t stars = starsFor(result.errors);
        if (stars > level->getUInt("stars"))
            level->setUInt("stars", stars);
        if (result.time < level->getFloat("time", 9999.0f))
            level->setFloat("time", result.time);
    }
    openNextLevels();
    KCWindow* window = findWindow(isTutorial() ? kTutorialFinishWindow : kFinishWindow);
    if (auto* receiver = dynamic_cast<gcLevelResultReceiver*>(window))
        receiver->setResult(&result);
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
    // The main packs' stars open main packs, whichever pack was won: a
    // tutorial win offers them the rule as well.
    const std::vector<gcIPack*> group = packs->findGroup(0);
    int32_t stars = 0;
    for (gcIPack* each : group)
        stars += each->getStars();
    for (gcIPack* each : group)
        if (each->tryOpen(stars) && !free)
            each->properties().setBool("is_lock", false);
}

void gcGameplay::openFinishWindow()
{
    if (m_game)
        m_game->checkLevelTrophies();
    gcPost(m_hub, FINISH_DELAY_OVER);
    KCWindowManager* windows = m_game ? m_game->windowManager() : nullptr;
    if (windows)
        windows->enqueue(isTutorial() ? kTutorialFinishWindow : kFinishWindow);
}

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
    const bool noHearts = profile && profile->hearts() < 1;
    KCWindow* window = findWindow(noHearts ? kNoHeartsWindow : kRestartWindow);
    locked = true;
    if (!window)
        return;
    window->showDelay = kLossWindowDelay;
    window->shownCallback.set(this, &call<&gcGameplay::pause>);
    if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(window))
        confirm->yesNoCallback.set(this, noHearts ? &noHeartsAnswer : &restartAnswer);
    m_game->windowManager()->open(window->name);
}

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
    if (answer == 1 && m_game && m_game->purchase("second_chance"))
        return;
    // The offer comes back at once: the board must not stand there looking
    // playable while the level takes no input.
    showSecondChance(0.0f);
}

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
