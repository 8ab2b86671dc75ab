#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/KCVertex.h"
#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCEventList.h"
#include "game/play/gcElement.h"

class KCFont;
class KCFonts;

namespace pugi {
class xml_node;
}

// One clue number: the run of filled cells it stands for, its crossed state
// and the cross drawn over it once crossed.
struct gcClue {
    int32_t startCol = 0, startRow = 0, endCol = 0, endRow = 0;
    int32_t length = 0;
    KEV::G_ANIMATION crossAnimation;
    bool crossed = false;
    // Where the number is printed (game pixels), set by the side's layout,
    // and the number as printed, formatted once there.
    int32_t textX = 0, textY = 0;
    std::wstring text;

    void cross();
    void uncross();
    // The cell lies on the run.
    bool contains(int32_t column, int32_t row) const;
};

using gcClueLine = std::vector<gcClue>;
using gcClueLines = std::vector<gcClueLine>;

// The clues of one level, one list per row and one per column, crossed out
// as the cells they stand for are settled and uncrossed when opens are undone.
class gcClueTable : public KEV::gListener {
public:
    explicit gcClueTable(KCEventList* hub);
    ~gcClueTable();
    gcClueTable(const gcClueTable&) = delete;
    gcClueTable& operator=(const gcClueTable&) = delete;

    // Computes the clues of every row and column from the cells' solution.
    // `cells` must hold cols x rows cells in row-major order; it is kept
    // for the settled tests.
    void build(const gcElementList* cells, int32_t cols, int32_t rows);
    void clear();

    void onCellOpened(gcElement* cell);
    void onOpenUndone(gcElementList* cells);
    // Crosses what the open of the cell at (column, row) has settled in that
    // row and that column.
    void updateCrossed(int32_t row, int32_t column);
    void uncrossCells(const gcElementList& cells);
    // Ticks the crosses still animating (only those: a frame costs nothing
    // for the clues that are not moving).
    void updateCrosses();
    size_t animatingCrosses() const { return m_animating.size(); }

    gcClueLines rowClues;
    gcClueLines columnClues;
    int32_t width = 0;
    int32_t height = 0;
    const gcElementList* cells = nullptr;

private:
    void watchLine(gcClueLine& line);

    KCEventList* m_hub;
    std::vector<gcClue*> m_animating;
};

// How one side of the clues looks and where its numbers stand: the row side
// ("numbersLeft") left of the board, the column side ("numbersUp") above it.
struct gcClueStyle {
    // Reads the five attributes and the cross animation of the element, and
    // the optional narrower font ("font_narrow"). False when the element or
    // a required attribute is missing.
    bool load(const pugi::xml_node& element);
    // Places the numbers of every line of `lines` and gives each clue a
    // copy of the cross animation there. The anchor is the board's top-left
    // corner; the geometry is that of the side's direction.
    void layout(gcClueLines& lines, float anchorX, float anchorY, int32_t shift, int32_t cellSize,
                int32_t lineCount, int32_t blockSize);
    // The numbers (when the font and lists exist).
    void drawNumbers() const;
    // The crosses of the crossed clues.
    void drawCrosses() const;
    void updateCrosses();
    // The cross's picture, taken and given back with the board's.
    void acquireSprites();
    void releaseSprites();
    // Looks both fonts up by name; the numbers are drawn in the first.
    void findFont(const KCFonts* fonts);
    // Some number of the side, in its first font, takes more room across
    // than it has: the interval for the rows' numbers, side by side in their
    // row, the cell width for the columns' numbers, side by side over
    // neighbouring columns.
    bool crowded() const;
    // The numbers are drawn in the narrower font (when there is one), or in
    // the first.
    void useNarrowFont(bool narrow);

    bool rowSide = true;
    // The font the numbers are drawn in: one of the two below.
    KCFont* font = nullptr;
    KCFont* regularFont = nullptr;
    KCFont* narrowFont = nullptr;
    std::string narrowFontName;
    gcClueLines* lines = nullptr;
    uint32_t crossedColor = 0;
    uint32_t plainColor = 0;
    std::string fontName;
    KEV::G_ANIMATION crossTemplate;
    float shiftFirstX = 0.0f, shiftFirstY = 0.0f;
    int32_t interval = 0;
    float anchorX = 0.0f, anchorY = 0.0f;
    int32_t lineShift = 0, cellSize = 0, lineCount = 0, blockSize = 0;

private:
    // What the numbers were laid from: the same again draws the laid quads.
    struct LaidNumber {
        int32_t x = 0, y = 0;
        bool crossed = false;
        std::wstring text;
    };
    struct LaidFont {
        const KCFont* font = nullptr;
        uint64_t generation = 0;
        uint32_t plainColor = 0, crossedColor = 0;
        float hotspot[3] = {}, rotation[3] = {}, scale[3] = {};
        const KEV::KS_TRANSFORM3_AUTO* parent = nullptr;
        bool operator==(const LaidFont&) const = default;
    };
    LaidFont laidFontNow() const;
    // The numbers were laid from the clues as they stand.
    bool laidFromTheClues() const;
    mutable std::vector<KCVertex> m_laid;
    mutable std::vector<LaidNumber> m_laidFrom;
    mutable LaidFont m_laidFont;
};
