#pragma once
#include <string>
#include <vector>

namespace assetgen {

class Canvas;

// Folders (below the resources folder) that the pictures go to.
struct PictureFolders {
    std::string board;  // board cells, markers, effects, clue strips, frame
    std::string gui;    // buttons, check boxes, panels, icons, cards, cursor
    std::string back;   // full-screen backgrounds, logo, loader, borders
};

// Draws every shared picture of the game. `ttf` is the bold face used for
// the few letters drawn into pictures (logo, counters). Returns the number
// of files written.
int makePictures(const PictureFolders& folders, const std::string& ttf);

// The same background as the menus in another hue, for a pack's levels.
void makePackBackground(const std::string& path, float hueShift);

// A thumbnail of a puzzle picture for a pack card.
void makeThumbnail(const std::string& path, int cols, int rows, const std::vector<bool>& picture,
                   int size);

} // namespace assetgen
