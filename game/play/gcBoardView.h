#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/G_ANIMATION.h"
#include "engine/core/G_SPRITE.h"
#include "engine/core/KCBotQueue.h"
#include "engine/core/KCEventList.h"
#include "engine/core/KCFont.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/ui/KCFrame9.h"
#include "game/play/gcElement.h"
#include "game/play/gcGameplayLinks.h"

class gcBoardLayout;

namespace pugi {
class xml_node;
}

// What surrounds the cells of the board: the block backgrounds, the two clue
// strips, the row and column highlight that follows the stroke, the frame
// around the board, the error panel and the coin counter. Its looks come
// from one document ("ambient"); it follows the board events for the
// highlight and the error marks.
//
// The gameplay draws the background layers (drawBackground) before the cells
// and the foreground (draw) after them.
class gcBoardView : public gcIBoardView, public KEV::gListener {
public:
    // One clue strip: a background repeated along one side of the board and
    // a separator at every line boundary, a heavier one at block boundaries.
    struct Ear {
        KEV::KS_TRANSFORM3_AUTO transform;
        KEV::G_SPRITE background;
        KEV::G_SPRITE stick;
        KEV::G_SPRITE stickBlock;
        int32_t size = 160;
        // The line geometry of the ear's side of the board.
        int32_t shift = 0;
        int32_t cellSize = 0;
        int32_t lineCount = 0;
        int32_t blockSize = 0;

        bool load(const pugi::xml_node& element);
        void acquire();
        void release();
        // Sizes the background to `length` along the side and `size` across,
        // its texture repeated.
        void layout(float length);
        void draw();
    };

    struct Highlight {
        bool shown = false;
        KEV::G_SPRITE vertical;
        KEV::G_SPRITE horizontal;
        int32_t shiftX = 0;
        int32_t shiftY = 0;
    };

    struct ErrorPanel {
        float posX = 0.0f, posY = 0.0f;
        int32_t errorLimit = 0;
        int32_t marksCount = 0;
        float ping = 0.0f;
        int32_t slotsAcross = 1, slotRows = 1;
        int32_t intervalX = 0, intervalY = 0;
        KEV::G_ANIMATION mark;
        KEV::G_SPRITE lockedSlot;
        std::unique_ptr<KEV::G_ANIMATION> background;
        std::vector<std::unique_ptr<KEV::G_ANIMATION>> marks;
        KCBotQueue pending;
        bool visible = true;

        // Where slot k (from 0) lies in game pixels.
        void slotPosition(int32_t k, float& x, float& y) const;
    };

    struct CoinCounter {
        bool shown = false;
        int32_t value = 0;
        KCFontStyle style;
        int32_t posX = 0, posY = 0;
        // The coin picture beside the number (its "icon" element), so that
        // the count reads as coins; none without the element.
        std::unique_ptr<KEV::G_SPRITE> icon;
    };

    // Built on the gameplay's layout; listens on `hub`.
    gcBoardView(gcBoardLayout* layout, KCEventList* hub);
    ~gcBoardView() override;
    gcBoardView(const gcBoardView&) = delete;
    gcBoardView& operator=(const gcBoardView&) = delete;

    // Resource name of the looks document; the fonts the coin counter's
    // style is looked up in (both before init).
    void setDocument(const std::string& name) { m_document = name; }
    void setFonts(const KCFonts* fonts) { m_fonts = fonts; }

    // Loads the looks document (missing: the fatal load-error box) and reads
    // it. False when an element, attribute or sprite is missing or the
    // error panel's grid has no slot; the level does not start then.
    bool init() override;
    bool init(const pugi::xml_node& root);

    // The error panel's background and marks, then its pending marks. 1.
    int update() override;
    // Background layers, under the cells: block backgrounds, up ear, left
    // ear, highlight.
    void drawBackground() override;
    void drawBlocks();
    void drawHighlight();
    // Foreground, over the cells: frame, error panel, coin counter.
    void draw() override;
    // The error panel and the coin counter without the frame.
    void drawPanels() override;

    // Takes the textures again and lays the parts out on the board.
    void reset() override;
    // Gives the textures back.
    void release() override;
    // Drops every mark, shown or pending.
    void deleteItems() override;
    // The "ambient" vocabulary (the words after "ambient").
    void onCommand(const std::vector<std::string>& words) override;

    // The gameplay's side: the error count and limit, the coins shown.
    void setErrorCount(int32_t count) override { errors.marksCount = count; }
    // The slots past the limit show locked: a new limit asks for a frame.
    void setErrorLimit(int32_t limit) override;
    // A changed count asks for a frame while it is shown.
    void setCoins(int32_t value) override;
    void addCoins(int32_t value) override { setCoins(coins.value + value); }

    // Board events.
    void onStrokeChanged(gcElement* cell, GEElement::Type tool);
    void onHighlightOff();
    // Every change of the lit row and column comes here; a frame is asked
    // for when they go, come or move to the cell at (x, y).
    void showHighlight(bool shown, float x, float y);
    void onCellError(gcElement* cell);
    void onOpenUndone(gcElementList* cells);
    // A pending mark's time has come: it shows at the next free slot.
    void onMarkDue();

    gcBoardLayout* layout;
    KCFrame9 border;
    Ear leftEar;
    Ear upEar;
    Highlight highlight;
    ErrorPanel errors;
    CoinCounter coins;

private:
    void layoutBorder();
    void layoutHighlight();
    void drawErrorPanel();
    void drawCoins();

    KCEventList* m_hub;
    const KCFonts* m_fonts = nullptr;
    std::string m_document;
};
