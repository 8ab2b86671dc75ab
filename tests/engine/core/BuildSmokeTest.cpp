/*
 * Checks that kevtest::TempDir creates a directory, writes a file under a nested path in it, and
 * deletes the whole tree when it leaves scope.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <filesystem>
#include <fstream>

TEST(TestSupport, TempDirIsCreatedAndRemoved)
{
    std::filesystem::path kept;
    {
        kevtest::TempDir dir;
        kept = dir.path();
        dir.write("a/b.txt", "hello");
        std::ifstream in(dir / "a/b.txt");
        std::string text;
        in >> text;
        EXPECT_EQ(text, "hello");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
