// The numbers printed on the board keep clear of each other: a board some of
// whose clue numbers would crowd their room in the clue font (the interval
// for a row's numbers, side by side; the cell width for the columns'
// numbers, side by side over neighbouring columns) shows every clue number
// in the narrower font; the stroke counter takes its narrower font on cells
// too small for the board's longest stroke's last place. And the slash over
// a crossed clue takes its picture with the board's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PlayFixtures.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCResourceManager.h"
#include "support/FrameCapture.h"
#include "support/ResourceSandbox.h"

using playtest::Board;
using playtest::DigitFont;
using playtest::LevelSpec;
using playtest::RecordingScreen;

namespace {

// Rows' numbers 18 pixels apart, columns' 20; the slash a picture of its own.
std::string numbersXml(bool narrowFont)
{
    const std::string narrow = narrowFont ? " font_narrow=\"clues_thin\"" : "";
    return "<numbers>"
           "<numbersLeft font=\"clues\"" + narrow +
           " font_color=\"FF102030\" font_cross=\"80FFFFFF\" interval=\"18\" shift_first=\"10 15\">"
           "<FILE>slash.png</FILE></numbersLeft>"
           "<numbersUp font=\"clues\"" + narrow +
           " font_color=\"FF405060\" font_cross=\"80EEEEEE\" interval=\"20\" shift_first=\"15 12\">"
           "<FILE>slash.png</FILE></numbersUp></numbers>";
}

struct FitCase {
    const char* what;
    int cols, rows;
    const char* elSize;
    bool narrowFontNamed;    // the styles name a narrower font
    bool narrowCounterGiven; // the layout has a narrower counter font
    bool cluesNarrow;        // expected: the clue numbers in the narrower font
    bool counterNarrow;      // expected: the counter in its narrower font
};

// Clue digits advance 8 pixels (5 in the narrower font), the counter's 12
// (6): a number keeps 2 pixels clear on either side.
const FitCase kCases[] = {
    {"single digits fit everywhere", 3, 3, "30 30", true, true, false, false},
    {"a row's 10 crowds its 18 pixels", 10, 1, "30 30", true, true, true, false},
    {"a column's 10 crowds a column of 19", 1, 10, "19 19", true, true, true, true},
    {"a column's 10 fits a column of 20", 1, 10, "20 20", true, true, false, true},
    {"without a narrower font the first one stays", 10, 1, "19 19", false, false, false, false},
};

TEST(BoardNumbersFit, CrowdedNumbersTakeTheNarrowerFont)
{
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.what);
        RecordingScreen screen;
        DigitFont clues(screen.renderer(), 8), cluesThin(screen.renderer(), 5);
        DigitFont counter(screen.renderer(), 12), counterThin(screen.renderer(), 6);
        KCFonts fonts;
        fonts.fonts["clues"] = std::move(clues.font);
        fonts.fonts["clues_thin"] = std::move(cluesThin.font);

        Board board;
        board.sandbox->write("numbers.xml", numbersXml(c.narrowFontNamed));
        LevelSpec spec;
        spec.cols = c.cols;
        spec.rows = c.rows;
        spec.picture = std::string(size_t(c.cols * c.rows), '#');
        spec.elSize = c.elSize;
        ASSERT_TRUE(board.start(spec));
        board.layout.fontSelected.font = counter.font.get();
        board.layout.fontSelectedNarrow = c.narrowCounterGiven ? counterThin.font.get() : nullptr;
        board.process.setFonts(&fonts);
        board.process.attachSprites();

        KCFont* expected = fonts.find(c.cluesNarrow ? "clues_thin" : "clues");
        EXPECT_EQ(board.process.rowStyle.font, expected);
        EXPECT_EQ(board.process.columnStyle.font, expected);

        // What is drawn: the clue numbers in one font, a stroke's places in
        // the counter's.
        gcProcess& p = board.process;
        ASSERT_TRUE(p.beginSelection(GEElement::FILL, 0, 0, false));
        ASSERT_TRUE(p.extendSelection(GEElement::FILL, c.cols > 1 ? 1 : 0, c.cols > 1 ? 0 : 1, false));
        screen.backend().forgetDraws();
        p.draw();
        screen.renderer().flush();
        std::set<uint32_t> textures;
        for (const playtest::Quad& q : playtest::recordedQuads(screen.backend()))
            textures.insert(q.texture);

        // (A texture has its number once it has been drawn.)
        const uint32_t cluesTexture = clues.texture->id, thinTexture = cluesThin.texture->id;
        EXPECT_EQ(textures.count(c.cluesNarrow ? thinTexture : cluesTexture), 1u);
        EXPECT_EQ(textures.count(c.cluesNarrow ? cluesTexture : thinTexture), 0u);
        const uint32_t counterShown = c.counterNarrow ? counterThin.texture->id : counter.texture->id;
        const uint32_t counterNot = c.counterNarrow ? counter.texture->id : counterThin.texture->id;
        EXPECT_EQ(textures.count(counterShown), 1u);
        EXPECT_EQ(textures.count(counterNot), 0u);

        // The other font chosen once the numbers have been drawn: the
        // next frame draws them in it.
        if (c.narrowFontNamed) {
            p.rowStyle.useNarrowFont(!c.cluesNarrow);
            p.columnStyle.useNarrowFont(!c.cluesNarrow);
            screen.backend().forgetDraws();
            p.draw();
            screen.renderer().flush();
            textures.clear();
            for (const playtest::Quad& q : playtest::recordedQuads(screen.backend()))
                textures.insert(q.texture);
            const uint32_t regular = clues.texture->id, thin = cluesThin.texture->id;
            EXPECT_EQ(textures.count(c.cluesNarrow ? regular : thin), 1u);
            EXPECT_EQ(textures.count(c.cluesNarrow ? thin : regular), 0u);
            // Laid in it, as each number drawn by itself in that font lies.
            auto inFont = [&](uint32_t texture) {
                std::vector<std::pair<float, float>> places;
                for (const playtest::Quad& q : playtest::recordedQuads(screen.backend()))
                    if (q.texture == texture)
                        places.emplace_back(q.left, q.right);
                return places;
            };
            const auto drawn = inFont(c.cluesNarrow ? regular : thin);
            screen.backend().forgetDraws();
            for (gcClueStyle* style : {&p.rowStyle, &p.columnStyle}) {
                style->font->alignment = 4;
                for (const gcClueLine& line : *style->lines)
                    for (const gcClue& clue : line)
                        style->font->drawText(float(clue.textX), float(clue.textY), clue.text);
            }
            screen.renderer().flush();
            EXPECT_EQ(drawn, inFont(c.cluesNarrow ? regular : thin));
        }
    }
}

// The slash drawn over a crossed clue number: its picture is taken when the
// board's pictures are, for the style and for every clue, and given back
// with them.
TEST(BoardNumbersFit, TheSlashOverACrossedClueHasItsPicture)
{
    RecordingScreen screen;
    Board board;
    board.sandbox->write("numbers.xml", numbersXml(false));
    const std::vector<uint8_t> red(24 * 24 * 4, 0xC0);
    const std::vector<uint8_t> png = kevtest::encodePng(24, 24, red);
    board.sandbox->write("slash.png", std::string(png.begin(), png.end()));
    board.sandbox->manager().mountMain();
    LevelSpec spec;
    spec.cols = spec.rows = 2;
    spec.picture = "#..#";
    ASSERT_TRUE(board.start(spec));
    gcProcess& p = board.process;
    EXPECT_FALSE(p.rowStyle.crossTemplate.holdsTexture());

    p.attachSprites();
    for (gcClueStyle* style : {&p.rowStyle, &p.columnStyle}) {
        EXPECT_TRUE(style->crossTemplate.holdsTexture());
        for (const gcClueLine& line : *style->lines)
            for (const gcClue& clue : line) {
                EXPECT_TRUE(clue.crossAnimation.holdsTexture());
                EXPECT_FLOAT_EQ(clue.crossAnimation.width, 24.0f);
            }
    }

    p.releaseSprites();
    for (gcClueStyle* style : {&p.rowStyle, &p.columnStyle}) {
        EXPECT_FALSE(style->crossTemplate.holdsTexture());
        for (const gcClueLine& line : *style->lines)
            for (const gcClue& clue : line)
                EXPECT_FALSE(clue.crossAnimation.holdsTexture());
    }
}

} // namespace
