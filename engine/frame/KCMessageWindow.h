#pragma once
#include <string>
#include <vector>

#include "engine/base/KCMessageBox.h"

class KCFont;

// The engine's own message box, drawn by the renderer in the game's window:
// a panel in the middle of the picture with the caption, the text cut into
// lines that fit, and an OK button; it waits for OK (a click on it, Enter,
// Space or Escape). Its font is compiled into the program, so it shows any
// text the game has (Cyrillic too) without the window system's fonts or a
// dialog helper, and without anything of the install folder.
//
// The dialog the start-up installs: the box in the game's window wherever
// that window can draw it, else the window system's own (showMessageDialog);
// in the middle of a frame a box that is not fatal waits for the next
// message pump.
KCDialogAnswer showEngineMessageBox(const std::string& caption, const std::string& text, bool fatal);

// Where the parts of a box lie, in game pixels.
struct KCMessageLayout {
    struct Rect {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool contains(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    Rect panel;
    Rect button;
    float captionY = 0;
    float textX = 0, textY = 0;
    // The text's lines, each at most the panel's text width.
    std::vector<std::wstring> lines;
    float textWidth = 0;
};

// The box's font (the compiled-in one), its picture made by the renderer.
// False without a renderer.
bool loadMessageFont(KCFont& font);
// Lays a box out for the font.
KCMessageLayout layoutMessageBox(const KCFont& font, const std::string& text);
