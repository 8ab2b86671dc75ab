// What the board submits to the renderer: opened cells, stroke markers and
// counters, clue numbers in their colours, and the crosses over crossed
// clues, read back from a recording renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "PlayFixtures.h"
#include "engine/core/KCFont.h"
#include "support/KCRecordingBackend.h"
#include "support/ResourceSandbox.h"

using playtest::Board;
using playtest::LevelSpec;

namespace {

using Screen = playtest::RecordingScreen;

using playtest::DigitFont;
using playtest::Quad;
using playtest::recordedQuads;

// A printed text: its digits, centre and colour.
struct Text {
    std::string digits;
    float x = 0, y = 0;
    uint32_t color = 0;
    float left = 0, right = 0;  // extent of the glyphs so far
};

std::string textLine(const Text& t)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s@%g,%g/%08X", t.digits.c_str(), double(t.x),
                  double(t.y), unsigned(t.color));
    return buffer;
}

// The board's quads sorted into kinds by texture and size, and the digit
// glyphs joined into the texts they spell.
struct Frame {
    std::vector<Quad> squares, crosses, selections, yes, no, rowCrosses, columnCrosses, other;
    std::vector<Text> numbers, counters;
    // The kinds in submission order, repeats folded: "square cross ...".
    std::string order;

    void note(const char* kind)
    {
        const std::string k = kind;
        if (order.size() < k.size() || order.compare(order.size() - k.size(), k.size(), k) != 0)
            order += (order.empty() ? "" : " ") + k;
    }
};

// Glyphs that follow each other on one line without a gap spell one text.
void addGlyph(std::vector<Text>& texts, const Quad& q, bool& joinable)
{
    const char digit = char('0' + int(std::lround(q.u0 * 10.0f)));
    if (joinable && !texts.empty()) {
        Text& t = texts.back();
        if (std::fabs(t.right - q.left) < 0.01f && std::fabs(t.y - q.centreY()) < 0.01f) {
            t.digits += digit;
            t.right = q.right;
            t.x = (t.left + t.right) * 0.5f;
            return;
        }
    }
    Text t;
    t.digits = std::string(1, digit);
    t.x = q.centreX();
    t.y = q.centreY();
    t.color = q.color;
    t.left = q.left;
    t.right = q.right;
    texts.push_back(t);
    joinable = true;
}

Frame capture(Screen& screen, Board& board, const DigitFont& clueFont, const DigitFont& counter)
{
    screen.backend().forgetDraws();
    board.process.draw();
    screen.renderer().flush();
    Frame f;
    bool joinNumber = false;
    bool joinCounter = false;
    for (const Quad& q : recordedQuads(screen.backend())) {
        if (q.texture == clueFont.texture->id) {
            addGlyph(f.numbers, q, joinNumber);
            joinCounter = false;
            f.note("numbers");
            continue;
        }
        if (q.texture == counter.texture->id) {
            addGlyph(f.counters, q, joinCounter);
            joinNumber = false;
            f.note("counter");
            continue;
        }
        joinNumber = joinCounter = false;
        const int w = int(std::lround(q.width()));
        struct Kind {
            int width;
            std::vector<Quad>* list;
            const char* name;
        };
        const Kind kinds[] = {{20, &f.squares, "square"},     {16, &f.crosses, "cross"},
                              {24, &f.selections, "selection"}, {30, &f.yes, "yes"},
                              {26, &f.no, "no"},             {12, &f.rowCrosses, "rowcross"},
                              {14, &f.columnCrosses, "columncross"}};
        bool known = false;
        for (const Kind& k : kinds)
            if (w == k.width) {
                k.list->push_back(q);
                f.note(k.name);
                known = true;
            }
        if (!known) {
            f.other.push_back(q);
            f.note("other");
        }
    }
    return f;
}

std::vector<std::string> centres(const std::vector<Quad>& quads)
{
    std::vector<std::string> out;
    for (const Quad& q : quads)
        out.push_back(std::to_string(int(std::lround(q.centreX()))) + "," +
                      std::to_string(int(std::lround(q.centreY()))));
    return out;
}

std::vector<std::string> lines(const std::vector<Text>& texts)
{
    std::vector<std::string> out;
    for (const Text& t : texts)
        out.push_back(textLine(t));
    return out;
}

// What the clue table says should be printed: every clue's length at its
// text position, rows first, in the colour of its state.
std::vector<std::string> expectedNumbers(const gcProcess& p)
{
    std::vector<std::string> out;
    const gcClueStyle* styles[] = {&p.rowStyle, &p.columnStyle};
    const gcClueLines* sides[] = {&p.clueTable.rowClues, &p.clueTable.columnClues};
    for (int s = 0; s < 2; ++s)
        for (const gcClueLine& line : *sides[s])
            for (const gcClue& c : line)
            {
                Text t;
                t.digits = std::to_string(c.length);
                t.x = float(c.textX);
                t.y = float(c.textY);
                t.color = c.crossed ? styles[s]->crossedColor : styles[s]->plainColor;
                out.push_back(textLine(t));
            }
    return out;
}

// #.#
// ###
// ..#    cells of 30 pixels from (0, 0); centres at 15, 45, 75.
class BoardDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        // The clue crosses get sizes of their own so that they can be told
        // apart: 12 on the row side, 14 on the column side.
        board.sandbox->write(
            "numbers.xml",
            "<numbers>"
            "<numbersLeft font=\"clues\" font_color=\"FF102030\" font_cross=\"80FFFFFF\" "
            "interval=\"20\" shift_first=\"10 15\"><SIZE>12 12</SIZE>"
            "<ANIMATION frames=\"4\" loop=\"false\"/></numbersLeft>"
            "<numbersUp font=\"clues\" font_color=\"FF405060\" font_cross=\"80EEEEEE\" "
            "interval=\"18\" shift_first=\"15 12\"><SIZE>14 14</SIZE>"
            "<ANIMATION frames=\"4\" loop=\"false\"/></numbersUp></numbers>");
        LevelSpec spec;
        spec.cols = spec.rows = 3;
        spec.block = "3 3";
        spec.shiftBlock = "0 0";
        spec.position = "45 45";
        spec.picture = "#.#" "###" "..#";
        ASSERT_TRUE(board.start(spec));

        gcBoardLayout& layout = board.layout;
        // Square: the last of four frames when shown (u 0.75..1); cross:
        // the first of two (u 0..0.5); the selection effect 24 wide.
        KEV::G_ANIMATION square;
        square.setGrid(4, 1);
        square.frameCount = 4;
        square.reverese = false;
        square.setSize(20, 20);
        KEV::G_ANIMATION cross;
        cross.setGrid(2, 1);
        cross.frameCount = 2;
        cross.setSize(16, 16);
        KEV::G_ANIMATION glow;
        glow.setSize(24, 24);
        layout.animations["square"] = square;
        layout.animations["cross"] = cross;
        layout.animations["glow"] = glow;
        layout.selectionYes.setSize(30, 30);
        layout.selectionNo.setSize(26, 26);
        layout.fontSelected.font = counter.font.get();
        layout.fontSelected.color = 0xFF00FF00u;

        fonts.fonts["clues"] = std::move(clueFont.font);
        clues = fonts.find("clues");
        board.process.setFonts(&fonts);
        board.process.attachSprites();
    }

    Frame draw()
    {
        Frame f = capture(screen, board, clueFont, counter);
        EXPECT_TRUE(f.other.empty()) << "quads of an unexpected size";
        return f;
    }

    Screen screen;
    Board board;
    DigitFont clueFont{screen.renderer()};
    DigitFont counter{screen.renderer()};
    KCFonts fonts;
    KCFont* clues = nullptr;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(BoardDrawing, ANewBoardShowsOnlyItsClueNumbers)
{
    Frame f = draw();
    EXPECT_EQ(f.order, "numbers");
    // Rows left of the board, last clue nearest; columns above it.
    EXPECT_EQ(lines(f.numbers), (Strings{"1@-30,15/FF102030", "1@-10,15/FF102030",
                                         "3@-10,45/FF102030", "1@-10,75/FF102030",
                                         "2@15,-12/FF405060", "1@45,-12/FF405060",
                                         "3@75,-12/FF405060"}));
    EXPECT_EQ(lines(f.numbers), expectedNumbers(board.process));
}

TEST_F(BoardDrawing, AStrokeShowsItsMarkersAndCounter)
{
    gcProcess& p = board.process;
    // One cell: its marker, no counter.
    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 0, 1, false));
    Frame one = draw();
    EXPECT_EQ(centres(one.yes), (Strings{"15,45"}));
    EXPECT_TRUE(one.counters.empty());

    // Three cells with the fill tool: the "yes" marker and the places 1 to
    // 3 at the cells' centres, in the counter's colour.
    ASSERT_TRUE(p.extendSelection(GEElement::FILL, 2, 1, false));
    Frame f = draw();
    EXPECT_EQ(f.order, "yes counter numbers");
    EXPECT_EQ(centres(f.yes), (Strings{"15,45", "45,45", "75,45"}));
    EXPECT_TRUE(f.no.empty());
    EXPECT_EQ(lines(f.counters),
              (Strings{"1@15,45/FF00FF00", "2@45,45/FF00FF00", "3@75,45/FF00FF00"}));

    // Dragged with the cross tool down the column: the "no" marker.
    ASSERT_TRUE(p.extendSelection(GEElement::CROSS, 0, 2, false));
    Frame down = draw();
    EXPECT_TRUE(down.yes.empty());
    EXPECT_EQ(centres(down.no), (Strings{"15,45", "15,75"}));
    EXPECT_EQ(lines(down.counters), (Strings{"1@15,45/FF00FF00", "2@15,75/FF00FF00"}));

    // A tool of another type shows no marker but still counts.
    ASSERT_TRUE(p.extendSelection(GEElement::Type(7), 2, 1, false));
    Frame odd = draw();
    EXPECT_TRUE(odd.yes.empty());
    EXPECT_TRUE(odd.no.empty());
    EXPECT_EQ(odd.counters.size(), 3u);

    // Once released the stroke is gone from the picture.
    ASSERT_TRUE(p.resetSelection(false));
    Frame after = draw();
    EXPECT_EQ(after.order, "numbers");
}

TEST_F(BoardDrawing, OpenedCellsAndCrossedCluesThenUndo)
{
    gcProcess& p = board.process;
    // The middle row with the fill tool: all right.
    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 0, 1, false));
    ASSERT_TRUE(p.extendSelection(GEElement::FILL, 2, 1, false));
    ASSERT_TRUE(p.openSelection(GEElement::FILL, false));
    Frame pending = draw();
    EXPECT_TRUE(pending.squares.empty()) << "pending cells draw nothing";
    EXPECT_TRUE(pending.yes.empty());
    board.steps(4);

    // A wrong open: the empty (1, 0) filled shows its cross, not a square.
    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 1, 0, false));
    ASSERT_TRUE(p.openSelection(GEElement::FILL, false));
    board.steps(4);
    // A selection effect on a closed cell, and a stroke in progress.
    board.cell(2, 2)->playSelection(board.layout.animations["glow"]);
    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 2, 0, false));

    Frame f = draw();
    EXPECT_EQ(f.order, "square cross selection yes numbers rowcross columncross");
    EXPECT_EQ(centres(f.squares), (Strings{"15,45", "45,45", "75,45"}));
    for (const Quad& q : f.squares) {
        EXPECT_FLOAT_EQ(q.u0, 0.75f);
        EXPECT_FLOAT_EQ(q.u1, 1.0f);
    }
    ASSERT_EQ(centres(f.crosses), (Strings{"45,15"}));
    EXPECT_FLOAT_EQ(f.crosses[0].u0, 0.0f);
    EXPECT_FLOAT_EQ(f.crosses[0].u1, 0.5f);
    EXPECT_EQ(centres(f.selections), (Strings{"75,75"}));
    EXPECT_EQ(centres(f.yes), (Strings{"75,15"}));

    // Row 1's 3 and column 1's 1 are settled: crossed colour, and a cross
    // over each, centred on its number.
    EXPECT_EQ(lines(f.numbers), expectedNumbers(p));
    EXPECT_EQ(lines(f.numbers), (Strings{"1@-30,15/FF102030", "1@-10,15/FF102030",
                                         "3@-10,45/80FFFFFF", "1@-10,75/FF102030",
                                         "2@15,-12/FF405060", "1@45,-12/80EEEEEE",
                                         "3@75,-12/FF405060"}));
    EXPECT_EQ(centres(f.rowCrosses), (Strings{"-10,45"}));
    EXPECT_EQ(centres(f.columnCrosses), (Strings{"45,-12"}));

    // The numbers are centred (alignment 4) whatever the font had; the
    // font gets its alignment back and keeps the last number's colour.
    clues->alignment = 0;
    Frame again = draw();
    EXPECT_EQ(lines(again.numbers), lines(f.numbers));
    EXPECT_EQ(clues->alignment, 0);
    EXPECT_EQ(clues->color, 0xFF405060u);

    // Undo both strokes: nothing opened is drawn, no clue stays crossed.
    p.resetSelection(true);
    p.onCommand({"undo"});
    p.onCommand({"undo"});
    Frame undone = draw();
    EXPECT_TRUE(undone.squares.empty());
    EXPECT_TRUE(undone.crosses.empty());
    EXPECT_TRUE(undone.rowCrosses.empty());
    EXPECT_TRUE(undone.columnCrosses.empty());
    EXPECT_EQ(lines(undone.numbers), expectedNumbers(p));
    EXPECT_EQ(undone.numbers.size(), 7u);
    for (const Text& t : undone.numbers)
        EXPECT_TRUE(t.color == 0xFF102030u || t.color == 0xFF405060u) << textLine(t);
}

TEST_F(BoardDrawing, ASideWithoutItsFontDrawsNoNumbersButItsCrosses)
{
    gcProcess& p = board.process;
    ASSERT_TRUE(p.beginSelection(GEElement::FILL, 0, 1, false));
    ASSERT_TRUE(p.extendSelection(GEElement::FILL, 2, 1, false));
    ASSERT_TRUE(p.openSelection(GEElement::FILL, false));
    board.steps(4);
    p.columnStyle.font = nullptr;
    Frame f = draw();
    EXPECT_EQ(f.numbers.size(), 4u);  // the row side only
    EXPECT_EQ(centres(f.columnCrosses), (Strings{"45,-12"}));
}
