#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/G_ANIMATION.h"
#include "engine/core/G_SPRITE.h"
#include "engine/core/KCBotQueue.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"

class gcBoardLayout;
class gcElement;

// The solution of a cell and the tool of a stroke share one type: a filled
// cell is opened right by the fill tool, an empty cell by the cross tool.
// Level files may hold other values; such cells are kept as they are.
struct GEElement {
    enum Type : int32_t {
        FILL = 100,
        CROSS = 101,
    };
};

using gcElementList = std::vector<gcElement*>;

// The cells of a board that have something to do. A cell joins `awake`
// when an open is scheduled or an animation of it starts, and leaves it when
// all is done, so that a frame costs nothing for the cells nobody touched;
// `touched` keeps, in board order, every cell that ever had something to
// show (the only ones the board draws).
struct gcElementWatch {
    gcElementList awake;
    gcElementList touched;
    int32_t columns = 0;
    void wake(gcElement* cell);
    // Ticks the awake cells and lets the idle ones go.
    void update();
    void clear();
};

// Called when a cell has revealed itself: (target, cell, correct).
using gcOpenCallback = void (*)(void* target, gcElement* cell, bool correct);

// One cell of the board. Closed, then pending while its open timer runs in
// its bot queue, then opened; an undo turns it back to closed.
class gcElement {
public:
    gcElement(GEElement::Type type, int32_t row, int32_t column);
    ~gcElement();
    gcElement(const gcElement&) = delete;
    gcElement& operator=(const gcElement&) = delete;

    // Schedules the reveal `delay` seconds from the next update of the
    // cell's queue. Refused when the cell is opened or an open is pending.
    bool open(GEElement::Type tool, void* target, gcOpenCallback callback, float delay);
    // The open timer fired: reveal and report.
    void onOpened();
    bool isPending() const { return !queue.empty(); }

    // Takes the "square" and "cross" templates and the two stroke markers
    // from the layout, all hung under the cell's transform.
    void attachSprites(const gcBoardLayout& layout);
    void playSelection(const KEV::G_ANIMATION& tmpl);
    // Puts the square and cross animations on the shared empty texture.
    void releaseSprites();

    // Ticks the open timer and the three animations; whether any of them
    // is still running.
    bool update();
    bool busy() const { return !queue.empty() || square.playing || cross.playing || selection.playing; }

    // 101 for exactly "cross", else 100.
    static GEElement::Type parseTool(const std::string& token);

    int32_t column;
    int32_t row;
    GEElement::Type type;
    KEV::KS_TRANSFORM3_AUTO transform;
    void* openTarget = nullptr;
    gcOpenCallback openCallback = nullptr;
    KCBotQueue queue;
    bool blocked = false;
    bool bonus = false;
    bool opened = false;
    bool correct = false;
    float left = 0.0f, top = 0.0f;
    int32_t width = 0, height = 0;
    KEV::G_SPRITE selectionYes;
    KEV::G_SPRITE selectionNo;
    KEV::G_ANIMATION square;
    KEV::G_ANIMATION cross;
    KEV::G_ANIMATION selection;
    // Told when the cell gets something to do (none: nobody watches).
    gcElementWatch* watch = nullptr;
    bool awake = false;
    bool touched = false;

    // Centre of the cell in game pixels.
    float centreX() const { return transform.position[0]; }
    float centreY() const { return transform.position[1]; }
};

// Starts an animation at its end frame: the first when it runs reversed,
// else the last (the same rule the clue crosses use).
void gcShowEndFrame(KEV::G_ANIMATION& animation);
