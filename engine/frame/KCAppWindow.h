#pragma once
#include <string>

// The main window as the layers above the platform see it: its caption, the
// system pointer over it and its handle. Each does nothing, or answers null,
// while there is no window (before engine init, after the tear-down, and in
// tests that run without one).

// The caption, as the user reads it.
void setWindowCaption(const std::wstring& text);

// Whether the system's pointer shows over the window (the game may draw a
// pointer of its own instead).
void setSystemCursorVisible(bool visible);

// The window itself, opaque: what a service that shows its own pages over
// the game (the store) is handed.
void* mainWindowHandle();
