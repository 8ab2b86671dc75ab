#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/G_SPRITE.h"
#include "engine/core/KCEventList.h"
#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "game/play/gcControl_Delegate.h"

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi
class KCBotList;
class KCLocalization;
class KCPropertyMap;
class KCSoundManager;
class KCWindow;
class KCWindowManager;

// What the HUD controls reach outside themselves: the event hub they follow
// (level start, stroke start), the sound hook that plays a named sound, the
// window manager they open windows through and the localisation the mode
// switch's labels take. Any of them may be absent (the control then skips
// what needs it).
struct gcControlLinks {
    KCEventList* hub = nullptr;
    void* soundContext = nullptr;
    void (*playSound)(void* context, const std::string& name) = nullptr;
    KCWindowManager* windows = nullptr;
    const KCLocalization* localisation = nullptr;

    // Sounds go to the sound manager's play by name.
    void useSoundManager(KCSoundManager* manager);
};

// The base of the controls around the board: a name that commands address,
// an optional background sprite, a place relative to the 1024 x 768 game
// area, the blocked and visible flags, and the delegates told about what the
// player did. Every level start unblocks the control in its reset state.
//
// Input handlers answer -109 when they took the input, 0 otherwise.
class gcControl_Base : public KEV::gListener {
public:
    static constexpr int32_t kTaken = -109;

    gcControl_Base(std::string name, const gcControlLinks& links);
    virtual ~gcControl_Base();
    gcControl_Base(const gcControl_Base&) = delete;
    gcControl_Base& operator=(const gcControl_Base&) = delete;

    // Loads the control's look from its layout document, named by its entry
    // in the gameplay map.
    virtual bool load(const KCPropertyMap& documents) = 0;
    virtual void setBlocked(bool value);
    // The background at its world transform, when there is one.
    virtual void draw();
    virtual int update();
    virtual int onMouseMove();
    virtual int onMouseUp(int32_t button);
    virtual int onMouseDown(int32_t button);
    // The position from the relative pair: 1024 x relX, 768 x relY.
    virtual void relayout();
    // Once: the background takes its texture.
    virtual void show();
    virtual void hide();
    // Parts of a "control::..." command: acted on only when the first part
    // is this control's name. 1 when a verb was obeyed, else 0.
    virtual int onCommand(const std::vector<std::string>& parts);
    // The text split at "::", then onCommand.
    virtual void onCommandText(const std::string& text);
    // At every level start, before the control is unblocked.
    virtual void reset();

    // A null delegate, or one already held, is ignored.
    void addDelegate(gcControl_Delegate* delegate);
    void removeDelegate(gcControl_Delegate* delegate);
    bool holdsDelegate(const gcControl_Delegate* delegate) const;
    // Tells every delegate; a delegate added or removed meanwhile is heard
    // from the next notification on.
    void notifyDelegates(int32_t code);

    const std::string& getName() const { return name; }

    // The control of a serial number while it lives, else null. Engine
    // callbacks that carry a 32-bit word (animator completion) or outlive
    // the control (window answers) find it through this.
    static gcControl_Base* fromSerial(int32_t serial);
    int32_t serial() const { return m_serial; }

    const std::string name;
    bool blocked = false;
    KEV::KS_TRANSFORM3_AUTO layout;
    std::unique_ptr<KEV::G_SPRITE> background;
    bool shown = false;
    bool visible = true;
    std::vector<gcControl_Delegate*> delegates;

protected:
    // The layout document of one entry of the gameplay map, held while the
    // control reads it. A document that cannot be loaded as XML is the fatal
    // load error, named "gameplay." + the entry.
    class LayoutDocument {
    public:
        LayoutDocument(const KCPropertyMap& documents, const std::string& entry);
        ~LayoutDocument();
        LayoutDocument(const LayoutDocument&) = delete;
        LayoutDocument& operator=(const LayoutDocument&) = delete;
        // The document's first element.
        pugi::xml_node root() const;

    private:
        pugi::xml_document* m_document = nullptr;
    };

    // "background" (a sprite hung under the layout; a previous one is
    // replaced, none without the child) and "TRANSFORM" with "auto_x" /
    // "auto_y" into the layout.
    void loadBackground(const pugi::xml_node& node);
    // Makes a sprite's transform hang under the layout.
    void hangUnderLayout(KEV::G_SPRITE& sprite);
    void playSound(const std::string& soundName) const;
    // The window opened, or null when there is no manager or no such window.
    KCWindow* openWindow(const std::string& windowName) const;
    void drawBackground();

    // Animators added to a control's bot list: a move of a transform's x
    // and y (z kept) and a fade of a mesh's vertex colours, each over
    // `seconds`. The move is returned, for a completion callback.
    static KEV::KC_BASE* addMove(KCBotList& bots, KEV::KS_TRANSFORM3_AUTO* target,
                                 const float to[2], float seconds);
    static void addFade(KCBotList& bots, KEV::KC_MESH& mesh, uint32_t color, float seconds);

    gcControlLinks links;

private:
    void onLevelStarted();

    int32_t m_serial = 0;
};

// Reads a command flag: "true", "false", or a number (not 0 is true).
bool gcCommandFlag(const std::string& text);
