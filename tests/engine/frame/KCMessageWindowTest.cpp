// The engine's own message box: its compiled-in font has every character
// the game's boxes use (the load-error text is Cyrillic), and the text is
// cut into lines that fit the panel, a path with no blank in it too, and
// the panel fits the picture.
#include <gtest/gtest.h>

#include "engine/base/WideText.h"
#include "engine/core/KCFont.h"
#include "engine/core/LoadError.h"
#include "engine/frame/KCMessageWindow.h"
#include "support/RecordingRenderer.h"

#include <string>
#include <vector>

namespace {

class MessageBox : public kevtest::RecordingRenderer {};

// The text's characters without its blanks and line breaks.
std::wstring withoutBreaks(const std::wstring& text)
{
    std::wstring characters;
    for (wchar_t c : text)
        if (c != L' ' && c != L'\n')
            characters += c;
    return characters;
}

std::wstring joined(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line;
    return withoutBreaks(text);
}

} // namespace

TEST_F(MessageBox, TheCompiledInFontShowsEveryCharacterAndTheLinesFitThePanel)
{
    KCFont font;
    ASSERT_TRUE(loadMessageFont(font));
    const std::string longLine(40, 'x');
    const std::vector<std::string> texts = {
        loadErrorText("data/share/main/other editions.xml"),
        "No sound device has been detected. The game will continue without audio.",
        "The progress could not be saved: no space left on device. It is tried again at every later save point; "
        "what was played since the last save will not be kept.",
        longLine + " " + longLine + " " + longLine,
        // A path with no blank to break at.
        "The progress could not be saved: cannot write /home/player/" + std::string(60, 'n') +
            "/KevGames/Nonogram/players.xml.tmp-Ab12Cd: No space left on device.",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const KCMessageLayout box = layoutMessageBox(font, text);
        ASSERT_FALSE(box.lines.empty());
        for (const std::wstring& line : box.lines) {
            for (wchar_t c : line)
                EXPECT_NE(font.glyph(static_cast<uint32_t>(c)), nullptr) << "no glyph for " << int(c);
            EXPECT_LE(font.lineWidth(line), box.textWidth);
        }
        // Nothing of the text is lost: only its breaks change.
        EXPECT_EQ(joined(box.lines), withoutBreaks(utf8ToWide(text)));
        EXPECT_GE(box.panel.left, 0.0f);
        EXPECT_LE(box.panel.right, 1024.0f);
        EXPECT_GE(box.panel.top, 0.0f);
        EXPECT_LE(box.panel.bottom, 768.0f);
        EXPECT_GT(box.button.top, box.textY + float(font.lineHeight) * float(box.lines.size()) - 1.0f);
        EXPECT_LE(box.button.bottom, box.panel.bottom);
    }
    // A longer text makes a taller box, never a wider one.
    const KCMessageLayout one = layoutMessageBox(font, texts[1]);
    const KCMessageLayout three = layoutMessageBox(font, texts[2]);
    EXPECT_GT(three.lines.size(), one.lines.size());
    EXPECT_GT(three.panel.bottom - three.panel.top, one.panel.bottom - one.panel.top);
    EXPECT_EQ(three.panel.right - three.panel.left, one.panel.right - one.panel.left);
    renderer->freeTexture(font.texture);
}
