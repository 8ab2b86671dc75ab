#pragma once
#include "engine/platform/KCWindowMessage.h"

union SDL_Event;

// The window system's events in the engine's terms: keys as Windows
// virtual-key codes, mouse buttons as 1, 2 and 4, and the window's changes
// as the few messages the window side handles.
namespace KCEventTranslation {

// One event to at most one message; false for events the window ignores.
// Pointer places stay in the window's own pixels.
bool translate(const SDL_Event& event, KCWindowMessage& message);

} // namespace KCEventTranslation
