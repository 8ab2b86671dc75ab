#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/KCBotList.h"
#include "engine/core/KCCommandManager.h"
#include "engine/core/KCEventList.h"
#include "engine/core/ValueParsers.h"
#include "game/play/gcBoardLayout.h"
#include "game/play/gcClueTable.h"
#include "game/play/gcElement.h"

class KCFonts;

namespace pugi {
class xml_node;
}

class gcProcess;

// Builders of the scripted animators that the board's commands start (the
// cell effects, scripted fills and selections). The code that defines those
// animators registers them once at start-up; until then the commands that
// need them do nothing.
struct gcProcessAnimators {
    // shape 0 line sweep, 1 random order, 2 all cells; the numbers in the
    // order of the command.
    KEV::KC_BASE* (*effect)(int shape, const gcElementList& cells, const KEV::G_ANIMATION& tmpl,
                            float num1, float num2, float num3) = nullptr;
    // A scripted stroke from (colA, rowA) to (colB, rowB) over `duration`
    // seconds after `delay`; the fill opens it at the end, the selection not.
    KEV::KC_BASE* (*fill)(gcProcess& process, int colA, int rowA, int colB, int rowB,
                          float duration, float delay, GEElement::Type tool) = nullptr;
    KEV::KC_BASE* (*selection)(gcProcess& process, int colA, int rowA, int colB, int rowB,
                               float duration, float delay, GEElement::Type tool) = nullptr;
};

// The live board of one level: its cells and cell lists, the clues, the
// stroke the player drags, the undo history of opened strokes and the
// animators scripts start on the board.
class gcProcess : public KEV::gListener {
public:
    // Cell list keys.
    enum ListKey : int32_t {
        LIST_ALL = 0,
        LIST_FILLED = 1,
        LIST_REVEALED = 2,
        LIST_SELECTION = 3,
    };

    // Built on the gameplay's layout; posts and listens on `hub`.
    gcProcess(gcBoardLayout* layout, KCEventList* hub);
    ~gcProcess();
    gcProcess(const gcProcess&) = delete;
    gcProcess& operator=(const gcProcess&) = delete;

    // Starts a level: the clue styles and the cells must both load, else
    // false with nothing left behind. Then bonuses, clues and their layout.
    bool init(const pugi::xml_node& gElements);
    // Drops the level: history and animators first (they point at cells),
    // then the cells, the lists and the clues.
    void clear();

    bool createCells(const pugi::xml_node& gElements);
    void placeBonuses();
    void buildClues(gcClueTable& table, const gcElementList& cells, int32_t cols, int32_t rows);
    // Reads the clue style document (its name set by setClueStyleDocument).
    bool loadClueStyles();
    bool loadClueStyles(const pugi::xml_node& root);
    void layoutClues();

    // Gives the cells their pictures and picks the fonts of the clue numbers
    // and of the stroke counter for this board's cells.
    void attachSprites();
    void releaseSprites();
    void update();
    void draw();

    gcElement* cellAt(int32_t column, int32_t row) const;
    // The cell under a point in game pixels, or null.
    gcElement* cellAtPoint(float x, float y) const;
    gcElement* cellUnderPointer() const;

    bool onMouseDown(GEElement::Type tool);
    bool onMouseMove(GEElement::Type tool);
    // The pointer is off the board: the cell it lit goes out; a stroke under
    // way stays.
    void pointerLeft();
    bool openSelection(GEElement::Type tool, bool force);
    bool resetSelection(bool silent);
    bool beginSelection(GEElement::Type tool, int32_t column, int32_t row, bool force);
    bool extendSelection(GEElement::Type tool, int32_t column, int32_t row, bool force);

    bool openHintCell(int32_t column, int32_t row);
    gcElement* pickHintCell();
    // Revealed filled cells over all filled cells; 1.0 for a board without
    // filled cells.
    float progress() const;

    void setBlocked(bool flag, const std::string& animationName);
    void blockCells(bool flag, const std::vector<KCPoint>& positions,
                    const std::string& animationName);

    // The "process" vocabulary: the words after "process".
    void onCommand(const std::vector<std::string>& words);

    // Straight run of cells from `first` toward `target`: along the first
    // cell's row when the column distance is at least the row distance,
    // else along its column, up to the target's projection.
    gcElementList straightRun(const gcElement* first, int32_t column, int32_t row) const;
    // Unit step from A toward B along the longer axis (the row on a tie).
    static void stepDirection(int32_t colA, int32_t rowA, int32_t colB, int32_t rowB,
                              int32_t& dx, int32_t& dy);

    void onLevelStarted();
    void onCellRevealed(gcElement* cell);
    void onOpenUndone(gcElementList* cells);

    gcElementList& list(int32_t key) { return m_lists[key]; }
    // The cells with something to do, and those that ever showed something.
    const gcElementWatch& watch() const { return m_watch; }
    const gcElementList& list(int32_t key) const { return m_lists.at(key); }

    // The game's fonts, for the clue numbers.
    void setFonts(const KCFonts* fonts) { m_fonts = fonts; }
    // Resource name of the clue style document.
    void setClueStyleDocument(const std::string& name) { m_clueStyleDocument = name; }
    // Seeds the shuffle that picks the bonus cells.
    void setRandomSeed(uint32_t seed) { m_random.seed(seed); }
    // The hint generator's state: 0 when the process is made (the game
    // makes one process for the program's life), then kept between hints.
    void setHintState(uint32_t state) { m_hintState = state; }
    // The builders of the animators the board's commands start (the game's
    // are gcBoardAnimators); none at first, and a command whose builder is
    // missing starts nothing.
    void setAnimators(const gcProcessAnimators& animators) { m_animators = animators; }

    GEElement::Type tool = GEElement::FILL;
    gcClueTable clueTable;
    gcClueStyle rowStyle;
    gcClueStyle columnStyle;
    KCCommandManager commands;
    gcBoardLayout* layout;
    KCBotList bots;
    bool selecting = false;

private:
    void replaceSelection(GEElement::Type newTool, gcElementList run);
    // Every change of the selection (the stroke or the cell under the
    // pointer) and of its tool comes here: a frame is asked for when the
    // markers drawn change.
    void setSelection(gcElementList cells, GEElement::Type newTool);
    void runOpen(const gcElementList& cells, GEElement::Type openTool, float delay);
    gcElementList cellsAtPositions(const std::string& positions) const;
    void startEffect(const std::vector<std::string>& words);
    void startScriptedStroke(const std::vector<std::string>& words, bool fill);
    void drawStroke();
    void chooseCounterFont();

    std::map<int32_t, gcElementList> m_lists;
    gcElementWatch m_watch;
    KCEventList* m_hub;
    const KCFonts* m_fonts = nullptr;
    // The stroke counter's font on this board (the layout's, or its narrower
    // one where the cells are too small for the layout's).
    KCFont* m_counterFont = nullptr;
    std::string m_clueStyleDocument;
    std::mt19937 m_random;
    uint32_t m_hintState = 0;
    gcProcessAnimators m_animators;
};
