#pragma once
#include <functional>
#include <string>
#include <vector>

// The one way the engine tells the user something in a box. Caption and text
// are UTF-8. The text always goes to standard error as one line (on a display
// nobody watches, such as a virtual frame buffer, it is still seen); where a
// display exists a real dialog follows (owned by the main window when there
// is one) and waits for OK. Headless (no display, the offscreen or dummy video
// driver, or KEV_HEADLESS set) there is only the line, and nothing blocks.
//
// Dialogs belong to the main thread: a box asked for on another thread
// writes its line at once and is shown by the main thread at its next
// message pump (showPendingMessageBoxes).
void showMessageBox(const std::string& caption, const std::string& text);

// The same for an error the program cannot go on after: on the main thread
// the box is shown and the process ends with `exitCode` at once (no
// destructors run: other threads may still be using what they would free).
// On another thread the box is handed to the main thread, which shows it
// and ends the process at its next message pump or while it waits for a
// thread; the calling thread waits for that and never returns.
[[noreturn]] void showFatalMessageBox(const std::string& caption, const std::string& text, int exitCode);

// Main thread: shows the boxes other threads asked for, in order; after a
// fatal one the process ends. Elsewhere it does nothing.
void showPendingMessageBoxes();

// Whether the calling thread is the program's main thread.
bool isMainThread();

// Installs a sink that receives every box instead (tests capture boxes with
// it), also on the main thread for boxes asked for elsewhere, and without the
// line on standard error. An empty function restores the default behaviour.
using KCMessageBoxSink = std::function<void(const std::string& caption, const std::string& text)>;
void setMessageBoxSink(KCMessageBoxSink sink);

// The real dialog lives with the window system: the start-up installs it.
// It shows the box (fatal: the process ends right after it) and answers
// what it made of it: shown; not shown (no display), and the box is only
// the line on standard error; or not now (a box of the main thread in the
// middle of drawing a frame), and the box waits for the next message pump,
// like one from another thread. Without one installed every box is that line.
enum class KCDialogAnswer { Shown, NotShown, NotNow };
using KCMessageBoxDialog = KCDialogAnswer (*)(const std::string& caption, const std::string& text, bool fatal);
void setMessageBoxDialog(KCMessageBoxDialog dialog);
KCMessageBoxDialog messageBoxDialog();

// The text cut into lines no wider than `width` as `measure` counts: at
// the line breaks it has, between words, and inside a word wider than a
// line alone (between its characters). UTF-8.
std::vector<std::string> wrapText(const std::string& text, size_t width,
                                  const std::function<size_t(const std::string&)>& measure);
