/*
 * Checks time formatting, hot-spot and platform name parsing, point lists, and the load-error
 * message, whose box ends the process.
 */
#include <gtest/gtest.h>

#include "engine/core/Utilities.h"
#include "engine/base/KCMessageBox.h"

#include <cmath>
#include <limits>

TEST(Utilities, FormatTime)
{
    struct Case {
        float seconds;
        const wchar_t* text;
    } cases[] = {
        {75.9f, L"01:15"}, {3725.0f, L"01:02:05"}, {0.0f, L"00:00"}, {59.99f, L"00:59"},
        {3600.0f, L"01:00:00"}, {36000.0f, L"10:00:00"},
        {std::numeric_limits<float>::quiet_NaN(), L"00:00"},
    };
    // Seconds are truncated, not rounded: 75.9 gives 01:15 and 59.99 gives 00:59. Hours appear
    // only from 3600 on, and NaN reads as zero.
    for (const Case& c : cases)
        EXPECT_EQ(formatTime(c.seconds), c.text) << c.seconds;
    EXPECT_FALSE(formatTime(1e30f).empty()); // no undefined conversion
}

TEST(Utilities, HotSpotAndPlatformNames)
{
    const char* names[] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID", "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int code = 0; code < 9; ++code)
        EXPECT_EQ(parseHotSpot(names[code]), code);
    // Matching is exact and case-sensitive. Any other text, a trailing space included, falls back
    // to 4, the HS_MID code.
    for (const char* other : {"hs_ur", "", "HS_UL ", "MID"})
        EXPECT_EQ(parseHotSpot(other), 4) << other;

    struct Case {
        const char* text;
        int code;
    } platforms[] = {{"OSX", 1}, {"o", 1}, {"ios", 2}, {"I", 2}, {"Android", 3}, {"a", 3},
                     {"", 0}, {"pc", 0}, {"0", 0}};
    // The cases agree with a choice by the first letter in either case: o gives 1, i gives 2, a
    // gives 3, anything else 0.
    for (const Case& c : platforms)
        EXPECT_EQ(parsePlatform(c.text), c.code) << c.text;
}

TEST(Utilities, PointLists)
{
    EXPECT_EQ(parsePointList("1 2|3 4"), (std::vector<KCPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(parsePointList("-5 6|"), (std::vector<KCPoint>{{-5, 6}}));
    // A point with one number and one with unreadable numbers both become 0,0 rather than being
    // skipped.
    EXPECT_EQ(parsePointList("7|x y"), (std::vector<KCPoint>{{0, 0}, {0, 0}})); // short or unreadable
    EXPECT_TRUE(parsePointList("").empty());
}

TEST(Utilities, LoadErrorBoxEndsTheProcess)
{
    EXPECT_EQ(loadErrorText("levels/1.xml"),
              "Ошибка загрузки \"levels/1.xml\".\n"
              "Файл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел");
    // The death test runs in a child process. The sink there sends the box to stderr, where the
    // regex checks the file name as caption and in the text. The child must exit with status 255.
    EXPECT_EXIT(
        {
            setMessageBoxSink([](const std::string& caption, const std::string& text) {
                std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
            });
            showLoadError("strings.xml");
        },
        ::testing::ExitedWithCode(255), "\\[strings.xml\\] .*strings.xml");
}
