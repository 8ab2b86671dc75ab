/*
 * Runs a loader's job function on a thread of its own, passing it the loader itself, and stops and
 * forgets that thread on endJob or destruction.
 */
#include "engine/core/KCLoader.h"

#include "engine/base/KCThreads.h"

namespace KEV {

namespace {

int32_t runJob(void* argument)
{
    auto* loader = static_cast<KC_LOADER*>(argument);
    // A loader without a job exits with 0.
    return loader->job ? loader->job(loader) : 0;
}

} // namespace

KC_LOADER::~KC_LOADER()
{
    endJob();
}

void KC_LOADER::endJob()
{
    if (thread) {
        stopThread(thread);
        forgetThread(thread);
        thread = nullptr;
    }
}

int32_t KC_LOADER::start()
{
    if (thread)
        return 0;
    thread = startThread(runJob, this);
    return thread->priorityRaised ? 1 : 0;
}

int32_t KC_LOADER::threadExitCode()
{
    return thread ? joinThread(thread) : 0;
}

} // namespace KEV
