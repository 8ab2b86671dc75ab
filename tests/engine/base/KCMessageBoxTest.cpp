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

#include "engine/base/KCThreads.h"

#include <thread>

// A box asked for on another thread (the loader's) is never shown there:
// its line is written at once, and the box reaches the main thread at its
// next message pump, in order.
TEST(KCMessageBox, BoxesOfOtherThreadsAreShownOnTheMainThread)
{
    std::vector<std::string> seen;
    std::vector<bool> onMain;
    setMessageBoxSink([&](const std::string& caption, const std::string& text) {
        seen.push_back(caption + "|" + text);
        onMain.push_back(isMainThread());
    });
    std::thread loader([] {
        EXPECT_FALSE(isMainThread());
        showMessageBox("players.xml", "first");
        showMessageBox("Saving", "second");
    });
    loader.join();
    EXPECT_TRUE(seen.empty()) << "nothing is shown before the main thread pumps";
    showPendingMessageBoxes();
    EXPECT_EQ(seen, (std::vector<std::string>{"players.xml|first", "Saving|second"}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
    showPendingMessageBoxes();
    EXPECT_EQ(seen.size(), 2u);
    setMessageBoxSink(nullptr);

    // Without a sink the line is written by the thread that asked, at once.
    ::testing::internal::CaptureStderr();
    std::thread([] { showMessageBox("Warning", "from a thread"); }).join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: from a thread\n");
    ::testing::internal::CaptureStderr();
    showPendingMessageBoxes();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the line is not written twice";
}

// A fatal box from another thread: the thread waits, the main thread shows
// the box and ends the process with the code, also while it is waiting for
// that very thread to end (it never waits blind).
TEST(KCMessageBoxDeathTest, AFatalBoxOfAnotherThreadEndsTheProcessFromTheMainThread)
{
    EXPECT_EXIT(
        {
            setMessageBoxSink([](const std::string& caption, const std::string&) {
                std::fprintf(stderr, "box[%s] main=%d\n", caption.c_str(), int(isMainThread()));
            });
            KCThreadRecord* record = startThread(
                [](void*) -> int32_t { showFatalMessageBox("levels.xml", "cannot be loaded", 3); },
                nullptr);
            joinThread(record);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "box\\[levels.xml\\] main=1");
}

namespace {

// A dialog that cannot show a box while `busy` holds (as in the middle of a
// frame), and records what it shows.
bool g_busy = false;
std::vector<std::string> g_shown;
KCDialogAnswer busyDialog(const std::string& caption, const std::string&, bool fatal)
{
    if (g_busy)
        return KCDialogAnswer::NotNow;
    g_shown.push_back(caption + (fatal ? " (fatal)" : ""));
    return KCDialogAnswer::Shown;
}

} // namespace

// A box the dialog cannot show now waits for the next message pump, its
// line written once, at once; it is shown there, once.
TEST(KCMessageBox, ABoxTheDialogCannotShowNowWaitsForTheNextPump)
{
    setMessageBoxDialog(&busyDialog);
    g_shown.clear();
    g_busy = true;
    ::testing::internal::CaptureStderr();
    showMessageBox("Saving", "later");
    showPendingMessageBoxes(); // still busy: it waits on
    EXPECT_TRUE(g_shown.empty());
    g_busy = false;
    showPendingMessageBoxes();
    showPendingMessageBoxes();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Saving: later\n");
    EXPECT_EQ(g_shown, std::vector<std::string>{"Saving"});
    setMessageBoxDialog(nullptr);
}

// A fatal box never waits: the program ends after it whatever the dialog says.
TEST(KCMessageBoxDeathTest, AFatalBoxEndsTheProcessEvenWhenTheDialogCannotShowIt)
{
    EXPECT_EXIT(
        {
            setMessageBoxDialog(&busyDialog);
            g_busy = true;
            showFatalMessageBox("game.xml", "cannot be loaded", 4);
        },
        ::testing::ExitedWithCode(4), "game.xml: cannot be loaded");
}

// Lines no wider than the width (here: bytes), cut between words and at
// the text's own line breaks; a word wider than a line (a path) is cut
// where the line is full, never inside a character.
TEST(KCMessageBox, TextIsWrappedBetweenWordsToTheWidth)
{
    const auto characters = [](const std::string& s) { return s.size(); };
    struct Case {
        std::string text;
        size_t width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", 10, {""}},
        {"short", 10, {"short"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        {"one two three", 13, {"one two three"}},
        {"first line\nsecond", 40, {"first line", "second"}},
        {"a\n\nb", 40, {"a", "", "b"}},
        {"tiny enormousword tiny", 6, {"tiny", "enormo", "usword", "tiny"}},
        {"at /home/a/KevGames/players.xml.tmp-Ab12Cd: full", 12,
         {"at", "/home/a/KevG", "ames/players", ".xml.tmp-Ab1", "2Cd: full"}},
        {"ЩЩЩЩЩ", 5, {"ЩЩ", "ЩЩ", "Щ"}},
        {"Щ", 1, {"Щ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrapText(c.text, c.width, characters), c.lines);
    }
}
