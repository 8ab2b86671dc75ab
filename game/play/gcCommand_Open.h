#pragma once
#include <cstdint>

#include "engine/core/KCCommandManager.h"
#include "game/play/gcElement.h"

class KCEventList;

// Opens the cells of a released stroke (or a hint's single cell) one after
// another with one tool, reports every cell as right or wrong and the whole
// command when its last cell has opened; undo closes them again.
class gcCommand_Open : public KICommandBase {
public:
    // The cells are not owned and must outlive the command (the board's
    // history is cleared before its cells go). Events go to `hub`.
    gcCommand_Open(const gcElementList& cells, GEElement::Type tool, float delay, KCEventList* hub);

    // Asks every cell to open, the first accepted at once and each further
    // one `delay` after the one before; refused cells are dropped. True when
    // a cell remains.
    bool execute() override;
    void undo() override;
    // The manager undoes only finished commands.
    bool canUndo() override { return isFinished(); }
    bool isFinished() const { return openedCount == int32_t(cells.size()); }

    void onCellOpened(gcElement* cell, bool correct);

    gcElementList cells;
    GEElement::Type tool;
    float delay;
    bool allRight = true;
    int32_t openedCount = 0;

private:
    KCEventList* m_hub;
};
