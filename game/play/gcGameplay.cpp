/*
 * Runs a level of the board puzzle: it reads the settings and effects documents, starts, restarts
 * and ends levels, and passes each frame's update, drawing and pointer input to the process (the
 * board's cells), the board view and the HUD controls. Text commands split on "::" drive it from
 * the HUD and the tutorial. A Busy guard marks a call in progress; startLevel, stopLevel and
 * restart called during one are stored in m_deferred instead of running. Level textures are
 * acquired in resetState and released in releaseLevel from a single list, and the hub hears level,
 * pointer and purchase events.
 */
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
#include "game/play/gcEdition.h"

#include "game/play/gcGameplayParts.h"

using namespace gcGameplayParts;

namespace {

// The document is looked up by name in the global resource manager; a missing manager, resource or
// parsed document reports errorName through showLoadError.
pugi::xml_node loadDocument(const std::string& name, const std::string& errorName)
{
    KCResource* res = g_resourceManager ? g_resourceManager->getByName(name) : nullptr;
    pugi::xml_document* doc = res ? g_resourceManager->loadXml(res) : nullptr;
    if (!doc)
        showLoadError(errorName);
    return doc->first_child();
}

// A plain function pointer for the hint button, handed to the controls in setControls together
// with this gameplay as self.
void hintButton(void* self)
{
    static_cast<gcGameplay*>(self)->useHint();
}

} // namespace

gcGameplay::gcGameplay(gcIGame* game, KCEventList* hub)
    : process(&layout, hub), m_game(game), m_hub(hub)
{
    // Read once: with a store edition no hints are granted from the profile at start or by a
    // refill purchase.
    if (m_game)
        inApp = gcSellsThroughStore(m_game->editionSettings());
    // Board events from the hub reach the member handlers; the hub holds this object until the
    // destructor removes it.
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
    // Code 4 is the reset-selection button's; other codes are ignored here, since the tool is
    // asked of the controls at each press.
    if (code == 4)
        process.resetSelection(false);
}

void gcGameplay::setControls(gcIControlSet* set)
{
    controls = set;
    if (!controls)
        return;
    // A hint press then calls useHint through hintButton; the delegate set next hears the
    // controls' event codes.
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
    // These land in configured; startLevel copies them into current, so a max_hint command changes
    // only the level being played.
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
    // The cell size the effect pictures were drawn for; gcElement scales them to the board's
    // cells, e.g. cell 64 and elW 48 turn a 64-wide frame into 48.
    layout.animationCell = attributeFloat(root.child("animations").attribute("cell"));
    for (pugi::xml_node node : root.child("animations").children()) {
        if (node.type() != pugi::node_element)
            continue;
        // operator[] creates the entry on first use, so a name listed twice loads into the same
        // animation.
        KEV::G_ANIMATION& animation = layout.animations[node.attribute("name").value()];
        animation.load(node);
        animation.acquireTexture();
    }
    // The selected-count font loads only when setFonts ran before this.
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
    // A copy of the template, so the hint animation moves and plays apart from the layout's entry.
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
    // m_busy counts the Busy guards alive; at zero nothing is stored and the caller goes on at
    // once.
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
    // toPlay is captured by value for the deferred call; false here means the level has not
    // started yet.
    if (deferWhileBusy([this, toPlay] { startLevel(toPlay); }))
        return false;
    Busy busy(*this);
    // A level still loaded ends first, which also closes its tutorial.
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
    // Each run starts from configured, dropping a max_hint change of the previous run.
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

    // The limit goes to configured as well, so the next run starts with it; buying "error"
    // re-reads it the same way.
    const int32_t limit = profile->getItemCount("error");
    current.errorLimit = limit;
    configured.errorLimit = limit;
    if (boardView)
        boardView->setErrorLimit(limit);

    // Hints add to result, which clearLevel zeroes: a tutorial level adds 1, any other the
    // profile's hint_start count.
    if (!inApp)
        result.hintsAvailable += isTutorial() ? 1u : uint32_t(profile->getItemCount("hint_start"));
    showHintCount();

    // These go through onCommand: "control::hint::visible::true" reaches the controls as {hint,
    // visible, true}.
    postCommand("control::hint::visible::true");
    postCommand("control::store::visible::true");
    postCommand("control::reset_selection::visible::true");
    running = true;
    paused = false;
    // add_money pays only while play_count is 1, the first start of the level.
    if (KCPropertyMap* level = currentLevel())
        level->setUInt("play_count", level->getUInt("play_count") + 1);
    if (isTutorial())
        postCommand("process::is_block::true");
    gcPost(m_hub, LEVEL_STARTED);
    return true;
}

bool gcGameplay::loadLevel(const pugi::xml_node& root)
{
    // Each step runs only if the one before succeeded; a missing board view does not fail the
    // load.
    return layout.load(root.child("settings")) && process.init(root.child("gElements")) &&
           (!boardView || boardView->init());
}

bool gcGameplay::stopLevel()
{
    if (!running)
        return false;
    // A deferred stop still answers true, unlike startLevel's false.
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
    // The running guard makes a second call do nothing, so endRun and restart may both reach it.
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
    // clearLevel empties levelName, so the startLevel below skips endRun and the tutorial is not
    // closed; it is shown again from step 0 at the end.
    const gcChosenLevel again = chosen;
    clearLevel();
    releaseLevel();
    startLevel(again);
    // Reacquires the textures that releaseLevel gave up, now that the new level is loaded.
    resetState();
    if (gcITutorialController* tutorial = m_game ? m_game->tutorial() : nullptr)
        tutorial->showStep(tutorial->tutorialName(), 0);
}

namespace {

// The level's own pictures: their textures are acquired when a level starts
// and released when it goes, from this one list.
void levelTextures(gcGameplay& play, bool acquire)
{
    // Generic lambda: the same acquire or release call works for sprites, animations and particle
    // systems alike.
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
    // The flying effects are reached by message rather than one by one.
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
    // pause itself does not check running; the "pause" command does.
    if (paused)
        return;
    paused = true;
    if (m_hub)
        m_hub->dispatch(PAUSED, true);
}

void gcGameplay::resume()
{
    // Resuming needs a running level, so a level stopped while paused stays paused.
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
    // Without the fade window nothing happens; otherwise the fade's shownCallback chooses the
    // destination once it is shown, the shop only for a store edition asked for it.
    KCWindow* fade = findWindow(kFadeWindow);
    if (!fade)
        return;
    if (inApp && toShop)
        fade->shownCallback.set(this, &call<&gcGameplay::onFadeToShop>);
    else
        fade->shownCallback.set(this, &call<&gcGameplay::onFadeToLevels>);
    // findWindow finds a window only through m_game, so m_game is set here.
    m_game->windowManager()->open(kFadeWindow);
}

void gcGameplay::onFadeToLevels()
{
    if (m_game)
        m_game->showLevels(1);
    // The callback is cleared so that a later fade does not repeat this destination.
    if (KCWindow* fade = findWindow(kFadeWindow)) {
        fade->hide();
        fade->shownCallback.clear();
    }
}

void gcGameplay::onFadeToShop()
{
    // The level list opens first, with the shop over it.
    onFadeToLevels();
    if (KCWindowManager* windows = m_game ? m_game->windowManager() : nullptr)
        windows->open("Shop");
}

// ---------------------------------------------------------------- frame

int gcGameplay::update()
{
    // Bots tick even while paused or stopped; for those states the call answers -1, else 0.
    Busy busy(*this);
    bots.update();
    if (!running || paused)
        return -1;
    // The level's time grows only on unpaused frames of a running level.
    result.time += g_frameDt.load();
    if (boardView)
        boardView->update();
    if (controls) {
        // The HUD's buttons re-check their hover on their own.
        KEV::KC_GUI_POINTER_SCOPE pointer(!covered);
        controls->update();
    }
    process.update();
    // The updates above can end the run; the effects then wait for the next frame.
    if (!running)
        return 0;
    // The follow particles are placed each frame at the hint animation's position.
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
    // Effects draw after the controls, over the HUD.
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
    // A paused, locked or covered board starts no stroke.
    if (!running || paused || locked || covered)
        return 0;
    Busy busy(*this);
    // Both buttons down while a stroke is dropped: the chord takes the press, and neither tool
    // starts a stroke.
    if (g_input && g_input->keys[KCKey::LeftButton] >= 1 && g_input->keys[KCKey::RightButton] >= 1 &&
        process.resetSelection(false)) {
        settleUnderPointer();
        return KEV::RESULT_TAKEN;
    }
    if (controls)
        controls->onKeyDown(button);
    // A control's key handler can end the run, so running is checked again before the board sees
    // the press.
    if (!running)
        return 0;
    if (button == KCKey::LeftButton || button == KCKey::RightButton)
        process.onMouseDown(toolForButton(button));
    return 0;
}

int gcGameplay::onMouseMove()
{
    if (!running || paused || covered)
        return -1;
    Busy busy(*this);
    if (controls)
        controls->onMouseMove();
    if (g_input) {
        const float x = float(g_input->mouse.x);
        const float y = float(g_input->mouse.y);
        // Edges count as inside: with left 100 and width 300, x from 100 to 400 is over the board.
        const bool over = layout.left <= x && x <= layout.left + float(layout.width) &&
                          layout.top <= y && y <= layout.top + float(layout.height);
        if (over != overBoard) {
            requestRedraw(); // the lit row and column go or come
            overBoard = over;
            gcPost(m_hub, over ? POINTER_ENTERED : POINTER_LEFT);
        }
    }
    // A control's move handler can end the run, hence the second check.
    if (running)
        process.onMouseMove(toolForHeldButton());
    return -1;
}

void gcGameplay::setCovered(bool on)
{
    if (covered == on)
        return;
    covered = on;
    // A dialog gone leaves the board unlit until the pointer moves.
    if (on)
        settleUnderPointer();
}

int gcGameplay::onMouseUp(int32_t button)
{
    if (!running || paused || ended)
        return 0;
    Busy busy(*this);
    // The controls see the release even when the board is locked.
    if (controls)
        controls->onInput(button);
    // Only a mouse button ends a stroke: a key let go while dragging would
    // open the stroke with a tool the player never chose.
    if (running && !locked && (button == KCKey::LeftButton || button == KCKey::RightButton) &&
        process.openSelection(toolForButton(button), false))
        settleUnderPointer();
    return 0;
}

void gcGameplay::settleUnderPointer()
{
    Busy busy(*this);
    if (covered) {
        // As if the pointer had left the board and the HUD: the lit row and
        // column and the cell under the pointer go out, a stroke under way
        // stays.
        if (controls) {
            // The pointer scope hides the pointer from the HUD so hovered buttons go out.
            KEV::KC_GUI_POINTER_SCOPE pointer(false);
            controls->onMouseMove();
        }
        if (overBoard) {
            requestRedraw();
            overBoard = false;
            gcPost(m_hub, POINTER_LEFT);
        }
        process.pointerLeft();
        return;
    }
    // What the pointer's next move would light, at once: the cell under it
    // once no stroke holds it, nothing where no cell takes it.
    if (!running || paused || locked || process.selecting)
        return;
    // A button let go in this update is up: the tool is the one the next
    // move would light the cell with.
    const int l = g_input ? g_input->counter(KCKey::LeftButton) : 0;
    // Clamped at 0 because toolForCounters reads a negative left counter as the right tool, which
    // would light the cell with the wrong one.
    const int r = g_input ? g_input->counter(KCKey::RightButton) : 0;
    process.onMouseMove(toolForCounters(std::max(l, 0), std::max(r, 0)));
    // The lit row and column follow what is lit: with nothing lit (a stroke
    // a step drew for the player dropped, the pointer off every cell) they
    // go, as when the pointer leaves the board.
    if (process.list(gcProcess::LIST_SELECTION).empty())
        gcPost(m_hub, POINTER_LEFT);
}

GEElement::Type gcGameplay::toolForButton(int32_t button) const
{
    // Without controls the switch counts as checked: left fills, right crosses.
    const bool checked = !controls || controls->isCheckMode();
    if (button == KCKey::LeftButton)
        return checked ? GEElement::FILL : GEElement::CROSS;
    if (button == KCKey::RightButton)
        return checked ? GEElement::CROSS : GEElement::FILL;
    // Any other button gets the fill tool.
    return GEElement::FILL;
}

GEElement::Type gcGameplay::toolForHeldButton() const
{
    return toolForCounters(g_input ? g_input->counter(KCKey::LeftButton) : 0,
                           g_input ? g_input->counter(KCKey::RightButton) : 0);
}

// The button with a counter above 0 picks the tool; with both, right wins when l <= r, e.g. l=3,
// r=5 gives right and l=5, r=3 gives left; l<0 always gives right, both 0 gives left.
GEElement::Type gcGameplay::toolForCounters(int l, int r) const
{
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
    // e.g. "process::is_block::true" becomes {process, is_block, true}.
    onCommand(splitByString(text, "::"));
}

void gcGameplay::onCommand(std::vector<std::string> words)
{
    if (words.empty())
        return;
    Busy busy(*this);
    // Copied, as erasing the first word would leave a reference to it dangling.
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
        // A "buy" without an item is ignored.
        if (words.empty())
            return;
        const std::string item = words.front();
        // Each purchase is posted to the hub as a request before its local effect below.
        sendStringEvent(item);
        if (item == "refill_hint") {
            // A store edition adds no hints here; the count is shown again either way.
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
            // A second chance continues the level that ended.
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
        // A tutorial step drops the stroke by command (the one it drew for
        // the player, or the player's last): what the pointer lights is
        // settled again as it stands.
        if (!words.empty() && words.front() == "reset_selection")
            settleUnderPointer();
    } else if (verb == "tutorial") {
        gcITutorialController* tutorial = m_game ? m_game->tutorial() : nullptr;
        if (tutorial && !words.empty() && words.front() == "next_step")
            tutorial->showStep(tutorial->tutorialName(), tutorial->currentIndex() + 1);
    } else if (verb == "max_hint") {
        // Changes only current, which the next startLevel resets from configured.
        if (!words.empty())
            current.maxHints = stringToInt(words.front());
    }
}

bool gcGameplay::hasStartHint() const
{
    gcIPlayer* profile = player();
    // True only with no hints left this run and at least one hint_start item in the profile.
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
