#pragma once
#include <cstdint>
#include <string>

#include "engine/core/KCEventList.h"
#include "game/play/gcElement.h"

// Event ids of the board on the game's event hub. Payloads: cell and tool
// (STROKE_BEGUN .. STROKE_CHANGED) as gcElement* and GEElement::Type; one
// cell (CELL_OPENED_*) as gcElement*; a list of cells (OPEN_*) as
// gcElementList*; PURCHASE_REQUEST the item name as const std::string&; the
// rest carry nothing.
enum gcBoardEvent : int32_t {
    LEVEL_STARTED = 4,
    LEVEL_ENDED = 5,
    FINISH_DELAY_OVER = 6,
    PAUSED = 7,          // queued
    RESUMED = 8,         // queued
    POINTER_ENTERED = 9,
    POINTER_LEFT = 10,
    PURCHASE_REQUEST = 11,
    STROKE_BEGUN = 12,
    STROKE_FIRST_CELL = 13,
    STROKE_CHANGING = 14,
    STROKE_CHANGED = 15,
    SELECTION_RESETTING = 16,
    SELECTION_RESET = 17,
    CELL_OPENED_RIGHT = 18,
    CELL_OPENED_WRONG = 19,
    OPEN_ALL_RIGHT = 20,
    OPEN_WITH_ERRORS = 21,
    OPEN_UNDONE = 22,
    HINT_USED = 23,
    HINT_LANDED = 24,    // queued
};

// ---- payload closures and posts -------------------------------------------

using gcClosure = KEV::gCallback<>;
using gcCellClosure = KEV::gCallback<gcElement*>;
using gcCellToolClosure = KEV::gCallback<gcElement*, GEElement::Type>;
using gcListClosure = KEV::gCallback<gcElementList*>;
using gcTextClosure = KEV::gCallback<const std::string&>;

inline void gcPost(KCEventList* hub, int32_t id)
{
    if (hub)
        hub->dispatch(id);
}

inline void gcPostCell(KCEventList* hub, int32_t id, gcElement* cell)
{
    if (hub)
        hub->post<gcElement*>(id, cell);
}

inline void gcPostCellTool(KCEventList* hub, int32_t id, gcElement* cell, GEElement::Type tool)
{
    if (hub)
        hub->post<gcElement*, GEElement::Type>(id, cell, tool);
}

inline void gcPostList(KCEventList* hub, int32_t id, gcElementList* cells)
{
    if (hub)
        hub->post<gcElementList*>(id, cells);
}

inline void gcPostText(KCEventList* hub, int32_t id, const std::string& text)
{
    if (hub)
        hub->post<const std::string&>(id, text);
}
