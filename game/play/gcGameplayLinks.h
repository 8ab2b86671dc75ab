#pragma once
// What the level play reaches outside the board: the game object and its
// state (player, levels and packs, windows, sounds, trophies, store), the
// board view, the HUD controls and the tutorial. Each is the narrow side the
// gameplay needs; the game's real classes implement them.
#include <cstdint>
#include <string>
#include <vector>

class KCPropertyMap;
class KCSoundManager;
class KCWindowManager;
class gcControl_Delegate;

// The counters of a level, in the order the finish window reads them.
struct gcLevelResult {
    float time = 0.0f;
    int32_t errors = 0;
    int32_t hintsAwarded = 0;
    uint32_t hintsAvailable = 0;
    int32_t hintsUsed = 0;
    int32_t coins = 0;
};

// The current player as the level sees it: item counts, statistics, hearts
// and the music volume.
class gcIPlayer {
public:
    virtual ~gcIPlayer() = default;
    virtual int32_t getItemCount(const std::string& item) const = 0;
    // Statistics: add raises the "_max" partner with it, reset sets 0.
    virtual void addStatistic(const std::string& name, int32_t delta) = 0;
    virtual void resetStatistic(const std::string& name) = 0;
    virtual float statistic(const std::string& name) const = 0;
    virtual void setStatistic(const std::string& name, float value) = 0;
    // Hearts left now.
    virtual int32_t hearts() const = 0;
    virtual float musicVolume() const = 0;
};

// One pack: its kind (0 main, 1 tutorial), properties and levels' records.
class gcIPack {
public:
    virtual ~gcIPack() = default;
    virtual int32_t kind() const = 0;
    virtual KCPropertyMap& properties() = 0;
    // The properties of its first level; null when it has none.
    virtual KCPropertyMap* firstLevel() = 0;
    virtual int32_t getStars() const = 0;
    // Opens the pack and its first level when `stars` reaches its condition.
    virtual bool tryOpen(int32_t stars) = 0;
};

// The level a level start is handed: its pack, its record and its file, and
// whether the pack is the tutorial rather than a main pack.
struct gcChosenLevel {
    gcIPack* pack = nullptr;
    KCPropertyMap* level = nullptr;
    std::string path;
    bool tutorial = false;
};

// The packs, as a won level opens what follows it.
class gcIPacks {
public:
    virtual ~gcIPacks() = default;
    // The properties of the level after the chosen one in its pack; null
    // when it is the last of its pack.
    virtual KCPropertyMap* nextLevel(const gcChosenLevel& chosen) = 0;
    // The pack after the chosen level's pack in its group; null when none.
    virtual gcIPack* nextPack(const gcChosenLevel& chosen) = 0;
    // Every pack of a kind group, in group order.
    virtual std::vector<gcIPack*> findGroup(int32_t kind) = 0;
};

// The tutorial controller's steps.
class gcITutorialController {
public:
    virtual ~gcITutorialController() = default;
    virtual void showStep(const std::string& levelName, uint32_t index) = 0;
    // Hides the current step window at once, forgets it and empties the
    // tutorial level name.
    virtual void closeLevel() = 0;
    virtual const std::string& tutorialName() const = 0;
    virtual uint32_t currentIndex() const = 0;
};

// What the tutorial asks of the game object beyond its text commands.
class gcITutorialGame {
public:
    virtual ~gcITutorialGame() = default;
    // Starts a level by its name (pack name "." level base name); false when
    // it did not start.
    virtual bool startLevel(const std::string& levelName) = 0;
    // The player left the tutorial for the game: it is not offered again.
    virtual void markTutorialPassed() = 0;
    // Where a player lands when the level the tutorial leaves for does not
    // start: the tutorial list, with any level left behind closed.
    virtual void showTutorialList() {}
};

// The game object and its state.
class gcIGame {
public:
    virtual ~gcIGame() = default;
    // Null when there is no current player.
    virtual gcIPlayer* currentPlayer() = 0;
    virtual gcIPacks* packs() = 0;
    virtual const KCPropertyMap& editionSettings() const = 0;
    virtual KCWindowManager* windowManager() = 0;
    virtual KCSoundManager* soundManager() = 0;
    // Null when the game has no tutorial.
    virtual gcITutorialController* tutorial() = 0;

    // Takes a heart after a lost level (when hearts are on).
    virtual void loseHeart() = 0;
    virtual void save() = 0;
    // Evaluates the trophies of a won level.
    virtual void checkLevelTrophies() = 0;
    // Tests a trophy's condition with a named value: true when it is earned
    // by this test.
    virtual bool checkTrophy(const std::string& trophy, const std::string& valueName,
                             int32_t value) = 0;
    virtual void awardTrophy(const std::string& trophy) = 0;
    // Shows the level list scene.
    virtual void showLevels(int32_t argument) = 0;
    // Starts the purchase of a store item through the store backend, or,
    // in the edition without a store, buys it for the player's money at once;
    // false when the item does not exist (or the money does not reach).
    virtual bool purchase(const std::string& item) = 0;
    // The display text of a store item; empty when it does not exist.
    virtual std::wstring storeItemText(const std::string& item) = 0;
    // The price of a store item in coins, where the game sells it for the
    // player's coins; -1 where a store sells it, or when it does not exist.
    virtual int32_t coinPrice(const std::string& item) = 0;
};

// The board's surroundings: block backgrounds, clue strips, highlight,
// frame, error panel and coin counter.
class gcIBoardView {
public:
    virtual ~gcIBoardView() = default;
    // Loads its document at every level start; false stops the start.
    virtual bool init() = 0;
    virtual int update() = 0;
    // Block backgrounds, up ear, left ear, highlight: under the cells.
    virtual void drawBackground() = 0;
    // Frame, error panel, coin counter: over the cells.
    virtual void draw() = 0;
    // The error panel and the coin counter alone, while the board is hidden.
    virtual void drawPanels() = 0;
    virtual void reset() = 0;
    virtual void release() = 0;
    // Deletes the error marks and the pending ones.
    virtual void deleteItems() = 0;
    virtual void setErrorCount(int32_t count) = 0;
    virtual void setErrorLimit(int32_t limit) = 0;
    virtual void setCoins(int32_t coins) = 0;
    virtual void addCoins(int32_t coins) = 0;
    // The "ambient" vocabulary.
    virtual void onCommand(const std::vector<std::string>& words) = 0;
};

// The HUD controls around the board (keys 0 mode switch, 1 hint, 2 pause,
// 3 store, 4 reset selection). Input answers are -109 when taken, else 0.
class gcIControlSet {
public:
    virtual ~gcIControlSet() = default;
    // Gives the hint button the callback it calls when a hint is used.
    virtual void create(void* hintContext, void (*hint)(void* context)) = 0;
    virtual void setDelegate(gcControl_Delegate* delegate) = 0;
    virtual int update() = 0;
    virtual int onKeyDown(int32_t button) = 0;
    virtual int onInput(int32_t button) = 0;
    virtual void onMouseMove() = 0;
    virtual void onCommand(const std::vector<std::string>& words) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // The mode switch's check box; true when that control has none.
    virtual bool isCheckMode() const = 0;
    virtual void setHintCount(uint32_t count) = 0;
    // Draws the control of one key.
    virtual void draw(int32_t key) = 0;
};

// The finish window of a won level reads the level's result.
class gcLevelResultReceiver {
public:
    virtual ~gcLevelResultReceiver() = default;
    virtual void setResult(const gcLevelResult* result) = 0;
};
