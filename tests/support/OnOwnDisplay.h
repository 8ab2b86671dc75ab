#pragma once
// Tests that need a real X display start one of their own and run this test
// program again on it; the launching test and the tests on the display tell
// themselves apart by a marker in the environment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/PrivateXServer.h"

namespace kevtest {

// In the launching run: starts a display with the screen, runs the tests
// `filter` names on it and fails when they fail. Skipped in the run on the
// display, and where Xvfb is not installed.
inline void runOnOwnDisplay(const char* marker, const std::string& filter, const std::string& screen)
{
    if (std::getenv(marker))
        GTEST_SKIP() << "this is the run on the display";
    if (!PrivateXServer::installed())
        GTEST_SKIP() << "no Xvfb to start an X display on";
    PrivateXServer display(screen);
    ASSERT_TRUE(display.running()) << "Xvfb did not start";
    const int status = display.runTestsOnDisplay(filter, marker);
    ASSERT_NE(status, -1) << "the test program could not run again";
    ASSERT_TRUE(WIFEXITED(status)) << "the run on the display died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run on the display failed (its output is above)";
}

} // namespace kevtest
