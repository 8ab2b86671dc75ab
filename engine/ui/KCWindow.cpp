/*
 * A window built from a layout. load reads the root attributes (name, open and close effect kinds,
 * timings, position, layer and modality), hands the GUI child to the GUI loader, and stores the
 * background, bot descriptions and sounds; layout then computes the rest, open-start and close-end
 * placements. show and hide queue effect bots: an instant jump, a fade or a move, plus a
 * background colour change and a final sleep that carries the done callback. Finishing that sleep
 * clears effectRunning, which gates all input. update runs the scripted, effect and content bots,
 * the GUI tree and a tick about once a second.
 */
#include "engine/ui/KCWindow.h"

#include <memory>

#include <pugixml.hpp>

#include "engine/core/TextSplit.h"
#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/VertexColors.h"
#include "engine/base/FrameTime.h"
#include "engine/base/KCRedraw.h"
#include "engine/core/G_SPRITE.h"
#include "engine/core/KCAppSettings.h"
#include "engine/core/KCBot.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/KC_BOT_COLOR.h"
#include "engine/core/KC_BOT_MOVE.h"
#include "engine/core/XmlValues.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KCBot_GuiShow.h"
#include "engine/ui/KCWindowManager.h"
#include "engine/ui/KC_GUI_IMAGE.h"

using KEV::KC_GUI_EVENT;
using KEV::KC_GUI_OBJECT;
using KEV::KS_TRANSFORM3_AUTO;

namespace {

// A block at a relative pair: the pair, and the position it gives on the screen.
void placeAtPair(KS_TRANSFORM3_AUTO& block, float rx, float ry)
{
    // The pair is kept and scaled by the screen constants. For example, (0.5, 0.25) gives 0.5 ×
    // kScreenWidth and 0.25 × kScreenHeight.
    block.relX = rx;
    block.relY = ry;
    block.position[0] = rx * KCWindow::kScreenWidth;
    block.position[1] = ry * KCWindow::kScreenHeight;
}

// Where a move effect starts (opening) or ends (closing), as a relative pair
// from the rest pair; false for the kinds that stay at the rest.
bool offScreenPair(int32_t type, bool opening, float rx, float ry, float& x, float& y)
{
    // For example, a rest y of 0.5 with SH_MOVE_UP starts an open at 1.5 and ends a close at -0.5;
    // both lie one full screen span from the rest.
    x = rx;
    y = ry;
    switch (type) {
    case KCWindow::SH_MOVE_UP:
        y = opening ? 3.0f * ry : -ry;
        return true;
    case KCWindow::SH_MOVE_DOWN:
        y = opening ? -ry : 3.0f * ry;
        return true;
    case KCWindow::SH_MOVE_LEFT:
        x = opening ? 3.0f * rx : -rx;
        return true;
    case KCWindow::SH_MOVE_RIGHT:
        x = opening ? -rx : 3.0f * rx;
        return true;
    default:
        return false;
    }
}

void layoutEdge(KS_TRANSFORM3_AUTO& edge, const KS_TRANSFORM3_AUTO& rest, int32_t type, bool opening)
{
    float x = 0.0f, y = 0.0f;
    if (offScreenPair(type, opening, rest.relX, rest.relY, x, y)) {
        // A move edge starts from a fresh transform, so only the computed pair and position carry
        // over. Every other kind copies the whole rest transform.
        edge = KS_TRANSFORM3_AUTO();
        placeAtPair(edge, x, y);
    } else {
        edge.copyWhole(rest);
    }
}

void setBackgroundColor(KEV::G_SPRITE& sprite, uint32_t color)
{
    setVertexColor(sprite.vertices, sprite.vertexCount, color);
}

} // namespace

KCWindow::KCWindow()
    : gui(std::make_unique<KCGuiContainer>()),
      windowTransform(std::make_unique<KS_TRANSFORM3_AUTO>())
{
    // The root hangs under the window transform, so the effects move the whole tree by moving one
    // transform.
    gui->root->transform->parent = windowTransform.get();
    closeDoneRecord.context = this;
    // Each done record binds this window to a static handler, which the final sleep bot of an
    // effect calls with the window as context.
    closeDoneRecord.fn = &KCWindow::onCloseEffectDone;
    openDoneRecord.context = this;
    openDoneRecord.fn = &KCWindow::onOpenEffectDone;
}

// The bots go before the tree and the background they may point into.
KCWindow::~KCWindow()
{
    effectBots.clear();
    scriptedBots.clear();
    contentBots.clear();
}

// ---- virtual operations with nothing to do in the base ------------------------------

void KCWindow::onLoad(const pugi::xml_node&) {}
void KCWindow::onGuiLoaded(const pugi::xml_node&) {}
void KCWindow::onSettings(const pugi::xml_node&) {}
void KCWindow::onShow() {}
void KCWindow::onShowEnd() {}
void KCWindow::onShown() {}
void KCWindow::onHide() {}
void KCWindow::onHideEnd() {}
void KCWindow::onHidden() {}
void KCWindow::onDeactivate() {}
void KCWindow::onActivate() {}
void KCWindow::refresh() {}
void KCWindow::onResourcesLoaded() {}
void KCWindow::onUnload() {}
void KCWindow::drawOverlay() {}
void KCWindow::onUpdate() {}
void KCWindow::onTick() {}

// ---- loading ---------------------------------------------------------------------------

int32_t KCWindow::parseEffectType(const std::string& text)
{
    static const char* const kNames[] = {"SH_MOMENTAL", "SH_FADE", "SH_MOVE_UP", "SH_MOVE_DOWN",
                                         "SH_MOVE_LEFT", "SH_MOVE_RIGHT"};
    // The matching name's position in the table is the returned kind; any other text gives
    // SH_STILL.
    for (int32_t kind = 0; kind < 6; ++kind)
        if (text == kNames[kind])
            return kind;
    return SH_STILL;
}

int32_t KCWindow::parsePositionMode(const std::string& text)
{
    // Any other text, including an empty one, gives POS_RELATIVE.
    if (text == "POS_MIDDLE_SCREEN")
        return POS_MIDDLE_SCREEN;
    if (text == "POS_IN_PIX")
        return POS_IN_PIX;
    return POS_RELATIVE;
}

KCWindow* KCWindow::createFromXml(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    // _type chooses the registered window class; when none is made, loadNew returns null.
    return loadNew(createRegisteredWindow(root.attribute("_type").value()), root);
}

KCWindow* KCWindow::loadNew(KCWindow* made, const pugi::xml_node& root)
{
    // The unique_ptr frees the window if load or layout throws; on success ownership passes to the
    // caller.
    std::unique_ptr<KCWindow> window(made);
    if (window) {
        window->load(root);
        window->layout();
    }
    return window.release();
}

void KCWindow::load(const pugi::xml_node& root)
{
    if (!root)
        return;
    if (pugi::xml_attribute a = root.attribute("_name"))
        name = a.value();
    if (pugi::xml_attribute a = root.attribute("_typeOpen"))
        openType = parseEffectType(a.value());
    if (pugi::xml_attribute a = root.attribute("_typeClose"))
        closeType = parseEffectType(a.value());
    if (pugi::xml_attribute a = root.attribute("_typePos"))
        positionMode = parsePositionMode(a.value());
    // _typeOpen is read above, so SH_MOMENTAL is known here and its time is ignored. _timeShow
    // also becomes the default hide time, which _timeHide then overrides.
    if (pugi::xml_attribute a = root.attribute("_timeShow"); a && openType != SH_MOMENTAL) {
        showTime = attributeFloat(a);
        hideTime = showTime;
    }
    if (pugi::xml_attribute a = root.attribute("_timeHide"); a && closeType != SH_MOMENTAL)
        hideTime = attributeFloat(a);
    if (pugi::xml_attribute a = root.attribute("_delayHide"))
        hideDelay = attributeFloat(a);
    if (pugi::xml_attribute a = root.attribute("_delayShow"))
        showDelay = attributeFloat(a);
    if (pugi::xml_attribute a = root.attribute("_modal"))
        modal = readFlag(a.value());
    if (pugi::xml_attribute a = root.attribute("layer"))
        layer = static_cast<uint32_t>(parseIntPart(a.value()));
    // When both are present, _layer wins because it is read second.
    if (pugi::xml_attribute a = root.attribute("_layer"))
        layer = static_cast<uint32_t>(parseIntPart(a.value()));
    if (pugi::xml_attribute a = root.attribute("_position")) {
        float x = 0.0f, y = 0.0f;
        const std::vector<std::string> parts = splitString(a.value(), ' ');
        // A value with fewer than two parts places the window at (0, 0).
        if (parts.size() >= 2) {
            x = parseFloatPart(parts[0]);
            y = parseFloatPart(parts[1]);
        }
        // The relative pair always names the same place as the position, so
        // that move effects of a window placed in pixels start and end off
        // the screen on its own line.
        if (positionMode == POS_IN_PIX) {
            rest.position[0] = x;
            rest.position[1] = y;
            rest.position[2] = 0.0f;
            rest.relX = x / kScreenWidth;
            rest.relY = y / kScreenHeight;
        } else if (positionMode == POS_RELATIVE) {
            placeAtPair(rest, x, y);
        }
    }

    // onLoad sees the root attributes already applied, but runs before the GUI, background, bots
    // and sounds are loaded.
    onLoad(root);
    if (pugi::xml_node node = root.child("GUI")) {
        KEV::loadGuiObjects(*gui, node);
        onGuiLoaded(node);
    }
    loadBackground(root.child("background"));
    loadBots(root.child("bots"));
    loadSounds(root.child("sounds"));
    pugi::xml_node settings = root.child("settings");
    // The lower-case settings child wins when both spellings are present.
    if (!settings)
        settings = root.child("SETTINGS");
    if (settings)
        onSettings(settings);
}

void KCWindow::loadBackground(const pugi::xml_node& node)
{
    if (!node)
        return;
    // The element's text names the background texture.
    background = std::make_unique<KEV::G_SPRITE>(std::string(node.child_value()));
    startColor = attributeColor(node.attribute("START_COLOR"), startColor);
    endColor = attributeColor(node.attribute("END_COLOR"), endColor);
    if (pugi::xml_attribute a = node.attribute("SIZE")) {
        // The size starts as the sprite's own size before SIZE is read.
        KEV::KS_VECTOR2 size{background->width, background->height};
        parseVector2(a.value(), size);
        background->setSize(size.x, size.y);
    }
    // The background starts in START_COLOR; the open effect may then move it toward END_COLOR.
    setBackgroundColor(*background, startColor);
    const KCAppSettings& settings = appSettings();
    background->setHotSpotCode(4);
    // The background is centred on the application's screen size from its settings, not on the
    // window's screen constants.
    background->transform->position[0] = static_cast<float>(settings.width) / 2.0f;
    background->transform->position[1] = static_cast<float>(settings.height) / 2.0f;
    background->transform->position[2] = 0.0f;
}

void KCWindow::loadBots(const pugi::xml_node& node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Comment and text children are skipped; each element adds one description.
        if (child.type() != pugi::node_element)
            continue;
        botDescriptions.emplace_back();
        botDescriptions.back().load(child);
    }
}

void KCWindow::loadSounds(const pugi::xml_node& node)
{
    for (pugi::xml_node item : node.children("item"))
        sounds[parseIntPart(item.attribute("id").value())] = item.attribute("sound").value();
}

void KCWindow::layout()
{
    // Middle-screen windows get their rest here, after load, which ignored _position for them.
    if (positionMode == POS_MIDDLE_SCREEN)
        placeAtPair(rest, 0.5f, 0.5f);
    layoutEdge(openStart, rest, openType, true);
    layoutEdge(closeEnd, rest, closeType, false);
    // Until it is shown, the window waits at its open start.
    placeAtOpenStart();
}

void KCWindow::placeAtOpenStart()
{
    placeAtPair(*windowTransform, openStart.relX, openStart.relY);
}

std::string KCWindow::soundOf(int32_t id) const
{
    const auto it = sounds.find(id);
    // A button with no sound entry gives an empty name.
    return it == sounds.end() ? std::string() : it->second;
}

// ---- showing and hiding ------------------------------------------------------------

KEV::KC_BASE* KCWindow::addMomentalEffect(KS_TRANSFORM3_AUTO* target,
                                          const KS_TRANSFORM3_AUTO& source, float delay)
{
    return new KEV::KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>(target, source, delay);
}

void KCWindow::startEffect(int32_t type, bool instant, float time, float delay,
                           const KS_TRANSFORM3_AUTO& target, float fromAlpha, float toAlpha,
                           uint32_t fromColor, uint32_t toColor, const KCContextCallback& done)
{
    // Momentary and instant effects take no time; the duration also times the colour bot and the
    // final sleep.
    const float duration = (type == SH_MOMENTAL || instant) ? 0.0f : time;
    if (type == SH_MOMENTAL || instant) {
        effectBots.add(addMomentalEffect(windowTransform.get(), target, delay));
    } else if (type == SH_FADE) {
        // For a fade, layoutEdge made the edge a copy of the rest, so only alpha changes and the
        // window transform is not moved.
        effectBots.add(new KCBot_LerpTick<float>(fromAlpha, toAlpha, time, delay, this,
                                                 &KCWindow::fadeValue));
    } else {
        // A move takes only the target's x and y.
        effectBots.add(new KEV::KC_BOT_MOVE(windowTransform.get(), target.position[0],
                                            target.position[1], 0.0f, delay, time, 0.0f));
    }
    // The colour bot runs only when the two colours differ; the background is first reset to the
    // starting colour.
    if (background && startColor != endColor) {
        setBackgroundColor(*background, fromColor);
        effectBots.add(new KEV::KC_BOT_COLOR(background->vertices, background->vertexCount,
                                             toColor, delay, duration));
    }
    // The final sleep has no target and lasts delay plus duration, then calls done. For example, a
    // delay of 0.2 and a time of 0.5 call done after 0.7.
    auto* sleep = new KEV::KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>(nullptr, KS_TRANSFORM3_AUTO(),
                                                             delay + duration);
    sleep->callback = done;
    effectBots.add(sleep);
}

void KCWindow::show(int32_t instant)
{
    // shown stays true until a close finishes, so a show during a close is ignored too.
    if (shown)
        return;
    // Effect bots are cleared only here, which drops the finished bots of the previous show and
    // hide.
    effectBots.clear();
    onShow();
    showBegunCallback();
    closed = false;
    shown = true;
    closing = false;
    effectRunning = true;
    const bool momentary = openType == SH_MOMENTAL || instant == 1;
    if (momentary) {
        // A momentary open parks the window far off at (-1000, -1000) before its effect runs.
        windowTransform->position[0] = -1000.0f;
        windowTransform->position[1] = -1000.0f;
        windowTransform->position[2] = 0.0f;
    } else if (openType == SH_FADE) {
        // A fade-in starts with the whole tree transparent.
        applyFadeAlpha(0.0f);
    }
    startEffect(openType, momentary, showTime, showDelay, rest, 0.0f, 1.0f, startColor, endColor,
                openDoneRecord);
    // The scripted bots are rebuilt from their descriptions on every show.
    runEffects();
    onShowEnd();
    showSetUpCallback();
}

void KCWindow::hide(bool instant)
{
    // A second hide while closing would run the hide hooks and the end of
    // the close twice.
    if (!shown || closing)
        return;
    onHide();
    hideBegunCallback();
    effectRunning = true;
    closing = true;
    // A close runs from alpha 1 to 0 and from the end colour back to the start colour, toward the
    // close-end placement.
    startEffect(closeType, instant, hideTime, hideDelay, closeEnd, 1.0f, 0.0f, endColor,
                startColor, closeDoneRecord);
    onHideEnd();
    hideSetUpCallback();
}

void KCWindow::hideShownByName()
{
    // This hides whichever shown window has the same name, which may be this one.
    if (manager)
        if (KCWindow* window = manager->findShown(name))
            window->hide(false);
}

void KCWindow::applyFadeAlpha(float value)
{
    gui->root->setAlpha(value);
}

void KCWindow::fadeValue(void* self, const float* value)
{
    static_cast<KCWindow*>(self)->applyFadeAlpha(*value);
}

void KCWindow::onOpenEffectDone(void* self)
{
    auto* window = static_cast<KCWindow*>(self);
    // An open that ends while a close runs beside it leaves the input
    // refused until the close is over.
    if (!window->closing)
        window->effectRunning = false;
    window->onShown();
    window->shownCallback();
}

void KCWindow::onCloseEffectDone(void* self)
{
    auto* window = static_cast<KCWindow*>(self);
    // Every state flag is reset together, so the next show starts from a closed window.
    window->closed = true;
    window->effectRunning = false;
    window->shown = false;
    window->closing = false;
    // The window goes back to its open start for the next show.
    window->placeAtOpenStart();
    // A fade-out leaves the tree transparent; an open of another kind would
    // show nothing. The window is no longer drawn, so this is not seen.
    if (window->closeType == SH_FADE)
        window->applyFadeAlpha(1.0f);
    window->onHidden();
    window->hiddenCallback();
    // An unload asked for during an effect runs here, once, and only while the resources are still
    // loaded.
    if (window->unloadPending && window->loaded && !window->effectRunning) {
        window->unloadPending = false;
        window->unloadNow();
    }
}

void KCWindow::runEffects()
{
    // Each description finds its widget by the numeric id in "gui".
    scriptedBots.clear();
    for (const KCPropertyMap& description : botDescriptions) {
        const std::string type = description.getString("type");
        const std::string target = description.getString("gui");
        KC_GUI_OBJECT* widget = gui->root->findChild(parseIntPart(target));
        if (type == "move" || type == "move_loop") {
            // Move bots need a widget; a description whose id finds none is skipped.
            if (!widget)
                continue;
            if (type == "move")
                scriptedBots.add(KCBot_Move::create(description, widget->transform.get()));
            else
                scriptedBots.add(KCBot_MoveLoop::create(description, widget->transform.get()));
        } else if (type == "animation") {
            // Only image widgets take an animation bot; a missing widget gives a null cast and is
            // skipped.
            if (auto* image = dynamic_cast<KEV::KC_GUI_IMAGE*>(widget))
                scriptedBots.add(KCBot_Animation::create(description, &image->animation));
        } else if (type == "show" || type == "hide") {
            // Show and hide accept several ids separated by '|'. For example, "3|7" makes one bot
            // for each of the two widgets.
            for (const std::string& piece : splitString(target, '|')) {
                KC_GUI_OBJECT* each = gui->root->findChild(parseIntPart(piece));
                if (!each)
                    continue;
                if (type == "show")
                    scriptedBots.add(KCBot_GuiShow::create(description, each));
                else
                    scriptedBots.add(KCBot_GuiHide::create(description, each));
            }
        }
    }
}

// ---- resources ------------------------------------------------------------------------

void KCWindow::loadResources()
{
    // The loaded flag makes a second call do nothing until unloadNow clears it.
    if (loaded)
        return;
    loaded = true;
    gui->acquireTextures();
    if (background)
        background->acquireTexture();
    contentBots.sendMessage(KEV::MSG_ACQUIRE_TEXTURES);
    onResourcesLoaded();
}

void KCWindow::unload()
{
    // During an effect the unload is only marked; that mark is acted on when a close effect
    // finishes.
    if (effectRunning)
        unloadPending = true;
    else
        unloadNow();
}

void KCWindow::unloadNow()
{
    loaded = false;
    gui->releaseTextures();
    if (background)
        background->releaseTexture();
    contentBots.sendMessage(KEV::MSG_RELEASE_TEXTURES);
    onUnload();
    // Once this window's references are gone, the resource manager can free whatever is now
    // unused.
    if (g_resourceManager)
        g_resourceManager->releaseUnused();
}

// ---- frame and input -------------------------------------------------------------------

int32_t KCWindow::update()
{
    // closed is checked again after the bots and the tree have run, so a window that closed during
    // this frame skips its update hook, content bots and tick.
    if (closed)
        return UPDATE_CLOSED;
    scriptedBots.update();
    effectBots.update();
    {
        // Buttons re-check their hover on their own: not where the pointer is hidden.
        KEV::KC_GUI_POINTER_SCOPE pointer(!covered);
        gui->lastEvent = gui->root->updateTree();
    }
    if (closed)
        return UPDATE_CLOSED;
    onUpdate();
    contentBots.update();
    tickAccumulator += g_frameDt.load();
    // The accumulator is reset to 0 rather than reduced by 1, so any remainder is lost. For
    // example, 0.6 + 0.6 gives one tick and then restarts from 0.
    if (tickAccumulator >= 1.0f) {
        onTick();
        tickAccumulator = 0.0f;
    }
    return UPDATE_GO_ON;
}

void KCWindow::draw()
{
    // The draw order is background, widget tree, content bots, then the overlay on top.
    if (background)
        background->draw();
    gui->draw();
    contentBots.draw();
    drawOverlay();
}

KC_GUI_EVENT* KCWindow::keepResult(KC_GUI_EVENT* result)
{
    // The event is copied into the window's own storage, so the pointer kept and returned stays
    // valid after the widgets change.
    if (result) {
        m_lastPair = *result;
        result = &m_lastPair;
    }
    gui->lastEvent = result;
    lastGuiResult = result;
    return result;
}

int32_t KCWindow::onKeyDown(int32_t key)
{
    // While an effect runs, the press is reported as taken without reaching the widgets.
    if (effectRunning)
        return KEV::RESULT_TAKEN;
    KC_GUI_EVENT* result = keepResult(gui->root->dispatchPointerPress());
    contentBots.sendMessage(KEV::MSG_POINTER_DOWN, static_cast<uint32_t>(key));
    if (result && result->code == KEV::GUI_CLICKED)
        onButton(result->id);
    // The result is 1 for any widget event, whatever its code.
    return result ? 1 : 0;
}

KC_GUI_EVENT* KCWindow::onKeyUp(int32_t key)
{
    if (effectRunning)
        return nullptr;
    KC_GUI_EVENT* result = keepResult(gui->root->dispatchPointerRelease());
    contentBots.sendMessage(KEV::MSG_POINTER_UP, static_cast<uint32_t>(key));
    if (result && result->code == KEV::GUI_CLICKED) {
        // On a click, the button's sound is requested first (empty when it has none), then
        // onButton runs, then buttonCallback.
        const int32_t id = result->id;
        clickSoundCallback(soundOf(id));
        onButton(id);
        buttonCallback(id);
    }
    return result;
}

KC_GUI_EVENT* KCWindow::onMouseMove()
{
    if (effectRunning)
        return nullptr;
    return pointerMoved();
}

KC_GUI_EVENT* KCWindow::pointerMoved()
{
    KEV::KC_GUI_POINTER_SCOPE pointer(!covered);
    contentBots.sendMessage(KEV::MSG_POINTER_MOVE);
    return keepResult(gui->root->dispatchPointerMove());
}

void KCWindow::setCovered(bool on)
{
    if (covered == on)
        return;
    // Only covering does anything more; uncovering waits for the next real pointer move.
    covered = on;
    if (!on)
        return;
    // What the pointer lit goes out now, not at the widgets' next look at
    // the pointer: a move in which the pointer is over none of them.
    pointerMoved();
    requestRedraw();
}
