#pragma once
#include <string>

#include "engine/base/KCMessageBox.h"

// Whether a dialog can be seen at all: a real display, not the offscreen or
// dummy video driver, and KEV_HEADLESS not set.
bool dialogDisplayAvailable();

// The window system's own message box (see showMessageBox), its text cut
// into lines that fit a screen: owned by the main window when it is called
// on the window's thread. NotShown where no display exists or the window
// system cannot show one (it draws with the X server's fonts, or a helper
// program, and either may be missing).
KCDialogAnswer showMessageDialog(const std::string& caption, const std::string& text, bool fatal);
