#pragma once
#include <cstdint>

#include "engine/core/KCBot.h"
#include "game/play/gcElement.h"

class gcProcess;

// A scripted stroke: selects a straight run of cells step by step, as if the
// player dragged over it, on blocked cells too. The run lies on the begin
// cell's row or column (the longer way, the row on a tie); an end cell off
// that line is taken at its projection on it, so the stroke always arrives.
// Each step takes the time divided by the number of steps (the whole time
// for a one-cell run); one step after the end cell the stroke finishes.
class gcBot_ElementsStroke : public KCBot {
public:
    int32_t tick(float dt) override;
    void start() override;
    void finish() override;

    float interval = 0.0f;
    float timer = 0.0f;
    gcProcess* process;
    int32_t currentColumn, currentRow;
    int32_t endColumn, endRow;
    int32_t stepX = 0, stepY = 0;
    GEElement::Type tool;

protected:
    gcBot_ElementsStroke(int32_t beginColumn, int32_t beginRow, int32_t endColumn, int32_t endRow,
                         gcProcess* process, float time, float delay, GEElement::Type tool,
                         bool opens);

private:
    bool m_opens;
    bool m_finished = false;
};

// Selects the run, then opens it with the stroke's tool, cell after cell.
class gcBot_ElementsFill : public gcBot_ElementsStroke {
public:
    gcBot_ElementsFill(int32_t beginColumn, int32_t beginRow, int32_t endColumn_, int32_t endRow_,
                       gcProcess* process_, float time, float delay_,
                       GEElement::Type tool_ = GEElement::FILL)
        : gcBot_ElementsStroke(beginColumn, beginRow, endColumn_, endRow_, process_, time, delay_,
                               tool_, true)
    {
    }
};

// Selects the run and leaves it selected.
class gcBot_ElementsSelection : public gcBot_ElementsStroke {
public:
    gcBot_ElementsSelection(int32_t beginColumn, int32_t beginRow, int32_t endColumn_,
                            int32_t endRow_, gcProcess* process_, float time, float delay_,
                            GEElement::Type tool_ = GEElement::FILL)
        : gcBot_ElementsStroke(beginColumn, beginRow, endColumn_, endRow_, process_, time, delay_,
                               tool_, false)
    {
    }
};
