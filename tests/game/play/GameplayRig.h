#pragma once
// A whole level run for the gameplay tests: a resource sandbox holding the
// level file, the clue styles and the window files; a game around the
// gameplay with a player, packs, real windows and a log of what the game was
// asked; a board view and controls that record; the pointer and buttons of
// the input state; and every event in the order it was posted.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlayFixtures.h"
#include "engine/core/KCPropertyMap.h"
#include "engine/base/KCInput.h"
#include "engine/frame/KCSoundManager.h"
#include "engine/ui/KCWindowManager.h"
#include "game/play/gcGameplay.h"

namespace playtest {

using Strings = std::vector<std::string>;

class TestPlayer : public gcIPlayer {
public:
    TestPlayer();
    int32_t getItemCount(const std::string& item) const override;
    void addStatistic(const std::string& name, int32_t delta) override;
    void resetStatistic(const std::string& name) override;
    float statistic(const std::string& name) const override;
    void setStatistic(const std::string& name, float value) override;
    int32_t hearts() const override { return heartCount; }
    float musicVolume() const override { return music; }

    std::map<std::string, int32_t> items;
    KCPropertyMap stats;
    int32_t heartCount = 3;
    float music = 0.5f;
};

class TestPack : public gcIPack {
public:
    TestPack(int32_t kind, int levels, int32_t condition = 0);
    int32_t kind() const override { return m_kind; }
    KCPropertyMap& properties() override { return props; }
    KCPropertyMap* firstLevel() override { return levels.empty() ? nullptr : &levels.front(); }
    int32_t getStars() const override;
    bool tryOpen(int32_t stars) override;

    KCPropertyMap props;
    std::vector<KCPropertyMap> levels;

private:
    int32_t m_kind;
};

class TestPacks : public gcIPacks {
public:
    // The selection a start is handed (Rig::start): pack `pack`, its level `level`.
    KCPropertyMap* currentLevel();
    gcIPack* currentPack();
    KCPropertyMap* nextLevel(const gcChosenLevel& chosen) override;
    gcIPack* nextPack(const gcChosenLevel& chosen) override;
    // The level after the selection's, for the tests to look at.
    KCPropertyMap* nextLevel();
    std::vector<gcIPack*> findGroup(int32_t kind) override;

    std::vector<std::unique_ptr<TestPack>> packs;
    size_t pack = 0;
    size_t level = 0;
};

class TestTutorial : public gcITutorialController {
public:
    void showStep(const std::string& levelName, uint32_t index) override;
    void closeLevel() override;
    const std::string& tutorialName() const override { return name; }
    uint32_t currentIndex() const override { return index; }

    std::string name;
    uint32_t index = 0;
    Strings log;
};

class TestGame : public gcIGame {
public:
    TestGame();
    gcIPlayer* currentPlayer() override { return hasPlayer ? &player : nullptr; }
    gcIPacks* packs() override { return &packList; }
    const KCPropertyMap& editionSettings() const override { return edition; }
    KCWindowManager* windowManager() override { return &windows; }
    KCSoundManager* soundManager() override { return &sounds; }
    gcITutorialController* tutorial() override { return realTutorial ? realTutorial : &tutor; }
    void loseHeart() override;
    void save() override { log.push_back("save"); }
    void checkLevelTrophies() override;
    bool checkTrophy(const std::string& trophy, const std::string& valueName,
                     int32_t value) override;
    void awardTrophy(const std::string& trophy) override { log.push_back("award " + trophy); }
    void showLevels(int32_t) override { log.push_back("levels"); }
    bool purchase(const std::string& item) override;
    std::wstring storeItemText(const std::string& item) override;
    int32_t coinPrice(const std::string&) override { return secondChanceCoins; }

    TestPlayer player;
    bool hasPlayer = true;
    TestPacks packList;
    KCPropertyMap edition;
    KCWindowManager windows{nullptr};
    KCSoundManager sounds;
    TestTutorial tutor;
    // A real controller in place of the recording one, when set.
    gcITutorialController* realTutorial = nullptr;
    bool hasSecondChanceItem = true;
    // The second chance's price in coins; -1: sold through a store.
    int32_t secondChanceCoins = -1;
    // A window the trophy check queues (as a trophy announcement would).
    std::string trophyWindow;
    Strings log;
    // Appended to by the game's own reactions, for the order of things.
    Strings* events = nullptr;
};

class TestBoardView : public gcIBoardView {
public:
    bool init() override { return initOk; }
    int update() override { return 1; }
    void drawBackground() override {}
    void draw() override {}
    void drawPanels() override {}
    void reset() override {}
    void release() override {}
    void deleteItems() override { ++deleted; }
    void setErrorCount(int32_t count) override { errorCount = count; }
    void setErrorLimit(int32_t limit) override { errorLimit = limit; }
    void setCoins(int32_t value) override { coins = value; }
    void addCoins(int32_t value) override { coins += value; }
    void onCommand(const std::vector<std::string>& words) override;

    bool initOk = true;
    int deleted = 0;
    int32_t errorCount = -1;
    int32_t errorLimit = -1;
    int32_t coins = 0;
    Strings commands;
};

class TestControls : public gcIControlSet {
public:
    void create(void* context, void (*hint)(void*)) override;
    void setDelegate(gcControl_Delegate* d) override { delegate = d; }
    int update() override { return 0; }
    int onKeyDown(int32_t button) override;
    int onInput(int32_t) override { return 0; }
    void onMouseMove() override {}
    void onCommand(const std::vector<std::string>& words) override;
    void show() override {}
    void hide() override {}
    bool isCheckMode() const override { return !hasCheckBox || checked; }
    void setHintCount(uint32_t count) override { hintCount = int(count); }
    void draw(int32_t key) override { drawn.push_back(key); }
    void pressHint() { hint(hintContext); }

    bool hasCheckBox = true;
    bool checked = true;
    int hintCount = -1;
    gcControl_Delegate* delegate = nullptr;
    void* hintContext = nullptr;
    void (*hint)(void*) = nullptr;
    Strings commands;
    std::vector<int32_t> drawn;
    // A press the controls take (the pause button in the tests).
    int32_t takesButton = -1;
};

struct RigOptions {
    bool boardView = true;
    bool controls = true;
    // Window files written and loaded: the loss and second-chance windows,
    // the finish windows and the fade.
    bool secondChance = true;
    bool finish = true;
};

class Rig {
public:
    explicit Rig(const RigOptions& options = RigOptions());
    ~Rig();

    // Writes the level and starts it; false when it did not start.
    // The packs' selection as a level start is handed it, with that level file.
    gcChosenLevel chosen(const std::string& path);
    bool start(const LevelSpec& spec);
    // A level whose cells are 30 pixels from (0, 0) with no gaps.
    static LevelSpec level(int cols, int rows, const std::string& picture);

    // One game frame: input ages, gameplay, windows, queued events.
    void frame(float dt = 0.1f);
    void frames(int count, float dt = 0.1f);

    void pointAt(int c, int r);
    void press(int32_t button);
    void release(int32_t button);
    // Press over one cell, move to another, release; then the cells open.
    void stroke(int32_t button, int c0, int r0, int c1, int r1);

    // Events since the last take.
    Strings take();
    KCWindow* window(const std::string& name) { return game.windows.find(name); }

    std::unique_ptr<kevtest::ResourceSandbox> sandbox;
    KCEventList hub;
    Recorder recorder{hub};
    std::unique_ptr<KEV::gListener> moreEvents;
    TestGame game;
    TestBoardView view;
    TestControls controls;
    std::unique_ptr<gcGameplay> gameplay;
    KCInput input;

private:
    KCInput* m_previousInput;
};

} // namespace playtest
