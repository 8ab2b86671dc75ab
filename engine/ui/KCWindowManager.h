#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/KCWindow.h"

namespace pugi {
class xml_document;
}
class KCLocalization;

// Creates one new, not yet loaded window of a registered type.
using KCWindowCreator = KCWindow* (*)();

// The window types known by name, created on first use with the engine's own
// row ("G_WINDOW_CONFIRM"); the game enters its types with registerWindowType.
std::map<std::string, KCWindowCreator>& windowTypeRegistry();
// Insert-or-replace: the name's entry takes the creator.
void registerWindowType(const std::string& typeName, KCWindowCreator creator);
// A new window of the registered type, or null when the name is not registered.
KCWindow* createRegisteredWindow(const std::string& typeName);

// Owns every window: loads the window files of a window list, keeps the
// shown windows in a stack ordered by layer (index 0 the front), feeds them
// input from the front, updates them once a frame and removes those whose
// close has finished, draws them from the back, and opens the windows of a
// queue one after another. It reports "open.", "close." and "click." events
// to one text listener.
//
// Windows may open, hide and re-show windows (themselves included) from any
// of their hooks and callbacks: opens asked for during an update or key walk
// join the stack after the walk, and no window is ever on the stack twice.
class KCWindowManager {
public:
    // The game's fallback for window types the registry does not know: takes
    // the parsed window file and returns a loaded, laid-out window or null.
    using FallbackCreator = KCWindow* (*)(const pugi::xml_document& document);
    using Listener = KCWindowCallback<const std::string&>;
    using ClickSound = KCWindowCallback<const std::string&>;

    explicit KCWindowManager(KCLocalization* localisation, FallbackCreator fallback = nullptr);
    ~KCWindowManager();
    KCWindowManager(const KCWindowManager&) = delete;
    KCWindowManager& operator=(const KCWindowManager&) = delete;

    // Loads every window file the list names; false only without a fallback
    // creator. A missing or broken list or window file ends the program
    // through the fatal load error; a file whose type no creator knows is skipped.
    bool loadList(const std::string& resourceName);
    // Loads one window file; null when no creator knows its type.
    KCWindow* loadWindow(const std::string& resourceName);

    // Shows a loaded window and puts it on the stack; a shown window is
    // returned as it is. Null for an unknown name.
    KCWindow* open(const std::string& name, int32_t instant = 0);
    // open, then the result callback when the window is a confirmation.
    KCWindow* openConfirm(const std::string& name, void* context,
                          void (*fn)(void* context, int32_t answer));
    // Appends a window to the queue, opening it at once when the queue was empty.
    KCWindow* enqueue(const std::string& name);
    // Forgets every queued window; those already shown stay shown.
    void clearQueue() { m_queue.clear(); }
    KCWindow* unload(const std::string& name);

    void update();
    bool onKeyDown(int32_t key);
    bool onKeyUp(int32_t key);
    bool onMouseMove();
    void draw();

    // A modal window is on the stack: what lies beneath every window (the
    // game's board) takes no pointer either.
    bool modalShown() const;

    KCWindow* find(const std::string& name) const;
    KCWindow* findShown(const std::string& name) const;
    void destroyAll();

    // The load-time text pass: every label's text is taken as a key and
    // replaced by its localised text.
    void localiseTree(KEV::KC_GUI_OBJECT& widget) const;

    void setListener(void* context, void (*fn)(void* context, const std::string& event))
    {
        listener.set(context, fn);
    }
    void setClickSoundCallback(void* context, void (*fn)(void* context, const std::string& sound))
    {
        clickSound.set(context, fn);
    }
    void setFallbackCreator(FallbackCreator creator) { fallbackCreator = creator; }

    const std::vector<KCWindow*>& shownWindows() const { return m_shown; }
    const std::vector<std::unique_ptr<KCWindow>>& allWindows() const { return m_all; }
    const std::deque<KCWindow*>& windowQueue() const { return m_queue; }
    bool busy() const { return m_busy > 0; }

    KCLocalization* localisation;
    FallbackCreator fallbackCreator;
    Listener listener;
    ClickSound clickSound;

private:
    // Counts nested walks; opens wait while any walk runs.
    class BusyScope;

    void push(KCWindow* window);
    void updateActivation();
    // A window behind a modal one: its widgets let go of the pointer, then its hooks.
    void deactivate(KCWindow& window);
    bool behindModal(const KCWindow* window) const;
    void popQueue();
    void runDeferredOpens();
    void send(const char* prefix, const std::string& text);
    // The input walk of a key press or release.
    template <class Step>
    bool keyWalk(Step step);

    std::vector<KCWindow*> m_shown;
    std::vector<std::unique_ptr<KCWindow>> m_all;
    std::deque<KCWindow*> m_queue;
    std::deque<KCWindow*> m_deferred;
    int m_busy = 0;
    // Counts changes of the stack, so that a walk can tell it changed under it.
    uint32_t m_stackVersion = 0;
    uint32_t m_drawnStackVersion = ~0u; // the stack the last request was made for
};
