#pragma once
// What the HUD control tests stand on: a renderer that records, a resources
// folder holding the control layouts and their pictures, the input state,
// the event hub, a window manager knowing the windows the controls open, and
// logs of the sounds played, the delegate codes and the hint uses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KCEventList.h"
#include "engine/core/KCLocalization.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/base/KCInput.h"
#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"
#include "engine/ui/KCWindowManager.h"
#include "game/play/gcControlSet.h"

namespace kevtest {
class ResourceSandbox;
}

namespace hudtest {

// The layout documents of the five controls, as written to the resources.
struct Layouts {
    std::string checkMode;
    std::string hint;
    std::string pause;
    std::string store;
    std::string reset;
};

// Layouts with every key the controls read. Pictures: "switch.png" 60 x 30
// and "knob.png" 30 x 30 (mode switch at 100, 700), "counter.png" 100 x 20
// (five counter cells of 20 x 20), "hint.png" 16 x 16, "bg.png" 40 x 40,
// "pause.png" 100 x 20 (a 20 x 20 button), "store.png" 150 x 30 (a 30 x 30
// button), "reset.png" 30 x 30.
//   hint:  layout at (0.5, 0.25) = (512, 192), speed 0.5; the counter hangs
//          at (10, 20) under it, centred: a 20 x 20 square from (512, 202).
//   pause: layout at (0.9, 0.1) = (921.6, 76.8); button at (0, 0) under it.
//   store: layout at (0.5, 0.25) = (512, 192), speed 0.5; button at (10, 20).
//   reset: layout at (0.25, 0.5) = (256, 384), time 0.5, colours begin
//          0x10203040, mid 0x80808080, end 0xFFFFFFFF; sprite at (0, 0),
//          top-left anchored: a 30 x 30 square from (256, 384).
Layouts defaultLayouts();

// A delegate that writes down the codes it hears; an action may hang on it.
class DelegateLog : public gcControl_Delegate {
public:
    void onControlEvent(int32_t code) override
    {
        codes.push_back(code);
        if (action)
            action(code);
    }
    std::vector<int32_t> codes;
    std::function<void(int32_t)> action;
};

// One drawn quad: its four vertices as submitted, and the size of its texture.
struct DrawnQuad {
    KCVertex v[4];
    int textureWidth = 0;
    int textureHeight = 0;
    float left() const { return v[0].x; }
    float top() const { return v[0].y; }
    float width() const { return v[2].x - v[0].x; }
    float height() const { return v[2].y - v[0].y; }
};

class HudTest : public ::testing::Test {
protected:
    HudTest();
    ~HudTest() override;

    // Writes the layouts and the pictures, mounts the folder and names the
    // documents in the gameplay map.
    void writeLayouts(const Layouts& layouts);
    gcControlLinks links();
    // A control set made, with this fixture's hint function and delegate.
    gcControlSet& makeSet();
    // makeSet, writeLayouts(defaultLayouts()), load (asserted) and show.
    gcControlSet& loadedSet();

    // ---- input, one update each ----
    void moveTo(int x, int y);
    // A move of the pointer the controls see (the set's move walk).
    void move(int x, int y);
    int press(int x, int y, int button = KCKey::LeftButton);
    int release(int x, int y, int button = KCKey::LeftButton);
    // One frame of `dt` seconds through the set (when there is one).
    void frame(float dt = 0.1f);
    void frames(int count, float dt = 0.1f);

    std::vector<DrawnQuad> drawn();
    void forgetDraws();
    std::vector<std::string> shownWindows() const;

    static void onHint(void* self);

    std::unique_ptr<KCRenderer> renderer;
    KCRecordingBackend* backend = nullptr;
    KCRenderer* previousRenderer = nullptr;
    std::unique_ptr<kevtest::ResourceSandbox> sandbox;
    KCInput input;
    KCInput* previousInput = nullptr;
    KCEventList hub;
    // "mode_key" reads "Mode".
    KCLocalization localisation;
    KCWindowManager windows;
    KCPropertyMap documents;
    int layoutWrites = 0;
    std::vector<std::string> sounds;
    int hintUses = 0;
    std::function<void()> hintAction;
    DelegateLog delegate;
    std::unique_ptr<gcControlSet> set;
};

} // namespace hudtest
