#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KCBotList.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KT_BOT_SLEEP.h"

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi
namespace KEV {
class G_SPRITE;
}
class KCWindowManager;

// An optional window callback: a context and a plain function taking the
// context first. A pair without a function is not called.
template <class... Args>
struct KCWindowCallback {
    void* context = nullptr;
    void (*fn)(void* context, Args... args) = nullptr;

    void set(void* newContext, void (*newFn)(void*, Args...))
    {
        context = newContext;
        fn = newFn;
    }
    void clear() { set(nullptr, nullptr); }
    explicit operator bool() const { return fn != nullptr; }
    void operator()(Args... args) const
    {
        // Copied first: the function may set or clear this very pair.
        const auto call = fn;
        if (call)
            call(context, args...);
    }
};

// The base of every screen, dialog, bar and popup. A window is described by
// a window file: its root carries the name, effects, position, layer and
// modality, its children the widget tree, a background, scripted animations,
// click sounds and settings for the subclass. The window manager shows and
// hides windows, feeds them input front to back and updates them once a
// frame; update answering 0 tells it the close has finished.
class KCWindow {
public:
    // Effect kinds of the open and the close.
    enum : int32_t {
        SH_MOMENTAL = 0,
        SH_FADE = 1,
        SH_MOVE_UP = 2,
        SH_MOVE_DOWN = 3,
        SH_MOVE_LEFT = 4,
        SH_MOVE_RIGHT = 5,
        SH_STILL = 6,  // any other text: a move from the rest to itself
    };
    // Position modes.
    enum : int32_t { POS_MIDDLE_SCREEN = 0, POS_IN_PIX = 1, POS_RELATIVE = 2 };
    // Results of update.
    enum : int32_t { UPDATE_CLOSED = 0, UPDATE_STOP = 1, UPDATE_GO_ON = 2 };

    // The game's screen, which positions and relative pairs refer to.
    static constexpr float kScreenWidth = 1024.0f;
    static constexpr float kScreenHeight = 768.0f;

    KCWindow();
    virtual ~KCWindow();
    KCWindow(const KCWindow&) = delete;
    KCWindow& operator=(const KCWindow&) = delete;

    // ---- virtual operations -------------------------------------------------------
    virtual void draw();
    // Non-zero when taken: -109 during an effect (a press is swallowed then),
    // 1 when the widget tree reported an event.
    virtual int32_t onKeyDown(int32_t key);
    // The event pair the widget tree reported, or null (also during an effect).
    virtual KEV::KC_GUI_EVENT* onKeyUp(int32_t key);
    virtual KEV::KC_GUI_EVENT* onMouseMove();
    virtual void onLoad(const pugi::xml_node& root);
    virtual void onGuiLoaded(const pugi::xml_node& gui);
    virtual void onSettings(const pugi::xml_node& settings);
    virtual void onShow();
    virtual void onShowEnd();
    virtual void onShown();
    virtual void onHide();
    virtual void onHideEnd();
    virtual void onHidden();
    virtual void onDeactivate();
    virtual void onActivate();
    virtual void refresh();
    virtual void onResourcesLoaded();
    virtual void onUnload();
    virtual void drawOverlay();
    virtual void onUpdate();
    virtual void onTick();
    // A widget of the window reported a click (code 8).
    virtual void onButton(int32_t id) = 0;
    // Once a frame from the manager: UPDATE_CLOSED when the close has
    // finished, UPDATE_STOP to end the manager's walk, else UPDATE_GO_ON.
    virtual int32_t update();

    // ---- loading -----------------------------------------------------------------
    // A new window of the registered "_type" of the document's first element,
    // loaded and laid out; null when the type is not registered.
    static KCWindow* createFromXml(const pugi::xml_document& document);
    // Loads and lays out a window just made (null passes through) from its
    // file's root element. The window is held until it is whole: a load error
    // handed back as an exception (a message box that throws) does not leave
    // it behind.
    static KCWindow* loadNew(KCWindow* made, const pugi::xml_node& root);
    // Root attributes, onLoad, "GUI" (then onGuiLoaded), "background",
    // "bots", "sounds", then onSettings with "settings" or "SETTINGS".
    void load(const pugi::xml_node& root);
    void loadBackground(const pugi::xml_node& node);
    void loadBots(const pugi::xml_node& node);
    void loadSounds(const pugi::xml_node& node);
    // The rest, open-start and close-end transforms; the window at the open start.
    void layout();

    static int32_t parseEffectType(const std::string& text);
    static int32_t parsePositionMode(const std::string& text);

    // ---- showing and hiding ------------------------------------------------------
    // Starts the open (instant 1 forces the instant kind); nothing when shown.
    void show(int32_t instant = 0);
    // Starts the close; nothing when not shown or already closing.
    void hide(bool instant = false);
    void applyFadeAlpha(float value);
    // A sleep that copies `source` into `target` after the delay.
    static KEV::KC_BASE* addMomentalEffect(KEV::KS_TRANSFORM3_AUTO* target,
                                           const KEV::KS_TRANSFORM3_AUTO& source, float delay);

    // ---- resources ------------------------------------------------------------------
    void loadResources();
    // Releases the textures; during an effect only marks the unload pending,
    // and the end of the close performs it.
    void unload();
    void unloadNow();

    // A modal window in front hides this one (the manager's activation walk):
    // its widgets see no pointer while it is hidden, and let go of their
    // hover states at once when it becomes hidden.
    void setCovered(bool covered);

    // The click sound of a widget id; "" when it has none.
    std::string soundOf(int32_t id) const;

    const std::string& getName() const { return name; }

    // ---- fields --------------------------------------------------------------------
    KCWindowManager* manager = nullptr;
    std::unique_ptr<KCGuiContainer> gui;
    KEV::KC_GUI_EVENT* lastGuiResult = nullptr;
    std::unique_ptr<KEV::G_SPRITE> background;
    std::string name = "gWidnow";
    std::unique_ptr<KEV::KS_TRANSFORM3_AUTO> windowTransform;
    KEV::KS_TRANSFORM3_AUTO openStart;
    KEV::KS_TRANSFORM3_AUTO rest;
    KEV::KS_TRANSFORM3_AUTO closeEnd;
    KCBotList scriptedBots;
    KCBotList contentBots;
    int32_t openType = SH_MOVE_DOWN;
    int32_t closeType = SH_MOVE_DOWN;
    int32_t positionMode = POS_MIDDLE_SCREEN;
    bool closed = false;
    bool modal = false;
    bool shown = false;
    bool loaded = false;
    bool effectRunning = false;
    bool unloadPending = false;
    // Between hide and the end of the close.
    bool closing = false;
    // Behind a modal window (setCovered).
    bool covered = false;
    uint32_t layer = 0;
    float showTime = 0.5f, hideTime = 0.5f;
    float showDelay = 0.0f, hideDelay = 0.0f;
    uint32_t startColor = 0xFFFFFFFFu, endColor = 0xFFFFFFFFu;
    std::vector<KCPropertyMap> botDescriptions;
    KCBotList effectBots;
    KCContextCallback closeDoneRecord;
    KCContextCallback openDoneRecord;
    std::map<int32_t, std::string> sounds;
    float tickAccumulator = 0.0f;

    KCWindowCallback<int32_t> buttonCallback;
    KCWindowCallback<> showBegunCallback;
    KCWindowCallback<> showSetUpCallback;
    KCWindowCallback<> shownCallback;
    KCWindowCallback<> hideBegunCallback;
    KCWindowCallback<> hideSetUpCallback;
    KCWindowCallback<> hiddenCallback;
    KCWindowCallback<> deactivatedCallback;
    KCWindowCallback<> activatedCallback;
    KCWindowCallback<const std::string&> clickSoundCallback;

protected:
    // Hides the shown window of this window's name, as the manager finds it.
    void hideShownByName();
    // Keeps a copy of what the tree reported, so that the pair handed to the
    // manager stays valid whatever onButton does to the tree.
    KEV::KC_GUI_EVENT* keepResult(KEV::KC_GUI_EVENT* result);

private:
    static void onOpenEffectDone(void* self);
    static void onCloseEffectDone(void* self);
    static void fadeValue(void* self, const float* value);
    void runEffects();
    void placeAtOpenStart();
    // The move through the content bots and the widget tree.
    KEV::KC_GUI_EVENT* pointerMoved();
    // The effect of one open or close, and the background fade.
    void startEffect(int32_t type, bool instant, float time, float delay,
                     const KEV::KS_TRANSFORM3_AUTO& target, float fromAlpha, float toAlpha,
                     uint32_t fromColor, uint32_t toColor, const KCContextCallback& done);

    KEV::KC_GUI_EVENT m_lastPair;
};
