#pragma once
// The tutorial over a real level run: the gameplay rig's game, board and
// windows, a tutorial pack whose one level carries the step files a test
// writes, a main pack to leave the tutorial for, and the game's command
// handler routing "gameplay::" and "windows::" as the game object does.
#include <memory>
#include <string>
#include <vector>

#include "GameplayRig.h"
#include "engine/kit/KCPacks.h"
#include "game/screens/gcTutorialController.h"
#include "game/screens/gcWindow_TutorialStep.h"

namespace tutorialtest {

using Strings = std::vector<std::string>;

// One step file: its window name and the parts a test varies.
struct StepSpec {
    std::string name;
    std::string finish;    // the "finish" element, or ""
    std::string settings;  // "param" elements
    std::string messages;  // "messages_start" / "messages_end" elements
    std::string gui;       // widgets
    std::string type = gcWindow_TutorialStep::kTypeName;
};

std::string stepXml(const StepSpec& spec);
std::string param(const std::string& key, const std::string& value);
// A "finish" element with the cells (or none when empty) and the actions.
std::string finish(const std::string& cells, const Strings& actions = {});

class TutorialRig : public gcITutorialGame {
public:
    static constexpr const char* kLevel = "tutorial01.level01";

    TutorialRig();
    ~TutorialRig() override;

    // Writes the step files (in file order step01.xml, step02.xml, ... unless
    // a file name is given) and the packs, loads both and starts the level
    // (picture "###." on 4 x 1 cells). Returns what the controller's load said.
    bool load(const std::vector<StepSpec>& steps, const Strings& fileNames = {});
    // Shows a step of the level and lets the windows settle.
    void show(uint32_t index);

    bool startLevel(const std::string& levelName) override;
    void markTutorialPassed() override;
    void showTutorialList() override { gameCalls.push_back("tutorial list"); }
    // What startLevel answers.
    bool startSucceeds = true;

    void frames(int count, float dt = 0.1f) { rig.frames(count, dt); }
    // A fill stroke from cell (c0, 0) to (c1, 0), then the cells open.
    void fill(int c0, int c1) { rig.stroke(KCKey::LeftButton, c0, 0, c1, 0); }
    // Press and release at a screen point, through the window manager.
    void click(int x, int y);
    bool shown(const std::string& window) const;
    bool opened(int c) const;
    gcWindow_TutorialStep* step(const std::string& window);
    // Commands since the last take.
    Strings takeCommands();

    // Textures have their sizes (the buttons are hit where they are drawn).
    playtest::RecordingScreen screen;
    playtest::Rig rig;
    KCPacks packs;
    gcTutorialController tutorial;
    Strings commands;
    // What the tutorial asked of the game, in order: the names of the
    // levels it started, "passed" when it marked the tutorial passed,
    // "tutorial list" when it sent the player there.
    Strings gameCalls;
};

} // namespace tutorialtest
