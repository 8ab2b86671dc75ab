#include <gtest/gtest.h>

#include "engine/base/WideText.h"

TEST(WideTextTest, RoundTripsEveryLength)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, e acute, euro, emoji
    const std::wstring wide = utf8ToWide(text);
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
    const std::wstring wide{L'x', wchar_t(0xD800), wchar_t(0x110000), static_cast<wchar_t>(-1)};
    EXPECT_EQ(wideToUtf8(wide), "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}
