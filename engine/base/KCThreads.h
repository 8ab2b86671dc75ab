#pragma once
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// An engine worker thread. Threads are never killed: a thread that runs until
// told otherwise polls threadStopRequested() and returns; whoever ends it
// calls stopThread, which raises the flag and joins. The exit code is only
// read once the thread has ended.
struct KCThreadRecord {
    // Thread functions take their argument as a pointer-sized word.
    using Function = int32_t (*)(void*);

    uint32_t id = 0;          // unique per record, given by startThread
    std::thread handle;
    Function function = nullptr;
    void* argument = nullptr;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> finished{false};
    int32_t exitCode = 0;     // valid once the thread has been joined
    bool priorityRaised = false;

    ~KCThreadRecord();        // joins a thread that is still joinable
};

// The code a thread reports while it still runs.
constexpr int32_t kThreadStillActive = 259;

// Every record started and not yet forgotten, in start order. Main thread only.
std::vector<KCThreadRecord*>& threadList();

// Creates a record, starts the thread at once and tries to raise its priority
// (failure to raise it is ignored; see priorityRaised).
KCThreadRecord* startThread(KCThreadRecord::Function function, void* argument);

// The procedure of every engine thread: runs the record's function and keeps
// its result as the exit code.
int32_t threadEntry(KCThreadRecord* record);

// Raises the stop flag, waits for the thread to end and returns its exit code.
int32_t stopThread(KCThreadRecord* record);

// Waits for the thread to end (without asking it to stop) and returns its exit code.
int32_t joinThread(KCThreadRecord* record);

// The exit code without waiting: kThreadStillActive while the thread runs.
int32_t threadExitCodeNow(KCThreadRecord* record);

// Removes the record with the same id from the list and frees it (joining the
// thread first if it still runs: a joinable thread is never destroyed).
void forgetThread(KCThreadRecord* record);

// Stops and joins every thread in the list and forgets them all.
void stopAllThreads();

// For code running on an engine thread: whether its record asks it to stop.
// False on threads that startThread did not create.
bool threadStopRequested();
