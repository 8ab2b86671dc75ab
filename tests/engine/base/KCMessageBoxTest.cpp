#include <gtest/gtest.h>

#include "engine/base/KCMessageBox.h"

#include <string>
#include <vector>

TEST(KCMessageBox, SinkCapturesAndHeadlessDefaultWritesOneLine)
{
    std::vector<std::string> seen;
    setMessageBoxSink([&](const std::string& caption, const std::string& text) { seen.push_back(caption + "|" + text); });
    showMessageBox("Warning", "No sound device");
    EXPECT_EQ(seen, std::vector<std::string>{"Warning|No sound device"});

    setMessageBoxSink(nullptr);
    ::testing::internal::CaptureStderr();
    showMessageBox("Файл", "первая\nвторая"); // tests run headless: never a blocking dialog
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Файл: первая вторая\n");
    EXPECT_EQ(seen.size(), 1u);
}
