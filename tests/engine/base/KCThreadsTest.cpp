/*
 * Drives the engine thread registry and the loader built on it. The test threads either return at
 * once, spin until g_release is set, or loop until threadStopRequested turns true. The tests check
 * exit codes, which records stay listed after forgetThread and stopAllThreads, and that a loader's
 * destructor leaves no listed thread. g_release is shared by two tests, so each resets it before
 * starting a thread.
 */
#include <gtest/gtest.h>

#include "engine/core/KCLoader.h"
#include "engine/base/KCThreads.h"

#include <atomic>
#include <thread>

namespace {

// Set by the main thread to let waitsForRelease and failingJob return; atomic because a started
// thread polls it.
std::atomic<bool> g_release{false};

int32_t returnsSeven(void*) { return 7; }

int32_t runsUntilStopped(void* counter)
{
    while (!threadStopRequested())
        static_cast<std::atomic<int>*>(counter)->fetch_add(1);
    // -113 differs from the other jobs' codes, so stopThread's result shows that this loop's own
    // return came back.
    return -113;
}

int32_t waitsForRelease(void*)
{
    while (!g_release.load())
        std::this_thread::yield();
    return -112;
}

} // namespace

TEST(KCThreads, ExitCodeIsReadOnlyAfterTheThreadEnded)
{
    g_release = false;
    KCThreadRecord* record = startThread(waitsForRelease, nullptr);
    ASSERT_EQ(threadList().back(), record);
    // While waitsForRelease still spins, threadExitCodeNow gives kThreadStillActive rather than a
    // code.
    EXPECT_EQ(threadExitCodeNow(record), kThreadStillActive);
    EXPECT_FALSE(threadStopRequested()); // the main thread is no engine thread
    g_release = true;
    EXPECT_EQ(joinThread(record), -112);
    EXPECT_EQ(threadExitCodeNow(record), -112);
    forgetThread(record);
    EXPECT_TRUE(threadList().empty());
}

TEST(KCThreads, StopFlagEndsALoopingThreadWhichIsJoinedNotKilled)
{
    std::atomic<int> counter{0};
    KCThreadRecord* a = startThread(runsUntilStopped, &counter);
    KCThreadRecord* b = startThread(returnsSeven, nullptr);
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(stopThread(a), -113);
    EXPECT_FALSE(a->handle.joinable());
    forgetThread(a); // by id: b stays listed
    ASSERT_EQ(threadList().size(), 1u);
    EXPECT_EQ(threadList().front(), b);
    // A record forgotten or stopped as a whole while its thread may still run.
    startThread(runsUntilStopped, &counter);
    stopAllThreads();
    EXPECT_TRUE(threadList().empty());
}

namespace {

class TestLoader : public KEV::KC_LOADER {
public:
    explicit TestLoader(Job job_) : KC_LOADER(job_) {}
    void draw() override {}
    void update() override {}
};

int32_t failingJob(KEV::KC_LOADER* loader)
{
    loader->progress = 10;
    while (!g_release.load())
        std::this_thread::yield();
    loader->progress = 100;
    return -112;
}

int32_t jobUntilStopped(KEV::KC_LOADER* loader)
{
    loader->progress = 40;
    while (!threadStopRequested())
        std::this_thread::yield();
    return 1;
}

} // namespace

TEST(KCLoader, FailedJobIsNeverReadAsStillRunningOrSuccess)
{
    g_release = false;
    TestLoader loader(failingJob);
    EXPECT_EQ(loader.threadExitCode(), 0); // no thread yet
    loader.start();
    EXPECT_EQ(loader.start(), 0);          // runs once
    EXPECT_FALSE(loader.isFinished());
    g_release = true;
    while (!loader.isFinished())
        std::this_thread::yield();
    // Progress 100 may come before the thread has returned: the exit code
    // waits for the thread.
    EXPECT_EQ(loader.threadExitCode(), -112);
}

TEST(KCLoader, DestroyingARunningLoaderStopsAndJoinsItsThread)
{
    {
        TestLoader loader(jobUntilStopped);
        loader.start();
        // Waiting for progress 40 puts the job inside its stop loop before the loader leaves
        // scope, so the thread can only end if the destructor requests the stop.
        while (loader.progress.load() < 40)
            std::this_thread::yield();
    }
    EXPECT_TRUE(threadList().empty());
}
