#pragma once
#include <string>

// The message box as a real dialog (see showMessageBox): owned by the main
// window when it is called on the window's thread. False, showing nothing,
// where no display exists (no display, the offscreen or dummy video driver,
// or KEV_HEADLESS set) or the dialog fails.
bool showMessageDialog(const std::string& caption, const std::string& text);
