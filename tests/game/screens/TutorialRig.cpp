/*
 * Builds the tutorial test world on the gameplay rig. Small XML builders turn StepSpec fields into
 * step window files. load writes those files and two packs into the sandbox, loads them through
 * KCPacks and the controller, then starts the level. The rig also stands in as the game the
 * controller calls back, and one command handler records every game command while forwarding some
 * of them. Tests call load before show, click, fill or the queries.
 */
#include "TutorialRig.h"

#include <cstdio>

#include "engine/core/TextSplit.h"
#include "engine/core/KCResourceManager.h"
#include "game/play/gcBot_Message.h"
#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"

namespace tutorialtest {

namespace {

// Encodes a w by h picture whose RGBA bytes are all 0xFF as PNG bytes held in a string; for 100 x
// 20 that is 8000 raw bytes before encoding.
std::string pictureBytes(int w, int h)
{
    const std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4u, 0xFF);
    const std::vector<uint8_t> png = kevtest::encodePng(w, h, rgba);
    return std::string(png.begin(), png.end());
}

// A pack folder with one level file per name and a level card for each.
void writePack(kevtest::ResourceSandbox& sandbox, const std::string& folder, const Strings& levels)
{
    std::string grid = R"(<pages cols="2" rows="1">)";
    for (const std::string& level : levels) {
        sandbox.write(folder + "/" + level, "level");
        grid += R"(<level size="80 80"/>)";
    }
    sandbox.write(folder + "/main/pack.xml", R"(<pack size="200 100"/>)");
    sandbox.write(folder + "/main/pages.xml", grid + "</pages>");
}

} // namespace

std::string param(const std::string& key, const std::string& value)
{
    return "<param key=\"" + key + "\" value=\"" + value + "\"/>";
}

std::string finish(const std::string& cells, const Strings& actions)
{
    std::string xml = "<finish>";
    if (!cells.empty())
        xml += "<elements value=\"" + cells + "\"/>";
    for (const std::string& action : actions)
        xml += "<action value=\"" + action + "\"/>";
    return xml + "</finish>";
}

std::string stepXml(const StepSpec& spec)
{
    return "<window _type=\"" + spec.type + "\" _name=\"" + spec.name +
           "\" _typeOpen=\"SH_MOMENTAL\" _typeClose=\"SH_MOMENTAL\" _typePos=\"POS_IN_PIX\" "
           "_position=\"0 0\">" +
           spec.messages + "<GUI>" + spec.gui + "</GUI>" + spec.finish + "<settings>" +
           spec.settings + "</settings></window>";
}

TutorialRig::TutorialRig()
{
    // Registered before any step file is loaded, so the controller can build windows whose _type
    // names this step class.
    gcWindow_TutorialStep::registerType();
    rig.game.realTutorial = &tutorial;
    // The third test pack is the tutorial pack: the level runs as a tutorial.
    rig.game.packList.pack = 2;
    // The rig itself is the game the controller talks to, so startLevel, markTutorialPassed and
    // showTutorialList land in gameCalls.
    tutorial.attach(&rig.hub, this);
    gcSetGameCommandHandler([this](const std::string& text) {
        commands.push_back(text);
        // Every command is recorded first. "gameplay::pause" splits into two words and reaches the
        // gameplay as "pause", since substr(10) drops the ten characters of "gameplay::".
        // "windows::open::Name" opens Name, and anything else is only recorded.
        const Strings words = splitByString(text, "::");
        if (words.size() >= 2 && words[0] == "gameplay")
            rig.gameplay->postCommand(text.substr(10));
        else if (words.size() >= 3 && words[0] == "windows" && words[1] == "open")
            rig.game.windows.open(words[2]);
    });
    rig.sandbox->write("button.png", pictureBytes(100, 20));
}

TutorialRig::~TutorialRig()
{
    // The handler captures this, so it is cleared first; realTutorial is nulled because it points
    // at a member about to be destroyed.
    gcSetGameCommandHandler(nullptr);
    rig.game.windows.destroyAll();
    rig.game.realTutorial = nullptr;
}

bool TutorialRig::load(const std::vector<StepSpec>& steps, const Strings& fileNames)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        char file[32];
        // File names count from 1: steps[0] is written as step01.xml unless fileNames gives a name
        // at that index.
        std::snprintf(file, sizeof file, "step%02zu.xml", i + 1);
        const std::string name = i < fileNames.size() ? fileNames[i] : file;
        rig.sandbox->write("tutorial01/tutorial/level01/" + name, stepXml(steps[i]));
    }
    writePack(*rig.sandbox, "tutorial01", {"level01.xml", "level02.xml"});
    writePack(*rig.sandbox, "pack01", {"first.xml"});
    rig.sandbox->write("pack01/tutorial/first/main_step.xml",
                       stepXml({"MainStep", "", "", "", ""}));
    packs.load(nullptr, "pack.xml");
    const bool loaded = tutorial.load(packs, &rig.game.windows, "_w");
    // The level starts whatever the controller's load answered; that answer is only passed back.
    rig.start(playtest::Rig::level(4, 1, "###."));
    rig.take();
    return loaded;
}

void TutorialRig::show(uint32_t index)
{
    tutorial.showStep(kLevel, index);
    frames(2);
}

bool TutorialRig::startLevel(const std::string& levelName)
{
    gameCalls.push_back(levelName);
    return startSucceeds;
}

void TutorialRig::markTutorialPassed() { gameCalls.push_back("passed"); }

void TutorialRig::click(int x, int y)
{
    // The mouse moves before the press, and an input update separates press from release, so the
    // two fall in different input frames.
    rig.input.update();
    rig.input.onMouseMove(x, y);
    rig.game.windows.onMouseMove();
    rig.game.windows.onMouseMove();
    rig.input.onKeyDown(KCKey::LeftButton);
    rig.game.windows.onKeyDown(KCKey::LeftButton);
    rig.input.update();
    rig.input.onKeyUp(KCKey::LeftButton);
    rig.game.windows.onKeyUp(KCKey::LeftButton);
}

bool TutorialRig::shown(const std::string& window) const
{
    return rig.game.windows.findShown(window) != nullptr;
}

bool TutorialRig::opened(int c) const { return rig.gameplay->process.cellAt(c, 0)->opened; }

gcWindow_TutorialStep* TutorialRig::step(const std::string& window)
{
    return dynamic_cast<gcWindow_TutorialStep*>(rig.game.windows.find(window));
}

Strings TutorialRig::takeCommands()
{
    // Swapping leaves commands empty, so each call returns only what came since the previous one.
    Strings out;
    out.swap(commands);
    return out;
}

} // namespace tutorialtest
