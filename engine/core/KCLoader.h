#pragma once
#include <atomic>
#include <cstdint>

struct KCThreadRecord;

namespace KEV {

// The base of loader jobs: a job function that runs once on a thread of its
// own and reports its progress (0 to 100, 100 = finished) through a word the
// main thread reads.
class KC_LOADER {
public:
    using Job = int32_t (*)(KC_LOADER* loader);

    explicit KC_LOADER(Job jobIn = nullptr) : job(jobIn) {}
    // Ends the job (see endJob); a thread is never killed.
    virtual ~KC_LOADER();
    KC_LOADER(const KC_LOADER&) = delete;
    KC_LOADER& operator=(const KC_LOADER&) = delete;

    // Starts the job on its thread: non-zero when the raised thread priority
    // could be set. A loader runs its job once; a second start does nothing (0).
    virtual int32_t start();
    virtual bool isFinished() { return progress.load() >= 100; }
    virtual void draw() = 0;
    virtual void update() = 0;

    // The job's result: 0 when it has no thread, else the thread's exit code,
    // read only after the thread has ended (this waits for it), so a job
    // still running is never taken for a finished one.
    int32_t threadExitCode();

    // Raises the job's stop flag (a job may poll threadStopRequested() to give
    // up early), waits for the thread to end and forgets it. A loader whose
    // job uses members of the derived class calls this first in its own
    // destructor, before those members go away.
    void endJob();

    std::atomic<int32_t> progress{0};
    Job job = nullptr;
    KCThreadRecord* thread = nullptr;
};

} // namespace KEV

using KCLoader = KEV::KC_LOADER;
