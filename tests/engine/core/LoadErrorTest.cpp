/*
 * Checks that the load-error text names the file in quotes, and that showing it passes caption and
 * text to the message-box sink and then ends the process with exit code 255.
 */
#include <gtest/gtest.h>

#include "engine/core/LoadError.h"
#include "engine/base/KCMessageBox.h"

#include <cstdio>
#include <string>

TEST(LoadError, LoadErrorBoxEndsTheProcess)
{
    EXPECT_EQ(loadErrorText("levels/1.xml"),
              "Ошибка загрузки \"levels/1.xml\".\n"
              "Файл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел");
    EXPECT_EXIT(
        {
            setMessageBoxSink([](const std::string& caption, const std::string& text) {
                std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
            });
            showLoadError("strings.xml");
        },
        ::testing::ExitedWithCode(255), "\\[strings.xml\\] .*strings.xml");
}
