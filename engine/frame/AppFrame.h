#pragma once
#include <cstdint>
#include <string>

class KCPropertyMap;

// The engine's spine: program entry, engine start-up and tear-down, and the
// main loop with its separately capped update and draw steps.

// The words of the command line as a property map ("-key value" pairs; a key
// with no value is true). Made by kevMain, freed by the tear-down.
extern KCPropertyMap* g_commandLine;

// Resets the run state: the settings take their defaults, the loop timer
// starts now, the engine singletons are forgotten.
void timerInit();

// Registers the application: its entry in hookEntry and the default quit hook.
void registerApplication(int32_t (*entry)(int32_t));

// The quit hook until the game installs its own: ends the process (-100500).
int32_t defaultQuitHook(int32_t);

// Fills the command-line map from the words (program path included).
void parseCommandLine(int argc, const char* const* argv, KCPropertyMap& map);

// The program entry: builds the command-line map and runs the registered
// entry. -108 when none is registered, 0 when its record has no function,
// else the entry's result.
int32_t kevMain(int argc, char** argv);

// Creates the input state, window, renderer, game timer, sound device and
// resource manager, then returns hookInit's result (-108 when empty). A
// window or renderer that cannot start is said on standard error and gives -1
// before hookInit runs.
int32_t engineInit(const std::string& title);

// Runs until the running flag drops, then calls hookExit.
void runMainLoop();

// What the application saves when the display goes away where the loop
// cannot end in order (in the middle of a frame): the process ends right
// after it. Called only while the main loop runs; none by default.
void setAbruptEndSave(void (*save)());
// Whether the window or its display was lost (the game then ended without
// the player asking).
bool displayLost();

// One half of a loop iteration each.
void engineUpdateStep();
void engineDrawStep();

// One whole iteration: -109 when the running flag is clear before or after
// the update step, else 1.
int32_t engineStep();

// Switches between windowed and fullscreen (the game area stays 1024x768).
// A full screen the display refuses leaves the window windowed: the
// settings' fullscreen flag then says 0.
void setDisplayMode(bool fullscreen);

// Ends the sound thread and deletes the engine singletons. Returns 1.
int32_t engineShutdown();
