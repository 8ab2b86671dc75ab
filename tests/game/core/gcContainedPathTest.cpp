/*
 * Checks isContainedPath on a table of paths: a relative path with no whole ".." step stays
 * inside, while an absolute path or one with any ".." step does not.
 */
#include <gtest/gtest.h>

#include "game/core/gcContainedPath.h"

#include <string>
#include <vector>

TEST(ContainedPath, OnlyRelativePathsWithoutAParentStepStayInside)
{
    struct Case {
        std::string path;
        bool contained;
    };
    // The length of 8 keeps the NUL byte and the "/../x" after it in the string, so the parent
    // step past the NUL still counts.
    const std::vector<Case> cases = {
        {"", true},
        {"en", true},
        {"Acme/Games", true},
        {"a/b/c.png", true},
        {"..a/b..", true},
        {"./x", true},
        {"a//b", true},
        {"a/", true},
        {"..", false},
        {"../en", false},
        {"x/../../y", false},
        {"a/..", false},
        {"/etc", false},
        {"/", false},
        {std::string("en\0/../x", 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isContainedPath(c.path), c.contained);
    }
}
