/*
 * Captures standard error around logLine and checks that each call writes its printf-formatted
 * text plus one newline, including a 3000-character string and an empty one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/KCLog.h"

TEST(LogLine, WritesOneFormattedLineToStandardError)
{
    const std::string longText(3000, 'x');
    testing::internal::CaptureStderr();
    logLine("renderer: %s (%d)", "no window", 7);
    logLine("plain");
    logLine("%s", longText.c_str());
    logLine("%s", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "renderer: no window (7)\nplain\n" + longText + "\n\n");
}
