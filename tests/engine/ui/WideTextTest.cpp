/*
 * Checks conversion between UTF-8 std::string and std::wstring in both directions, plus the
 * XML-text sanitiser. The tests cover round trips of one- to four-byte sequences and one U+FFFD
 * per malformed input unit. They also check that toXmlText and isXmlText agree on which bytes pass
 * unchanged.
 */
#include <gtest/gtest.h>

#include "engine/base/WideText.h"

TEST(WideTextTest, RoundTripsEveryLength)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, e acute, euro, emoji
    const std::wstring wide = utf8ToWide(text);
    // Each code point, including the one above U+FFFF, is one wide element.
    EXPECT_EQ(wide, (std::wstring{L'A', wchar_t(0xE9), wchar_t(0x20AC), wchar_t(0x1F600)}));
    EXPECT_EQ(wideToUtf8(wide), text);
}

TEST(WideTextTest, InvalidBytesBecomeReplacementCharacters)
{
    const wchar_t bad = wchar_t(0xFFFD);
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring wide;
    };
    // Malformed input gives one U+FFFD per byte consumed: a truncated three-byte sequence gives
    // two, and a four-byte sequence past U+10FFFF gives four.
    for (const Case& c : {
             Case{"stray continuation", "a\x80z", {L'a', bad, L'z'}},
             Case{"truncated at the end", "a\xE2\x82", {L'a', bad, bad}},
             Case{"overlong slash", "\xC0\xAF", {bad, bad}},
             Case{"surrogate", "\xED\xA0\x80", {bad, bad, bad}},
             Case{"past U+10FFFF", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
             Case{"lead byte FF", "\xFF", {bad}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToWide(c.bytes), c.wide);
    }
}

TEST(WideTextTest, WideCharactersOutsideUnicodeAreWrittenAsReplacement)
{
    // A lone surrogate, a value past U+10FFFF and -1 each become the three-byte UTF-8 form of
    // U+FFFD.
    const std::wstring wide{L'x', wchar_t(0xD800), wchar_t(0x110000), static_cast<wchar_t>(-1)};
    EXPECT_EQ(wideToUtf8(wide), "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// What a saved file may hold: valid UTF-8 without the control characters XML
// refuses. Everything else becomes U+FFFD, one per malformed byte as
// utf8ToWide reads it; text that is fine stays exactly as it was.
TEST(WideTextTest, XmlTextReplacesWhatAStrictReaderRefuses)
{
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    for (const Case& c : {
             Case{"plain", "pack01.level_02", "pack01.level_02"},
             Case{"every length of UTF-8", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
             Case{"tab, line feed, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
             Case{"a replacement character written as one", r, r},
             Case{"an 8-bit name", "caf\xE9", "caf" + r},
             Case{"a code page 1251 name", "\xCF\xF0\xE8\xE2\xE5\xF2", r + r + r + r + r + r},
             Case{"stray continuation", "a\x80z", "a" + r + "z"},
             Case{"truncated at the end", "a\xE2\x82", "a" + r + r},
             Case{"overlong slash", "\xC0\xAF", r + r},
             Case{"surrogate", "\xED\xA0\x80", r + r + r},
             Case{"control characters", std::string("a\x01" "b\x1F" "c\0d", 7), "a" + r + "b" + r + "c" + r + "d"},
             Case{"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", r + r},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toXmlText(c.bytes), c.text);
        // In every case here, isXmlText is true exactly when toXmlText leaves the bytes unchanged,
        // and toXmlText's output passes isXmlText.
        EXPECT_EQ(isXmlText(c.bytes), c.bytes == c.text);
        EXPECT_TRUE(isXmlText(c.text));
    }
}
