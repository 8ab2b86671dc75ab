#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DrawableTestSupport.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/XmlReferences.h"
#include "engine/base/KCMessageBox.h"
#include "engine/base/WideText.h"
#include "support/TinyFont.h"

namespace {

using kevtest::kTinyFont;

struct TinyFont {
    drawtest::RecordingRenderer r;
    pugi::xml_document doc;
    KCFont font;

    explicit TinyFont(int capacity = KCFont::kDefaultCapacity)
    {
        doc.load_string(kTinyFont);
        font.load(&doc, r.texture(64, 32), capacity);
    }
};

// Top-left corner of quad q of the last layout.
std::pair<float, float> corner(const KCFont& f, int q)
{
    const KCVertex& v = f.vertices()[q * 4];
    return {v.x, v.y};
}

using Corners = std::vector<std::pair<float, float>>;

Corners layoutCorners(KCFont& f, const wchar_t* text)
{
    Corners out;
    const int quads = f.layout(text);
    for (int q = 0; q < quads; ++q)
        out.push_back(corner(f, q));
    return out;
}

} // namespace

TEST(KCFont, LoadReadsTheLayout)
{
    TinyFont t;
    EXPECT_TRUE(t.font.loaded());
    EXPECT_EQ(t.font.faceName, "Tiny");
    EXPECT_EQ(t.font.lineHeight, 10);
    EXPECT_EQ(t.font.base, 8);
    EXPECT_EQ(t.font.textureWidth, 64);
    EXPECT_EQ(t.font.textureHeight, 32);
    const KCFontGlyph* q = t.font.glyph('?');
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q->left, 0.5f);
    EXPECT_FLOAT_EQ(q->top, 0.5f);
    EXPECT_FLOAT_EQ(q->right, 36.0f / 64.0f);
    EXPECT_FLOAT_EQ(q->bottom, 0.75f);
    EXPECT_EQ(t.font.glyph('B')->kerning.at('A'), -2);
    EXPECT_EQ(t.font.glyph('z'), nullptr);
    EXPECT_EQ(t.font.lineWidth(L"AB\nA"), 14);
    EXPECT_EQ(t.font.lineWidth(L"AzB"), 14);
    EXPECT_EQ(t.font.lineWidth(L"BA"), 16);

    KCFont other;
    EXPECT_FALSE(other.load(nullptr, t.font.texture));
    EXPECT_FALSE(other.load(&t.doc, nullptr));
    EXPECT_FALSE(other.loaded());
}

TEST(KCFont, LayoutWithAlignmentAndKerning)
{
    struct Case {
        int alignment;
        const wchar_t* text;
        Corners corners;
    };
    const std::vector<Case> cases = {
        // Kerning moves the pen: "B" and everything after it come closer,
        // so the "A" behind keeps its distance to "B" (B's advance).
        {0, L"ABA", {{0, 1}, {8, 0}, {14, 1}}},
        {0, L"BA", {{1, 0}, {7, 1}}},
        // A character without a glyph is skipped; the kerning pair still holds.
        {0, L"AzB", {{0, 1}, {8, 0}}},
        // Each line is centred by its own width (kerning counted), the
        // block's middle at 0.
        {4, L"AB\nA", {{-7, -9}, {1, -10}, {-4.5f, 1}}},
        {8, L"AB\nA", {{-14, -19}, {-6, -20}, {-9, -9}}},
        {2, L"A", {{-9, 1}}},
        {6, L"A", {{0, -9}}},
        // Kerning pairs do not reach across a line break.
        {0, L"A\nB", {{0, 1}, {1, 10}}},
    };
    TinyFont t;
    for (const Case& c : cases) {
        t.font.alignment = c.alignment;
        EXPECT_EQ(layoutCorners(t.font, c.text), c.corners) << c.alignment;
    }
    t.font.alignment = 0;
    t.font.layout(L"B");
    const KCVertex* v = t.font.vertices();
    EXPECT_FLOAT_EQ(v[2].x, 7.0f);  // x offset + width
    EXPECT_FLOAT_EQ(v[2].y, 10.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.125f);
    EXPECT_FLOAT_EQ(v[2].u, 14.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[2].v, 10.0f / 32.0f);
}

TEST(KCFont, PrintDrawsOneBatchAtThePoint)
{
    TinyFont t;
    t.font.alignment = 0;
    t.font.color = 0x80FF0000u;
    t.font.print(100.0f, 50.0f, L"AB");
    const auto& draws = t.r.draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 8u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 100.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 51.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[4].x, 108.0f);
    EXPECT_EQ(draws[0].vertices[5].color, 0x80FF0000u);
    EXPECT_FLOAT_EQ(t.font.transform.position[0], 100.0f);
}

TEST(KCFont, TextThatIsNoTemplateIsDrawnAsItStands)
{
    TinyFont t;
    t.font.alignment = 0;
    // A player's name with format directives in it: nothing is read as an
    // argument and "%" shows.
    t.font.print(0.0f, 0.0f, L"A%s%dB%");
    ASSERT_EQ(t.r.draws().size(), 1u);
    EXPECT_EQ(t.r.draws()[0].vertices.size(), 5u * 4u);  // A % % B %
    t.r.forget();

    // A real template with its arguments is formatted first.
    t.font.print(0.0f, 0.0f, L"%s%%", L"AB");
    ASSERT_EQ(t.r.draws().size(), 1u);
    EXPECT_EQ(t.r.draws()[0].vertices.size(), 3u * 4u);  // A B %
    t.r.forget();

    t.font.drawText(0.0f, 0.0f, L"%%");
    EXPECT_EQ(t.r.draws()[0].vertices.size(), 2u * 4u);
}

TEST(KCFont, NothingIsSubmittedForLineBreaksOrUnknownText)
{
    TinyFont t;
    t.font.print(0.0f, 0.0f, L"\n\n");
    t.font.print(0.0f, 0.0f, L"zzz");
    t.font.print(0.0f, 0.0f, L"");
    EXPECT_TRUE(t.r.draws().empty());
}

// The same tiny font with other metrics: "A" wider and lower, a taller line.
const char* const kOtherTinyFont = R"(<?xml version="1.0"?>
<font>
  <info face="Other" size="16"/>
  <common lineHeight="14" base="8" scaleW="64" scaleH="32" pages="1"/>
  <pages><page id="0" file="tiny.png"/></pages>
  <chars count="2">
    <char id="65" x="0" y="16" width="12" height="9" xoffset="2" yoffset="3" xadvance="13"/>
    <char id="66" x="8" y="0" width="6" height="10" xoffset="1" yoffset="0" xadvance="7"/>
  </chars>
</font>)";

// What one drawText submits: (x, y, u, v, colour) of every vertex, drawn
// into a renderer of its own.
using Drawn = std::vector<std::tuple<float, float, float, float, uint32_t>>;

Drawn drawnBy(KCFont& font, drawtest::RecordingRenderer& r, float x, float y, const wchar_t* text)
{
    r.forget();
    font.drawText(x, y, text);
    Drawn out;
    for (const auto& draw : r.draws())
        for (const KCVertex& v : draw.vertices)
            out.emplace_back(v.x, v.y, v.u, v.v, v.color);
    return out;
}

TEST(KCFont, AKeptLayoutIsLaidAgainWhenWhatItDependsOnChanges)
{
    TinyFont t;
    t.font.alignment = 0;
    t.font.color = 0xFF102030u;
    const Drawn first = drawnBy(t.font, t.r, 0.0f, 0.0f, L"AB\nA");
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(t.font.keptLayouts(), 1u);

    // Drawn again elsewhere: the kept layout, moved to the new place.
    const Drawn moved = drawnBy(t.font, t.r, 10.0f, 5.0f, L"AB\nA");
    ASSERT_EQ(moved.size(), first.size());
    for (size_t k = 0; k < first.size(); ++k) {
        EXPECT_FLOAT_EQ(std::get<0>(moved[k]), std::get<0>(first[k]) + 10.0f);
        EXPECT_FLOAT_EQ(std::get<1>(moved[k]), std::get<1>(first[k]) + 5.0f);
    }
    EXPECT_EQ(t.font.keptLayouts(), 1u);

    // Each change draws what a font that never drew before draws with the
    // same settings, and the font drawn before keeps what it laid.
    struct Case {
        const char* what;
        const wchar_t* text;
        uint32_t color;
        int alignment;
        int lineHeight;
    };
    const Case cases[] = {
        {"the text", L"BA\nA", 0xFF102030u, 0, 10},
        {"the colour", L"AB\nA", 0x80FFFFFFu, 0, 10},
        {"the alignment", L"AB\nA", 0xFF102030u, 8, 10},
        {"the line height", L"AB\nA", 0xFF102030u, 0, 20},
    };
    for (const Case& c : cases) {
        t.font.color = c.color;
        t.font.alignment = c.alignment;
        t.font.lineHeight = c.lineHeight;
        KCFont fresh;
        ASSERT_TRUE(fresh.load(&t.doc, t.font.texture));
        fresh.color = c.color;
        fresh.alignment = c.alignment;
        fresh.lineHeight = c.lineHeight;
        const Drawn expected = drawnBy(fresh, t.r, 3.0f, 4.0f, c.text);
        const Drawn drawn = drawnBy(t.font, t.r, 3.0f, 4.0f, c.text);
        EXPECT_EQ(drawn, expected) << c.what;
        EXPECT_EQ(drawnBy(t.font, t.r, 3.0f, 4.0f, c.text), expected) << c.what << ", drawn again";
    }
    t.font.color = 0xFF102030u;
    t.font.alignment = 0;
    t.font.lineHeight = 10;
    EXPECT_EQ(drawnBy(t.font, t.r, 0.0f, 0.0f, L"AB\nA"), first);

    // Another font loaded into the same object: its own glyphs, nothing of
    // the old layouts.
    pugi::xml_document other;
    other.load_string(kOtherTinyFont);
    ASSERT_TRUE(t.font.load(&other, t.r.texture(64, 32)));
    EXPECT_EQ(t.font.keptLayouts(), 0u);
    t.font.alignment = 0;
    t.font.color = 0xFF102030u;
    KCFont reference;
    ASSERT_TRUE(reference.load(&other, t.r.texture(64, 32)));
    reference.alignment = 0;
    reference.color = 0xFF102030u;
    const Drawn expected = drawnBy(reference, t.r, 0.0f, 0.0f, L"AB\nA");
    EXPECT_NE(expected, first);
    EXPECT_EQ(drawnBy(t.font, t.r, 0.0f, 0.0f, L"AB\nA"), expected);
}

TEST(KCFont, TextsLaidOnceDrawTheVerticesTheirOwnDrawsWould)
{
    // A turned, scaled font with a hot spot, and more quads than the
    // index pattern reaches in one submission (capacity 3: four quads).
    TinyFont t(3);
    t.font.transform.scale[0] = 1.5f;
    t.font.transform.scale[1] = 0.75f;
    t.font.transform.rotation[2] = 0.3f;
    t.font.transform.hotspot[0] = 2.0f;
    struct Text {
        float x, y;
        const wchar_t* text;
        uint32_t color;
    };
    const Text texts[] = {{10.5f, 20.0f, L"AB", 0xFF102030u}, {-3.0f, 7.25f, L"BA\nA", 0x80FFFFFFu},
                          {100.0f, 40.0f, L"A", 0xFF102030u}, {0.0f, 0.0f, L"", 0xFF000000u},
                          {55.0f, 66.0f, L"AB", 0xFF102030u}};
    Drawn expected;
    for (const Text& text : texts) {
        t.font.color = text.color;
        const Drawn one = drawnBy(t.font, t.r, text.x, text.y, text.text);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    std::vector<KCVertex> laid;
    for (const Text& text : texts) {
        t.font.color = text.color;
        t.font.appendText(text.x, text.y, text.text, laid);
    }
    t.r.forget();
    t.font.drawLaid(laid);
    Drawn drawn;
    for (const auto& draw : t.r.draws()) {
        ASSERT_EQ(draw.indices.size(), draw.vertices.size() / 4 * 6);
        for (const KCVertex& v : draw.vertices)
            drawn.emplace_back(v.x, v.y, v.u, v.v, v.color);
    }
    ASSERT_EQ(expected.size(), 28u); // seven quads: "BA\nA" is cut at the capacity
    EXPECT_EQ(drawn, expected);

    // A load makes what was laid from the font stale.
    const uint64_t before = t.font.generation();
    ASSERT_TRUE(t.font.load(&t.doc, t.font.texture));
    EXPECT_NE(t.font.generation(), before);
}

TEST(KCFont, TextsThatKeepChangingDoNotPileUpKeptLayouts)
{
    TinyFont t;
    t.font.alignment = 0;
    const Drawn kept = drawnBy(t.font, t.r, 0.0f, 0.0f, L"AB");
    // A clock's texts, every one new.
    for (int i = 0; i < 2000; ++i) {
        std::wstring text(size_t(i % 7) + 1, L'A');
        text += std::to_wstring(i);
        t.font.drawText(0.0f, 0.0f, text);
    }
    EXPECT_LE(t.font.keptLayouts(), 512u);
    EXPECT_EQ(drawnBy(t.font, t.r, 0.0f, 0.0f, L"AB"), kept);
}

TEST(KCFont, TextIsCutAtTheCapacity)
{
    TinyFont t(2);
    EXPECT_EQ(t.font.capacity(), 2);
    t.font.alignment = 0;
    EXPECT_EQ(t.font.layout(L"AAAAAA"), 2);
    t.font.print(0.0f, 0.0f, L"%s", L"AAAAAA");
    EXPECT_EQ(t.r.draws()[0].vertices.size(), 8u);
}

TEST(KCFont, ZeroPageSizeGivesEmptyRectangles)
{
    drawtest::RecordingRenderer r;
    pugi::xml_document doc;
    doc.load_string(R"(<font><common lineHeight="0" scaleW="0"/><chars>
        <char id="65" x="5" y="5" width="3" height="3" xadvance="4"/></chars></font>)");
    KCFont font;
    ASSERT_TRUE(font.load(&doc, r.texture(4, 4)));
    EXPECT_FLOAT_EQ(font.glyph('A')->right, 0.0f);
    EXPECT_FLOAT_EQ(font.glyph('A')->bottom, 0.0f);
    font.print(0.0f, 0.0f, L"A\nA");
    EXPECT_EQ(r.draws().size(), 1u);
}

TEST(KCGuiFont, DrawsGlyphByGlyphWithTheQuestionMarkForUnknowns)
{
    drawtest::RecordingRenderer r;
    pugi::xml_document doc;
    doc.load_string(kTinyFont);
    KCGuiFont font(doc.child("font"), r.texture(64, 32));
    EXPECT_EQ(font.glyphCount, 4);
    EXPECT_EQ(font.lineHeight, 10);
    EXPECT_EQ(font.offsetValue, 20);
    EXPECT_EQ(font.alignment, 0);
    EXPECT_FLOAT_EQ(font.textureWidth, 64.0f);

    font.drawText(10.0f, 20.0f, L"Az");  // "z" is drawn as "?"
    const auto& draws = r.draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 8u);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 10.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 21.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[4].x, 19.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[4].y, 22.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[6].x, 23.0f);  // "?" is 4 wide
    EXPECT_FLOAT_EQ(draws[0].vertices[4].u, 0.5f);
    EXPECT_EQ(font.lineWidth(L"Az\nAAA"), 14);
}

TEST(KCGuiFont, AlignmentOffsets)
{
    struct Case {
        int alignment;
        float x, y;  // top-left corner of the first glyph of "AB" drawn at (0, 0)
    };
    const Case cases[] = {
        {0, 0, 1}, {1, -7, 6}, {2, -14, 1}, {4, -7, -4}, {7, -7, 5}, {8, -14, 5},
    };
    for (const Case& c : cases) {
        drawtest::RecordingRenderer r;
        pugi::xml_document doc;
        doc.load_string(kTinyFont);
        KCGuiFont font(doc, r.texture(64, 32));
        font.alignment = c.alignment;
        font.letterSpacing = -1;  // AB: (9 - 1) + (7 - 1) = 14 wide
        font.drawText(0.0f, 0.0f, L"AB");
        ASSERT_EQ(r.draws().size(), 1u);
        EXPECT_FLOAT_EQ(r.draws()[0].vertices[0].x, c.x) << c.alignment;
        EXPECT_FLOAT_EQ(r.draws()[0].vertices[0].y, c.y) << c.alignment;
    }
}

TEST(KCGuiFont, NoGlyphsFailsTheLoad)
{
    drawtest::RecordingRenderer r;
    pugi::xml_document doc;
    doc.load_string("<font><common lineHeight=\"5\"/><chars/></font>");
    KCGuiFont font(doc, r.texture(8, 8));
    EXPECT_EQ(font.load(doc, r.texture(8, 8)), -1);
    EXPECT_EQ(font.offsetValue, 0);
    font.drawText(0.0f, 0.0f, L"AB");  // nothing to draw with
    EXPECT_TRUE(r.draws().empty());
}

class KCFontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.write("tiny.xml", kTinyFont);
        sandbox.write("same.xml", kTinyFont); // another file of the same content
        sandbox.write("tiny.png", drawtest::makePng(64, 32));
        sandbox.write("fonts.xml", R"(<root><fonts>
            <font name="main" texture="tiny.png" xml="tiny.xml"/>
            <font name="main" texture="other.png" xml="other.xml"/>
            <font name="partial" texture="tiny.png"/>
            <font name="plain" texture="missing.png" xml="tiny.xml"/>
        </fonts></root>)");
        sandbox.write("boards.xml", R"(<boards><board name="daily" leaderboard_id="lb.daily"/>
            <board name="nameless"/></boards>)");
        sandbox.manager().mount("");
    }

    drawtest::RecordingRenderer r;
    kevtest::ResourceSandbox sandbox;
};

TEST_F(KCFontsTest, LoadsTheListAndReleasesTheTextures)
{
    KCFonts fonts;
    EXPECT_FALSE(fonts.load("absent.xml"));
    ASSERT_TRUE(fonts.load("fonts.xml"));
    EXPECT_EQ(fonts.fonts.size(), 2u);
    KCFont* main = fonts.find("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->loaded());
    EXPECT_EQ(main->texture->width, 64u);
    EXPECT_EQ(drawtest::refs("tiny.png"), 1);
    EXPECT_EQ(drawtest::refs("tiny.xml"), 0);
    EXPECT_EQ(drawtest::refs("fonts.xml"), 0);
    EXPECT_EQ(fonts.find("partial"), nullptr);
    ASSERT_NE(fonts.find("plain"), nullptr);
    EXPECT_EQ(fonts.find("plain")->texture, r.renderer->defaultTexture());

    EXPECT_GE(fonts.release(), 1);
    EXPECT_EQ(drawtest::refs("tiny.png"), 0);
    EXPECT_EQ(main->texture, r.renderer->defaultTexture());
}

// Labels are fonts of their own: fonts read from one description file share
// one glyph table, which outlives the description and goes with its last font.
TEST_F(KCFontsTest, FontsOfOneDescriptionFileShareTheirGlyphTable)
{
    KCFonts fonts;
    ASSERT_TRUE(fonts.load("fonts.xml"));
    auto loadFrom = [&](const char* file) {
        auto font = std::make_unique<KCFont>();
        pugi::xml_document* description = KEV::xml::acquireXml(file);
        EXPECT_NE(description, nullptr);
        EXPECT_TRUE(font->load(description, r.texture(64, 32), 8));
        KEV::xml::releaseXml(description);
        return font;
    };
    const KCFontGlyphMap* table = fonts.find("main")->glyphTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(fonts.find("plain")->glyphTable(), table);
    // The description was freed after the fonts read it: the table lives on.
    EXPECT_GE(g_resourceManager->releaseUnused(), 1);
    auto label = loadFrom("tiny.xml");
    EXPECT_EQ(label->glyphTable(), table);
    // Another file, even of the same content, and a document made by hand
    // have tables of their own, read the same.
    auto other = loadFrom("same.xml");
    pugi::xml_document byHand;
    byHand.load_string(kTinyFont);
    KCFont handMade;
    ASSERT_TRUE(handMade.load(&byHand, r.texture(64, 32)));
    for (const KCFont* font : {other.get(), &handMade}) {
        EXPECT_NE(font->glyphTable(), table);
        ASSERT_NE(font->glyph('B'), nullptr);
        EXPECT_EQ(font->glyph('B')->kerning, label->glyph('B')->kerning);
        EXPECT_EQ(font->glyph('B')->right, label->glyph('B')->right);
    }
    // A font that loads another description lets its table go with it.
    label->load(&byHand, r.texture(64, 32));
    EXPECT_NE(label->glyphTable(), table);
    EXPECT_EQ(fonts.find("main")->glyphTable(), table);
    fonts.release();
}

TEST_F(KCFontsTest, StylesFindTheirFont)
{
    KCFonts fonts;
    ASSERT_TRUE(fonts.load("fonts.xml"));
    pugi::xml_document doc;
    KCFontStyle style;
    EXPECT_TRUE(style.load(drawtest::parse(doc, R"(<s fntName="main" fntColor="FF102030" fntHotSpot="HS_UL"/>)"), fonts));
    EXPECT_EQ(style.font, fonts.find("main"));
    EXPECT_EQ(style.fontName, "main");
    EXPECT_EQ(style.color, 0xFF102030u);
    EXPECT_EQ(style.alignment, 0);

    EXPECT_FALSE(style.load(drawtest::parse(doc, R"(<s fntColor="FF000000"/>)"), fonts));
    EXPECT_EQ(style.fontName, "main");
    EXPECT_EQ(style.color, 0xFF102030u);

    EXPECT_TRUE(style.load(drawtest::parse(doc, R"(<s fntName="unknown"/>)"), fonts));
    EXPECT_EQ(style.font, nullptr);
    fonts.release();
}

TEST_F(KCFontsTest, LeaderboardNames)
{
    KCLeaderboards boards;
    ASSERT_TRUE(boards.load("boards.xml"));
    EXPECT_EQ(boards.getId("daily"), "lb.daily");
    EXPECT_EQ(boards.getId("nameless"), "");
    EXPECT_EQ(boards.getId("weekly"), "");
}

TEST_F(KCFontsTest, MissingRequiredFilesEndTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sandbox.write("broken.xml", R"(<root><fonts><font name="f" texture="t.png" xml="gone.xml"/></fonts></root>)");
    sandbox.manager().mount("");
    auto quiet = [] { setMessageBoxSink([](const std::string&, const std::string&) {}); };
    EXPECT_EXIT(
        {
            quiet();
            KCFonts fonts;
            fonts.load("broken.xml");
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            quiet();
            KCLeaderboards boards;
            boards.load("gone.xml");
        },
        ::testing::ExitedWithCode(255), "");
}

TEST(KCFont, HugeGlyphNumbersNeverOverflow)
{
    drawtest::RecordingRenderer r;
    pugi::xml_document doc;
    doc.load_string(R"(<font><common lineHeight="2147483647" scaleW="64" scaleH="64"/><chars>
        <char id="65" x="2147483647" y="-2147483648" width="2147483647" height="5"
              xoffset="2147483647" xadvance="2147483647"/></chars></font>)");
    KCFont font;
    ASSERT_TRUE(font.load(&doc, r.texture(4, 4)));
    const std::wstring many(5000, L'A');
    EXPECT_GT(font.lineWidth(many), 0);
    font.print(0.0f, 0.0f, L"AAAA\nAA");
    KCGuiFont gui(doc, r.texture(4, 4));
    EXPECT_GT(gui.lineWidth(many), 0);
    gui.alignment = 7;
    gui.drawText(0.0f, 0.0f, L"AA\nA");
    EXPECT_FALSE(r.draws().empty());
}

TEST(FitTextToWidth, KeepsWhatFitsAndCutsTheRestBeforeAMark)
{
    // Every character 10 pixels wide, "W" 20 and "." 3.
    const auto measure = [](std::wstring_view text) {
        int width = 0;
        for (wchar_t c : text)
            width += c == L'W' ? 20 : c == L'.' ? 3 : 10;
        return width;
    };
    struct Case {
        const wchar_t* text;
        int width;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"Ann", 30, L"Ann"},          // exactly as wide as the box: as it stands
        {L"Ann", 500, L"Ann"},
        {L"", 0, L""},
        {L"Ann", 29, L"An..."},        // the longest head that fits with the mark
        {L"WWWW", 50, L"WW..."},
        {L"Ann Lee", 49, L"Ann..."},   // no blank left before the mark
        {L"Ann", 9, L"..."},           // the mark alone
        {L"Ann", 8, L""},              // not even the mark fits
        {L"Ann", -1, L""},
    };
    for (const Case& c : cases) {
        const std::wstring shown = fitTextToWidth(c.text, c.width, measure);
        EXPECT_EQ(shown, c.shown) << "\"" << wideToUtf8(c.text) << "\" in " << c.width;
        EXPECT_LE(measure(shown), std::max(c.width, 0));
    }
}

TEST(FitTextToWidth, MeasuresWithTheFontsOwnWidths)
{
    drawtest::RecordingRenderer r;
    pugi::xml_document doc;
    doc.load_string(kTinyFont);
    // The small font draws "." as "?" (5 wide): "A..." is 24, "AA..." 33.
    KCGuiFont gui(doc.child("font"), r.texture(64, 32));
    EXPECT_EQ(fitTextToWidth(gui, L"AAAA", 36), L"AAAA");
    EXPECT_EQ(fitTextToWidth(gui, L"AAAA", 30), L"A...");
    EXPECT_LE(gui.lineWidth(fitTextToWidth(gui, L"AAAA", 30)), 30);
    // The main font counts its kerning: "AB" is 14, not 16.
    TinyFont t;
    EXPECT_EQ(fitTextToWidth(t.font, L"AB", 14), L"AB");
}
