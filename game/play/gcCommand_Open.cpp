#include "game/play/gcCommand_Open.h"

#include <algorithm>

#include "game/play/gcBoardEvent.h"

namespace {

void cellOpened(void* command, gcElement* cell, bool correct)
{
    static_cast<gcCommand_Open*>(command)->onCellOpened(cell, correct);
}

} // namespace

gcCommand_Open::gcCommand_Open(const gcElementList& cells_, GEElement::Type tool_, float delay_,
                               KCEventList* hub)
    : cells(cells_), tool(tool_), delay(delay_), m_hub(hub)
{
    name = "open";
}

bool gcCommand_Open::execute()
{
    float t = 0.0f;
    gcElementList accepted;
    for (gcElement* cell : cells) {
        if (cell && cell->open(tool, this, &cellOpened, t)) {
            t += delay;
            accepted.push_back(cell);
        }
    }
    cells.swap(accepted);
    return !cells.empty();
}

void gcCommand_Open::onCellOpened(gcElement* cell, bool correct)
{
    if (correct) {
        gcPostCell(m_hub, CELL_OPENED_RIGHT, cell);
    } else {
        allRight = false;
        gcPostCell(m_hub, CELL_OPENED_WRONG, cell);
    }
    openedCount += 1;
    if (!isFinished())
        return;
    // A listener may undo this very command while the report is delivered,
    // which deletes it: the listeners get a list of their own, and nothing
    // of the command is touched once the delivery has begun.
    gcElementList payload = cells;
    KCEventList* hub = m_hub;
    gcPostList(hub, allRight ? OPEN_ALL_RIGHT : OPEN_WITH_ERRORS, &payload);
}

void gcCommand_Open::undo()
{
    for (gcElement* cell : cells)
        if (cell->opened)
            cell->opened = false;
    gcElementList payload = cells;
    gcPostList(m_hub, OPEN_UNDONE, &payload);
}
