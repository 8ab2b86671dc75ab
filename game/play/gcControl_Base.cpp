/*
 * Gives each HUD control a unique nonzero serial in a process-wide registry, so that engine
 * callbacks carrying only a 32-bit word can find a control that is still alive. The constructor
 * registers the control, listens for level start and joins the event hub; the destructor undoes
 * the hub and registry steps. Command text is split at "::" and handled by onCommand.
 * notifyDelegates checks the registry before each delegate in case one has ended the control.
 * LayoutDocument holds a layout's XML while loadBackground builds a background sprite hung under
 * the control's layout transform.
 */
#include "game/play/gcControl_Base.h"

#include <algorithm>
#include <map>

#include <pugixml.hpp>

#include "engine/base/KCRedraw.h"
#include "engine/core/TextSplit.h"
#include "engine/core/NumberText.h"
#include "engine/core/LoadError.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/KCBotList.h"
#include "engine/core/KC_BOT_COLOR.h"
#include "engine/core/KC_BOT_MOVE.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/frame/KCSoundManager.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KCWindowManager.h"
#include "game/play/gcBoardEvent.h"

namespace {

// next is the last serial handed out; live maps the serial of each constructed, not yet destroyed
// control to that control.
struct SerialRegistry {
    int32_t next = 0;
    std::map<int32_t, gcControl_Base*> live;
};

// A function-local static is built on its first call, so the registry exists before the first
// control is made.
SerialRegistry& registry()
{
    static SerialRegistry instance;
    return instance;
}

} // namespace

// A captureless lambda converts to the plain function pointer the links hold, and it casts the
// context back to the manager. A null manager leaves playSound null, so gcControl_Base::playSound
// then does nothing.
void gcControlLinks::useSoundManager(KCSoundManager* manager)
{
    soundContext = manager;
    playSound = nullptr;
    if (manager)
        playSound = [](void* context, const std::string& soundName) {
            static_cast<KCSoundManager*>(context)->play(soundName);
        };
}

bool gcCommandFlag(const std::string& text)
{
    return stringToBool(text);
}

// ---- layout documents --------------------------------------------------------

gcControl_Base::LayoutDocument::LayoutDocument(const KCPropertyMap& documents,
                                               const std::string& entry)
{
    // The map's string for the entry names the document; if it cannot be acquired, the error
    // reported is "gameplay." plus the entry.
    m_document = KEV::xml::acquireXml(documents.getString(entry));
    if (!m_document)
        showLoadError("gameplay." + entry);
}

gcControl_Base::LayoutDocument::~LayoutDocument()
{
    // Released together with the holder, so nodes taken from root() are only usable while the
    // LayoutDocument is in scope.
    KEV::xml::releaseXml(m_document);
}

pugi::xml_node gcControl_Base::LayoutDocument::root() const
{
    return m_document->document_element();
}

// ---- the control ----------------------------------------------------------------

gcControl_Base::gcControl_Base(std::string name_, const gcControlLinks& links_)
    : name(std::move(name_)), links(links_)
{
    SerialRegistry& reg = registry();
    // Serials are never 0, so that a cleared callback word finds nothing.
    do {
        // The loop skips 0 and any serial still live. For example, with next at 5 and serial 6
        // still live, this control gets 7.
        m_serial = ++reg.next;
    } while (m_serial == 0 || reg.live.count(m_serial));
    reg.live[m_serial] = this;

    // Every control hears level start; onLevelStarted calls reset and then unblocks.
    listen(LEVEL_STARTED, KEV::makeCallback<&gcControl_Base::onLevelStarted>(this));
    if (links.hub)
        links.hub->add(this);
}

gcControl_Base::~gcControl_Base()
{
    if (links.hub)
        links.hub->remove(this);
    // Once the serial is erased, fromSerial returns null for it, which is how callbacks and
    // notifyDelegates detect a destroyed control.
    registry().live.erase(m_serial);
}

gcControl_Base* gcControl_Base::fromSerial(int32_t serial)
{
    const auto& live = registry().live;
    const auto found = live.find(serial);
    // An unknown serial, including 0, yields null.
    return found == live.end() ? nullptr : found->second;
}

void gcControl_Base::onLevelStarted()
{
    reset();
    setBlocked(false);
}

void gcControl_Base::setBlocked(bool value)
{
    blocked = value;
}

void gcControl_Base::drawBackground()
{
    if (background)
        background->draw();
}

void gcControl_Base::draw()
{
    drawBackground();
}

int gcControl_Base::update()
{
    return 0;
}

int gcControl_Base::onMouseMove()
{
    return 0;
}

int gcControl_Base::onMouseUp(int32_t)
{
    return 0;
}

int gcControl_Base::onMouseDown(int32_t)
{
    return 0;
}

void gcControl_Base::relayout()
{
    // Only x and y are set, and z is left as it was. For example, relX 0.5 and relY 0.25 give
    // (512, 192).
    layout.position[0] = 1024.0f * layout.relX;
    layout.position[1] = 768.0f * layout.relY;
}

void gcControl_Base::show()
{
    // The shown flag keeps a second show from acquiring the texture again.
    if (shown)
        return;
    if (background)
        background->acquireTexture();
    shown = true;
}

void gcControl_Base::hide()
{
    if (background)
        background->releaseTexture();
    shown = false;
}

int gcControl_Base::onCommand(const std::vector<std::string>& parts)
{
    // A verb without its flag is no command.
    if (parts.size() < 3 || parts[0] != name)
        return 0;
    // For example, "pause::is_block::1" gives {"pause", "is_block", "1"} and blocks the control.
    if (parts[1] == "is_block") {
        setBlocked(gcCommandFlag(parts[2]));
        return 1;
    }
    if (parts[1] == "visible") {
        setShown(visible, gcCommandFlag(parts[2])); // the control comes or goes
        return 1;
    }
    return 0;
}

void gcControl_Base::onCommandText(const std::string& text)
{
    // The control's name must be the first "::" part, as in "hint::visible::false".
    onCommand(splitByString(text, "::"));
}

void gcControl_Base::reset() {}

void gcControl_Base::addDelegate(gcControl_Delegate* delegate)
{
    // The linear search keeps duplicates out, so each delegate is told at most once per
    // notification.
    if (delegate && !holdsDelegate(delegate))
        delegates.push_back(delegate);
}

void gcControl_Base::removeDelegate(gcControl_Delegate* delegate)
{
    // Erase-remove drops every copy of the pointer; a pointer that is not held leaves the list
    // unchanged.
    delegates.erase(std::remove(delegates.begin(), delegates.end(), delegate), delegates.end());
}

bool gcControl_Base::holdsDelegate(const gcControl_Delegate* delegate) const
{
    return std::find(delegates.begin(), delegates.end(), delegate) != delegates.end();
}

void gcControl_Base::notifyDelegates(int32_t code)
{
    // A copy: a delegate may add or remove delegates while it is told.
    const std::vector<gcControl_Delegate*> told = delegates;
    // Captured before any delegate runs, because the control may be gone when the check is made.
    const int32_t self = m_serial;
    for (gcControl_Delegate* delegate : told) {
        // A delegate may also end this control; the rest are not told then.
        if (fromSerial(self) != this)
            return;
        // A delegate removed by an earlier one during this loop is still in the copy, but this
        // check skips it.
        if (holdsDelegate(delegate))
            delegate->onControlEvent(code);
    }
}

void gcControl_Base::loadBackground(const pugi::xml_node& node)
{
    // The old background is dropped first, so a layout without the child leaves none.
    background.reset();
    if (pugi::xml_node element = node.child("background")) {
        background = std::make_unique<KEV::G_SPRITE>(element);
        hangUnderLayout(*background);
    }
    // The TRANSFORM child is read whether or not there is a background.
    KEV::readAutoSize(layout, node.child("TRANSFORM"));
}

void gcControl_Base::hangUnderLayout(KEV::G_SPRITE& sprite)
{
    // A sprite without a transform is left unparented.
    if (sprite.transform)
        sprite.transform->parent = &layout;
}

void gcControl_Base::playSound(const std::string& soundName) const
{
    if (links.playSound)
        links.playSound(links.soundContext, soundName);
}

KCWindow* gcControl_Base::openWindow(const std::string& windowName) const
{
    return links.windows ? links.windows->open(windowName, 0) : nullptr;
}

KEV::KC_BASE* gcControl_Base::addMove(KCBotList& bots, KEV::KS_TRANSFORM3_AUTO* target,
                                      const float to[2], float seconds)
{
    // The target keeps its current z; the new animator is handed to bots and also returned.
    auto* move = new KEV::KC_BOT_MOVE(target, to[0], to[1], target->position[2], 0.0f, seconds);
    bots.add(move);
    return move;
}

void gcControl_Base::addFade(KCBotList& bots, KEV::KC_MESH& mesh, uint32_t color, float seconds)
{
    // The fade covers all of the mesh's vertexCount vertices.
    bots.add(new KEV::KC_BOT_COLOR(mesh.vertices, mesh.vertexCount, color, 0.0f, seconds));
}
