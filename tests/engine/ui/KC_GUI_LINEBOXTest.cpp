#include <gtest/gtest.h>

#include <memory>

#include "engine/base/FrameTime.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "tests/engine/ui/WidgetRig.h"

namespace {

using KEV::KC_GUI_LINEBOX;

// A 200 x 40 background centred on (300, 100) with the default margins of
// 4: the input area is 192 x 32, from x 204 to 396. Glyphs advance 8.
class LineBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.picture("line.png", 200, 40);
        rig.picture("font.png", 256, 256);
        rig.file("font.xml", w2test::fontXml(L"abcdefghijklmnopqrstuvwxyz |?", 8));
        rig.mount();
        root = std::make_unique<KEV::KC_GUI_OBJECT>(0);
        line = static_cast<KC_GUI_LINEBOX*>(root->attach(
            std::make_unique<KC_GUI_LINEBOX>(2, "line.png", "font.xml", "font.png")));
        line->setPosition(300.0f, 100.0f, 0.0f);
        root->acquireTexturesTree();
        g_frameDt = 0.0f;
    }
    void TearDown() override { g_frameDt = 0.0f; }

    int clickAt(int x, int y)
    {
        rig.move(*root, x, y);
        const int code = rig.down(*root);
        rig.up(*root);
        return code;
    }
    // The letter's key: A-Z are 65-90.
    int typeChar(wchar_t c)
    {
        const int key = c >= L'a' && c <= L'z' ? 65 + (c - L'a') : c == L' ' ? 32 : 0;
        return rig.type(*root, key, static_cast<char32_t>(c));
    }
    int typeText(const std::wstring& text)
    {
        int changed = 0;
        for (wchar_t c : text)
            changed += typeChar(c) == 10;
        return changed;
    }

    w2test::Rig rig;
    std::unique_ptr<KEV::KC_GUI_OBJECT> root;
    KC_GUI_LINEBOX* line = nullptr;
};

TEST_F(LineBoxTest, InputAreaInsideTheMargins)
{
    EXPECT_EQ(line->kind, 4);
    EXPECT_FLOAT_EQ(line->inputAreaWidth(), 192.0f);
    EXPECT_FALSE(line->hot);
    line->setInputArea(2.0f, 10.0f, 6.0f, 20.0f);
    EXPECT_FLOAT_EQ(line->inputArea.width, 170.0f);
    EXPECT_FLOAT_EQ(line->inputArea.height, 32.0f);
    // Left-aligned text starts at half the font's offset value from the
    // area's left edge.
    EXPECT_FLOAT_EQ(line->textTransform->getAbsolute().position[0], 300.0f - 5.0f - 85.0f + 10.0f);
}

TEST_F(LineBoxTest, EditingSequence)
{
    struct Step {
        const char* what;
        int key;
        wchar_t character;
        int code;
        const wchar_t* text;
        int caret;
    };
    const Step steps[] = {
        {"type before focus", 65, L'a', 0, L"", 0},
        {"click inside", 0, 0, 7, L"", 0},
        {"a", 65, L'a', 10, L"a", 1},
        {"b", 66, L'b', 10, L"ab", 2},
        {"blank", 32, L' ', 10, L"ab ", 3},
        {"left", KCKey::Left, 0, 0, L"ab ", 2},
        {"c at the caret", 67, L'c', 10, L"abc ", 3},
        {"home", KCKey::Home, 0, 0, L"abc ", 3},
        {"tab", KCKey::Tab, L'\t', 0, L"abc ", 3},
        {"backspace", KCKey::Backspace, 0, 0, L"ab ", 2},
        {"delete", KCKey::Delete, 0, 0, L"ab", 2},
        {"delete at the end", KCKey::Delete, 0, 0, L"ab", 2},
        {"right at the end", KCKey::Right, 0, 0, L"ab", 2},
        {"left", KCKey::Left, 0, 0, L"ab", 1},
        {"left", KCKey::Left, 0, 0, L"ab", 0},
        {"left at 0", KCKey::Left, 0, 0, L"ab", 0},
        {"backspace at 0", KCKey::Backspace, 0, 0, L"ab", 0},
        {"right", KCKey::Right, 0, 0, L"ab", 1},
        {"click outside", -1, 0, 0, L"ab", 1},
        {"typing after the focus left", 68, L'd', 0, L"ab", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int code = 0;
        if (s.key == 0)
            code = clickAt(300, 100);
        else if (s.key == -1)
            code = clickAt(300, 130);
        else
            code = rig.type(*root, s.key, static_cast<char32_t>(s.character));
        EXPECT_EQ(code, s.code);
        EXPECT_EQ(line->text, s.text);
        EXPECT_EQ(line->caret, s.caret);
    }
}

TEST_F(LineBoxTest, LimitsInCharactersAndPixels)
{
    clickAt(300, 100);
    line->maxChars = 3;
    EXPECT_EQ(typeText(L"abcd"), 3);
    EXPECT_EQ(line->text, L"abc");

    // Room for two more advances must stay: 192 > width + 16 allows 22 glyphs.
    line->maxChars = 0xFFFFFFFFu;
    line->text.clear();
    line->caret = 0;
    EXPECT_EQ(typeText(std::wstring(30, L'x')), 22);
    EXPECT_EQ(line->textWidth(line->text), 176);

    line->text.clear();
    line->caret = 0;
    line->maxWidth = 40; // refused once the width reaches it
    EXPECT_EQ(typeText(std::wstring(10, L'y')), 5);
}

TEST_F(LineBoxTest, RejectedCharactersAndTheBlank)
{
    clickAt(300, 100);
    line->rejected = L" q";
    EXPECT_EQ(typeText(L"a q b"), 2);
    EXPECT_EQ(line->text, L"ab");
    // A character without a key's text (a control key) inserts nothing.
    EXPECT_EQ(rig.type(*root, KCKey::Enter), 0);
    EXPECT_EQ(line->text, L"ab");
}

// The font draws a-z, the blank, "|" and "?", and stands "?" in for any
// other character: a character without a glyph of its own is refused, as
// it would show as another one.
TEST_F(LineBoxTest, CharactersTheFontCannotDrawAreRefused)
{
    clickAt(300, 100);
    const struct {
        char32_t character;
        int code;
        const wchar_t* text;
    } cases[] = {
        {U'a', 10, L"a"},
        {0xE9, 0, L"a"},    // é
        {0x44E, 0, L"a"},   // ю
        {U'!', 0, L"a"},
        {0x1F600, 0, L"a"}, // beyond 16 bits
        {U'?', 10, L"a?"},  // the stand-in has a glyph of its own
        {U'b', 10, L"a?b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(uint32_t(c.character));
        EXPECT_EQ(rig.type(*root, KCKey::Packet, c.character), c.code);
        EXPECT_EQ(line->text, c.text);
        EXPECT_EQ(line->caret, int(line->text.size()));
    }
}

// The window system types text only while a line has the focus: a focused
// line claims it whenever it is updated.
TEST_F(LineBoxTest, OnlyAFocusedLineClaimsTheTypedText)
{
    rig.input.newFrame();
    root->updateTree();
    EXPECT_FALSE(rig.input.textWanted());
    clickAt(300, 100);
    root->updateTree();
    EXPECT_TRUE(rig.input.textWanted());
    clickAt(300, 200); // the focus leaves
    rig.input.newFrame();
    root->updateTree();
    EXPECT_FALSE(rig.input.textWanted());
    line->keepFocus = true;
    root->updateTree();
    EXPECT_TRUE(rig.input.textWanted());
}

TEST_F(LineBoxTest, KeepFocusSurvivesAClickOutside)
{
    line->keepFocus = true;
    line->hot = true;
    EXPECT_EQ(clickAt(900, 700), 0);
    EXPECT_TRUE(line->hot);
    EXPECT_EQ(typeChar(L'z'), 10);
    EXPECT_EQ(line->text, L"z");
    // A sibling taking the focus does not end the editing either.
    line->setHot(false);
    root->updateTree();
    EXPECT_TRUE(line->hot);
}

TEST_F(LineBoxTest, SetTextWithinTheLimits)
{
    EXPECT_TRUE(line->setText(L"hello"));
    EXPECT_EQ(line->caret, 0);
    line->caret = 3;
    EXPECT_FALSE(line->setText(std::wstring(25, L'w'))); // 200 px: wider than the area
    EXPECT_EQ(line->text, L"hello");
    EXPECT_EQ(line->caret, 3);
    line->maxChars = 4;
    EXPECT_FALSE(line->setText(L"abcde"));

    KC_GUI_LINEBOX unbuilt(1, "line.png", "font.xml", "font.png");
    EXPECT_FALSE(unbuilt.setText(L"a")); // no font yet
}

TEST_F(LineBoxTest, FocusedLineKeepsTheFocusOnMovesAndBlinks)
{
    EXPECT_EQ(rig.move(*root, 300, 100), 0);
    clickAt(300, 100);
    EXPECT_EQ(rig.move(*root, 310, 100), 11);
    EXPECT_TRUE(line->caretShown);
    g_frameDt = 0.3f;
    root->updateTree();
    EXPECT_TRUE(line->caretShown);
    root->updateTree(); // 0.6 s: the interval ran out
    EXPECT_FALSE(line->caretShown);
    typeChar(L'a'); // a key restarts the blink
    EXPECT_TRUE(line->caretShown);
    clickAt(300, 200);
    root->updateTree();
    EXPECT_FALSE(line->caretShown);
}

TEST_F(LineBoxTest, DrawsBackgroundTextAndCaret)
{
    ASSERT_TRUE(line->setText(L"abc"));
    line->caret = 1;
    line->caretShown = true;
    rig.recorder.forget();
    root->drawTree();
    const auto quads = w2test::drawnQuads(rig.recorder);
    ASSERT_EQ(quads.size(), 1u + 3u + 1u);
    EXPECT_FLOAT_EQ(quads[0].left(), 200.0f);
    EXPECT_FLOAT_EQ(quads[0].width(), 200.0f);
    const float textX = 300.0f - 96.0f + 10.0f;
    EXPECT_FLOAT_EQ(quads[1].left(), textX);
    EXPECT_FLOAT_EQ(quads[2].left(), textX + 8.0f);
    EXPECT_FLOAT_EQ(quads[4].left(), textX + 8.0f - 2.0f); // the caret
    line->caretShown = false;
    rig.recorder.forget();
    root->drawTree();
    EXPECT_EQ(w2test::drawnQuads(rig.recorder).size(), 4u);
}

// A text offered for the taking: selected whole, it gives way to the first
// character typed, to Backspace or Delete, and stands again after an arrow
// key or a press in the line; keys that type nothing leave it selected.
TEST_F(LineBoxTest, ASelectedTextGivesWayToWhatIsTyped)
{
    struct Case {
        const char* what;
        int key;  // -1: a press in the line
        wchar_t character;
        const wchar_t* text;
        int caret;
        bool selected;
    };
    const Case cases[] = {
        {"a letter replaces it", 68, L'd', L"d", 1, false},
        {"backspace clears it", KCKey::Backspace, 0, L"", 0, false},
        {"delete clears it", KCKey::Delete, 0, L"", 0, false},
        {"left keeps it, caret at its start", KCKey::Left, 0, L"abc", 0, false},
        {"right keeps it, caret at its end", KCKey::Right, 0, L"abc", 3, false},
        {"a press in the line keeps it", -1, 0, L"abc", 3, false},
        {"shift types nothing", KCKey::Shift, 0, L"abc", 3, true},
        {"a refused character types nothing", 189, L'_', L"abc", 3, true},
        {"a character the font lacks types nothing", KCKey::Packet, L'\u00E9', L"abc", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line->rejected = L"_";
        clickAt(300, 100);
        ASSERT_TRUE(line->setText(L"abc"));
        EXPECT_FALSE(line->selected) << "a text set is not selected";
        line->caret = 3;
        line->selectAll();
        ASSERT_TRUE(line->selected);
        if (c.key == -1)
            clickAt(300, 100);
        else
            rig.type(*root, c.key, static_cast<char32_t>(c.character));
        EXPECT_EQ(line->text, c.text);
        EXPECT_EQ(line->caret, c.caret);
        EXPECT_EQ(line->selected, c.selected);
    }
    // Nothing to select in an empty line.
    ASSERT_TRUE(line->setText(L""));
    line->selectAll();
    EXPECT_FALSE(line->selected);
}

// The selection is drawn as a band behind the whole text.
TEST_F(LineBoxTest, DrawsTheSelectionBehindTheText)
{
    ASSERT_TRUE(line->setText(L"abc"));
    line->selectAll();
    line->caretShown = false;
    rig.recorder.forget();
    root->drawTree();
    const auto quads = w2test::drawnQuads(rig.recorder);
    ASSERT_EQ(quads.size(), 1u + 1u + 3u);
    const float textX = 300.0f - 96.0f + 10.0f;
    EXPECT_FLOAT_EQ(quads[1].left(), textX - 2.0f);
    EXPECT_FLOAT_EQ(quads[1].width(), 3 * 8.0f + 4.0f);
    EXPECT_FLOAT_EQ(quads[2].left(), textX);
    line->selected = false;
    rig.recorder.forget();
    root->drawTree();
    EXPECT_EQ(w2test::drawnQuads(rig.recorder).size(), 4u);
}

TEST_F(LineBoxTest, TexturesGoBackOnRelease)
{
    EXPECT_EQ(rig.refs("line.png"), 1);
    EXPECT_EQ(rig.refs("font.png"), 1);
    root->releaseTexturesTree();
    EXPECT_EQ(rig.refs("line.png"), 0);
    EXPECT_EQ(rig.refs("font.png"), 0);
    root->acquireTexturesTree();
    EXPECT_EQ(rig.refs("line.png"), 1);
    EXPECT_EQ(rig.refs("font.png"), 1);
}

} // namespace
