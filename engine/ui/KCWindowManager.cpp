#include "engine/ui/KCWindowManager.h"
#include "engine/base/KCInput.h"
#include "engine/base/KCRedraw.h"

#include "engine/base/KCThreads.h"

#include <algorithm>
#include <utility>

#include <pugixml.hpp>

#include "engine/core/LoadError.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/KCLocalization.h"
#include "engine/ui/GuiFactory.h"
#include "engine/ui/KCWindow_Confirm.h"

// ---- the type registry -----------------------------------------------------------------

std::map<std::string, KCWindowCreator>& windowTypeRegistry()
{
    static std::map<std::string, KCWindowCreator> registry = {
        {KCWindow_Confirm::kTypeName, &KCWindow_Confirm::create},
    };
    return registry;
}

void registerWindowType(const std::string& typeName, KCWindowCreator creator)
{
    windowTypeRegistry()[typeName] = creator;
}

KCWindow* createRegisteredWindow(const std::string& typeName)
{
    const auto& registry = windowTypeRegistry();
    const auto it = registry.find(typeName);
    return it != registry.end() && it->second ? it->second() : nullptr;
}

// ---- the manager ---------------------------------------------------------------------------

class KCWindowManager::BusyScope {
public:
    explicit BusyScope(KCWindowManager& manager) : m_manager(manager) { ++m_manager.m_busy; }
    ~BusyScope() { --m_manager.m_busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    KCWindowManager& m_manager;
};

namespace {

// The document of a resource, with one reference taken; the fatal load
// error when it is missing or does not parse.
pugi::xml_document* acquireDocument(const std::string& resourceName)
{
    pugi::xml_document* document = KEV::xml::acquireXml(resourceName);
    if (!document)
        showLoadError(resourceName);
    return document;
}

} // namespace

KCWindowManager::KCWindowManager(KCLocalization* localisationIn, FallbackCreator fallback)
    : localisation(localisationIn), fallbackCreator(fallback)
{
}

KCWindowManager::~KCWindowManager()
{
    destroyAll();
}

bool KCWindowManager::loadList(const std::string& resourceName)
{
    if (!fallbackCreator)
        return false;
    pugi::xml_document* document = acquireDocument(resourceName);
    bool whole = true;
    for (pugi::xml_node child : document->document_element().children()) {
        // Loading on a thread that is asked to end: the rest is not needed.
        if (threadStopRequested()) {
            whole = false;
            break;
        }
        if (pugi::xml_attribute file = child.attribute("file"))
            loadWindow(file.value());
    }
    KEV::xml::releaseXml(document);
    return whole;
}

KCWindow* KCWindowManager::loadWindow(const std::string& resourceName)
{
    pugi::xml_document* document = acquireDocument(resourceName);
    KCWindow* window = KCWindow::createFromXml(*document);
    if (!window && fallbackCreator)
        window = fallbackCreator(*document);
    if (window) {
        window->manager = this;
        window->clickSoundCallback = clickSound;
        localiseTree(*window->gui->root);
        m_all.emplace_back(window);
    }
    KEV::xml::releaseXml(document);
    return window;
}

void KCWindowManager::localiseTree(KEV::KC_GUI_OBJECT& widget) const
{
    if (localisation)
        KEV::loadGuiObjectsRecursive(widget, *localisation);
}

KCWindow* KCWindowManager::find(const std::string& name) const
{
    for (const auto& window : m_all)
        if (window->name == name)
            return window.get();
    return nullptr;
}

KCWindow* KCWindowManager::findShown(const std::string& name) const
{
    for (KCWindow* window : m_shown)
        if (window->name == name)
            return window;
    return nullptr;
}

KCWindow* KCWindowManager::open(const std::string& name, int32_t instant)
{
    KCWindow* window = find(name);
    if (!window || window->shown)
        return window;
    if (!window->loaded)
        window->loadResources();
    window->show(instant);
    if (busy()) {
        if (std::find(m_deferred.begin(), m_deferred.end(), window) == m_deferred.end())
            m_deferred.push_back(window);
    } else {
        push(window);
    }
    return window;
}

KCWindow* KCWindowManager::openConfirm(const std::string& name, void* context,
                                       void (*fn)(void* context, int32_t answer))
{
    KCWindow* window = open(name, 0);
    if (auto* confirm = dynamic_cast<KCWindow_Confirm*>(window))
        confirm->resultCallback.set(context, fn);
    return window;
}

void KCWindowManager::push(KCWindow* window)
{
    // A window that closed and was opened again before the manager removed
    // it is still on the stack: it moves to the front of its layer instead of
    // standing there twice, and it never left, so no second "open.".
    const auto old = std::find(m_shown.begin(), m_shown.end(), window);
    const bool rejoined = old != m_shown.end();
    if (rejoined)
        m_shown.erase(old);
    m_shown.insert(m_shown.begin(), window);
    ++m_stackVersion;
    // Sorted before the activation walk, so that windows of higher layers in
    // front of a new modal window stay active.
    std::stable_sort(m_shown.begin(), m_shown.end(),
                     [](const KCWindow* a, const KCWindow* b) { return a->layer > b->layer; });
    // A window that joins behind a modal one is hidden from its first frame;
    // one that was hidden when it closed sees the pointer again.
    if (window->modal)
        updateActivation();
    else if (behindModal(window))
        deactivate(*window);
    else
        window->setCovered(false);
    if (!rejoined)
        send("open.", window->name);
}

void KCWindowManager::updateActivation()
{
    // Hooks may open windows; the walk goes over a copy and, when the stack
    // changed under it, starts again over the new stack. Every restart needs
    // a window that was not shown before, so the walk ends.
    for (;;) {
        const uint32_t version = m_stackVersion;
        const std::vector<KCWindow*> stack = m_shown;
        bool active = true;
        bool changed = false;
        for (KCWindow* window : stack) {
            if (active) {
                window->setCovered(false);
                window->onMouseMove();
                window->onActivate();
                window->activatedCallback();
            } else {
                deactivate(*window);
            }
            if (window->modal)
                active = false;
            if (version != m_stackVersion) {
                changed = true;
                break;
            }
        }
        if (!changed)
            return;
    }
}

void KCWindowManager::deactivate(KCWindow& window)
{
    window.setCovered(true);
    window.onDeactivate();
    window.deactivatedCallback();
}

bool KCWindowManager::behindModal(const KCWindow* window) const
{
    for (const KCWindow* shown : m_shown) {
        if (shown == window)
            return false;
        if (shown->modal)
            return true;
    }
    return false;
}

bool KCWindowManager::modalShown() const
{
    return std::any_of(m_shown.begin(), m_shown.end(), [](const KCWindow* w) { return w->modal; });
}

KCWindow* KCWindowManager::enqueue(const std::string& name)
{
    KCWindow* window = find(name);
    if (!window)
        return nullptr;
    if (m_queue.empty())
        open(name, 0);
    m_queue.push_back(window);
    return window;
}

void KCWindowManager::popQueue()
{
    m_queue.pop_front();
    if (!m_queue.empty())
        open(m_queue.front()->name, 0);
}

KCWindow* KCWindowManager::unload(const std::string& name)
{
    KCWindow* window = find(name);
    if (window)
        window->unload();
    return window;
}

void KCWindowManager::send(const char* prefix, const std::string& text)
{
    if (listener)
        listener(prefix + text);
}

void KCWindowManager::runDeferredOpens()
{
    if (busy())
        return;
    while (!m_deferred.empty()) {
        KCWindow* window = m_deferred.front();
        m_deferred.pop_front();
        push(window);
    }
}

void KCWindowManager::update()
{
    // A window that opened or closed changes the picture, whoever asked for it.
    if (m_stackVersion != m_drawnStackVersion) {
        m_drawnStackVersion = m_stackVersion;
        requestRedraw();
    }
    {
        BusyScope scope(*this);
        const std::vector<KCWindow*> stack = m_shown;
        for (KCWindow* window : stack) {
            const int32_t result = window->update();
            if (result == KCWindow::UPDATE_CLOSED) {
                const auto it = std::find(m_shown.begin(), m_shown.end(), window);
                if (it != m_shown.end()) {
                    m_shown.erase(it);
                    ++m_stackVersion;
                }
                send("close.", window->name);
                if (window->modal)
                    updateActivation();
                if (!m_queue.empty() && m_queue.front() == window)
                    popQueue();
                break;
            }
            if (result == KCWindow::UPDATE_STOP)
                break;
        }
    }
    runDeferredOpens();
    if (m_stackVersion != m_drawnStackVersion) {
        m_drawnStackVersion = m_stackVersion;
        requestRedraw();
    }
}

template <class Step>
bool KCWindowManager::keyWalk(Step step)
{
    bool taken = false;
    {
        BusyScope scope(*this);
        const std::vector<KCWindow*> stack = m_shown;
        for (KCWindow* window : stack) {
            if (step(*window) || window->modal) {
                taken = true;
                break;
            }
        }
    }
    runDeferredOpens();
    return taken;
}

bool KCWindowManager::onKeyDown(int32_t key)
{
    // A pointer move that leaves one widget and enters another is the left
    // widget's alone: its report ends the move's pass before the entered one
    // sees it. Where the pointer jumped (the window moved or changed size
    // under it, a pointer driven by a script) the widget under it would not
    // be hovered and would not take the press: a press of a pointer button
    // first brings the hover states up to where the pointer is.
    if (key == KCKey::LeftButton || key == KCKey::RightButton || key == KCKey::MiddleButton)
        onMouseMove();
    return keyWalk([key](KCWindow& window) { return window.onKeyDown(key) != 0; });
}

bool KCWindowManager::onKeyUp(int32_t key)
{
    return keyWalk([this, key](KCWindow& window) {
        const KEV::KC_GUI_EVENT* pair = window.onKeyUp(key);
        if (!pair)
            return false;
        send("click.", window.name + "." + std::to_string(pair->id));
        return true;
    });
}

bool KCWindowManager::onMouseMove()
{
    // Not a busy walk: opens from the move hooks join the stack at once, so
    // the walk goes over a copy. A window whose widgets only say that the
    // pointer came or went passes the move on, as widgets do inside a
    // window: one later in the stack learns that the pointer left it.
    const std::vector<KCWindow*> stack = m_shown;
    KEV::KC_GUI_FIRST_ANSWER answer(true);
    for (KCWindow* window : stack) {
        const bool goOn = answer.offer(window->onMouseMove());
        if (window->modal)
            return true;
        if (!goOn)
            break;
    }
    return answer.answer() != nullptr;
}

void KCWindowManager::draw()
{
    const std::vector<KCWindow*> stack = m_shown;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        (*it)->draw();
}

void KCWindowManager::destroyAll()
{
    m_shown.clear();
    m_queue.clear();
    m_deferred.clear();
    ++m_stackVersion;
    m_all.clear();
}
