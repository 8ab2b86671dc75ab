#pragma once
// The scene fade between the title, menu, finish and level-list screens:
// "Fade_Transition" covers the screen, the follow-up swaps what is under it.

namespace gcScreens {

// Opens "Fade_Transition" with the follow-up as its shown callback, to run
// once the fade covers the screen. When the fade is missing, or was up
// already and will not report its open again, the follow-up runs at once.
void fadeTo(void* context, void (*followUp)(void* context));
// The last step of every follow-up: hides "Fade_Transition" and clears its
// shown callback.
void endFade();

} // namespace gcScreens
