#pragma once
#include <functional>
#include <string>

// The one way the engine tells the user something in a box. Caption and text
// are UTF-8. Where a display exists this is a real dialog (owned by the main
// window when there is one) and waits for OK; headless (no display, the
// offscreen or dummy video driver, or KEV_HEADLESS set) it becomes one line on
// standard error and never blocks.
void showMessageBox(const std::string& caption, const std::string& text);

// Installs a sink that receives every box instead (tests capture boxes with
// it); an empty function restores the default behaviour.
using KCMessageBoxSink = std::function<void(const std::string& caption, const std::string& text)>;
void setMessageBoxSink(KCMessageBoxSink sink);

// The real dialog lives with the window system: the start-up installs it.
// It shows the box and returns true, or returns false when it cannot (no
// display), and the box becomes the line on standard error. Without one
// installed every box is that line.
using KCMessageBoxDialog = bool (*)(const std::string& caption, const std::string& text);
void setMessageBoxDialog(KCMessageBoxDialog dialog);
KCMessageBoxDialog messageBoxDialog();
