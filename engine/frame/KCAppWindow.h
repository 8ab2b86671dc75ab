#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The main window as the layers above the platform see it: its caption, the
// system pointer over it and its handle. Each does nothing, or answers null,
// while there is no window (before engine init, after the tear-down, and in
// tests that run without one).

// The caption, as the user reads it.
void setWindowCaption(const std::wstring& text);

// Whether the system's pointer shows over the window (the game may draw a
// pointer of its own instead).
void setSystemCursorVisible(bool visible);

// The picture of the game's own pointer (ARGB, rows from the top, the hot
// spot in its pixels), for the display to draw as the system pointer while
// the system pointer is hidden for the game's own. An empty picture
// withdraws it.
void offerCursorPicture(const std::vector<uint32_t>& argb, int width, int height, int hotX, int hotY);
// Whether the display draws the game's pointer now: the game then draws none.
bool systemShowsCursorPicture();

// The window itself, opaque: what a service that shows its own pages over
// the game (the store) is handed.
void* mainWindowHandle();
