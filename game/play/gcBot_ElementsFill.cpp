/*
 * A scripted stroke drives gcProcess the way a drag would. start begins a selection on the first
 * cell, and each tick, once interval has passed, extends it one cell by stepX/stepY. finish
 * extends to the end cell, opens the run when m_opens is set, and fires endCallback.
 */
#include "game/play/gcBot_ElementsFill.h"

#include <algorithm>
#include <cstdlib>

#include "game/play/gcProcess.h"

gcBot_ElementsStroke::gcBot_ElementsStroke(int32_t beginColumn, int32_t beginRow,
                                           int32_t endColumn_, int32_t endRow_,
                                           gcProcess* process_, float time, float delay_,
                                           GEElement::Type tool_, bool opens)
    : KCBot(delay_), process(process_), currentColumn(beginColumn), currentRow(beginRow),
      endColumn(endColumn_), endRow(endRow_), tool(tool_), m_opens(opens)
{
    gcProcess::stepDirection(beginColumn, beginRow, endColumn_, endRow_, stepX, stepY);
    // The end on the run's line: the walk must meet it to finish.
    if (stepY == 0)
        endRow = beginRow;
    else
        endColumn = beginColumn;
    const int32_t steps = std::max(std::abs(endColumn - beginColumn), std::abs(endRow - beginRow));
    // Example: begin (2, 5), end (6, 7), time 2 s, with stepX 1 and stepY 0: endRow becomes 5,
    // steps is 4 and interval 0.5 s.
    interval = steps > 0 ? time / float(steps) : time;
}

void gcBot_ElementsStroke::start()
{
    if (m_finished || !process)
        return;
    process->beginSelection(tool, currentColumn, currentRow, true);
}

int32_t gcBot_ElementsStroke::tick(float dt)
{
    if (m_finished)
        return KEV::RESULT_FINISHED;
    timer += dt;
    if (timer < interval)
        return 0;
    // Overshoot past interval is dropped, so a slow frame does not win back its lost time.
    timer = 0.0f;
    currentColumn += stepX;
    currentRow += stepY;
    // The walk stops one step past the end cell, so the end cell was extended on the previous
    // tick.
    if (currentColumn == endColumn + stepX && currentRow == endRow + stepY) {
        finish();
        return KEV::RESULT_FINISHED;
    }
    if (process)
        process->extendSelection(tool, currentColumn, currentRow, true);
    return 0;
}

void gcBot_ElementsStroke::finish()
{
    m_finished = true;
    if (process) {
        // Extending to the end here completes the run even when finish is called before the walk
        // got there.
        process->extendSelection(tool, endColumn, endRow, true);
        if (m_opens)
            process->openSelection(tool, true);
    }
    endCallback.fire();
}
