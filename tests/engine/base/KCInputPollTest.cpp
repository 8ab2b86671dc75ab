#include <gtest/gtest.h>

#include "engine/base/KCInput.h"

// The widgets poll the left button and the mouse through these; a press
// counts only in the update it happened in, a release likewise.
TEST(InputPoll, LeftButtonAndMouseOfTheOneInputState)
{
    KCInput* const previous = g_input;
    g_input = nullptr;
    EXPECT_FALSE(KEV::input::leftWentDown());
    EXPECT_FALSE(KEV::input::leftReleased());
    EXPECT_EQ(KEV::input::mouseX(), 0.0f);
    EXPECT_EQ(KEV::input::mouseY(), 0.0f);

    KCInput input;
    g_input = &input;
    input.onMouseMove(120, 45);
    input.onKeyDown(KCKey::LeftButton);
    EXPECT_TRUE(KEV::input::leftWentDown());
    EXPECT_FALSE(KEV::input::leftReleased());
    EXPECT_EQ(KEV::input::mouseX(), 120.0f);
    EXPECT_EQ(KEV::input::mouseY(), 45.0f);

    input.update(); // held: no longer "went down"
    EXPECT_FALSE(KEV::input::leftWentDown());
    input.onKeyUp(KCKey::LeftButton);
    EXPECT_TRUE(KEV::input::leftReleased());
    input.onKeyDown(KCKey::RightButton);
    EXPECT_FALSE(KEV::input::leftWentDown()); // another button is not the left one
    g_input = previous;
}
