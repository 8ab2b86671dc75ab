#pragma once
// A board view over a started board: its looks document and pictures made on
// the spot (each part a picture of its own colour and size), a digit font for
// the numbers, and the view built on the board's layout and hub.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "PlayFixtures.h"
#include "engine/core/KCFont.h"
#include "game/play/gcBoardView.h"

namespace kevtest {
class ResourceSandbox;
}

namespace viewtest {

// The pictures of the looks document: name, size, colour.
struct Picture {
    const char* name;
    int w, h;
    uint32_t argb;
};
const std::vector<Picture>& pictures();

// PNG bytes of a picture of one colour.
std::string pngBytes(int w, int h, uint32_t argb);

// The looks document. `without` names an element or attribute path to leave
// out ("border", "highlight@shift", "error_panel/sprite", ...); `grid` is the
// error panel's grid.
std::string ambientXml(const std::string& without = "", const std::string& grid = "5 1");

// Writes the pictures and the looks document "ambient.xml" (mount after).
void writeLooks(const kevtest::ResourceSandbox& sandbox);

// A font of the ten digits drawn 3 x 5 pixels doubled (6 x 10 glyphs, 7
// apart), in black on a clear page; its texture made by the renderer.
std::unique_ptr<KCFont> digitFont();

// The 10 x 10 level of the layout example (blocks 5 x 5, cells 30, shift -2,
// centre 512, 400: the board spans 359..665 by 247..553), its picture a
// heart; a view on it with every picture mounted and the document named.
class ViewBoard {
public:
    ViewBoard();
    ~ViewBoard();

    // Starts the level and the view; false when either refuses.
    bool start(const std::string& ambient = ambientXml());
    // One frame of the view and the board.
    void step(float dt);

    playtest::Board board;
    KCFonts fonts;
    gcBoardView view{&board.layout, &board.hub};
};

} // namespace viewtest
