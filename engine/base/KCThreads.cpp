#include "engine/base/KCThreads.h"

#include "engine/base/KCMessageBox.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

thread_local KCThreadRecord* t_currentRecord = nullptr;

uint32_t nextThreadId()
{
    static std::atomic<uint32_t> counter{0};
    return ++counter;
}

// Engine threads ask for a higher priority than the main thread: lowering the
// nice value of this one thread. Without the right to do so the thread simply
// runs at normal priority.
bool raiseOwnPriority()
{
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0)
        return false;
    return ::setpriority(PRIO_PROCESS, tid, current - 2) == 0;
}

} // namespace

KCThreadRecord::~KCThreadRecord()
{
    if (handle.joinable()) {
        stopRequested = true;
        joinThread(this);
    }
}

std::vector<KCThreadRecord*>& threadList()
{
    static std::vector<KCThreadRecord*> list;
    return list;
}

int32_t threadEntry(KCThreadRecord* record)
{
    t_currentRecord = record;
    const int32_t code = record->function ? record->function(record->argument) : 0;
    record->exitCode = code;
    record->finished = true;
    t_currentRecord = nullptr;
    return code;
}

KCThreadRecord* startThread(KCThreadRecord::Function function, void* argument)
{
    auto* record = new KCThreadRecord;
    record->id = nextThreadId();
    record->function = function;
    record->argument = argument;
    threadList().push_back(record);

    // The priority can only be changed from inside the thread; the starter
    // waits for that one answer so that it can report it.
    auto raised = std::make_shared<std::promise<bool>>();
    auto answer = raised->get_future();
    record->handle = std::thread([record, raised] {
        raised->set_value(raiseOwnPriority());
        threadEntry(record);
    });
    record->priorityRaised = answer.get();
    return record;
}

int32_t joinThread(KCThreadRecord* record)
{
    if (!record)
        return 0;
    if (record->handle.joinable()) {
        // A thread that met a fatal error waits for the main thread to show
        // its box and end the process: the main thread must not wait blind.
        while (!record->finished.load()) {
            showPendingMessageBoxes();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        record->handle.join();
    }
    return record->exitCode;
}

int32_t stopThread(KCThreadRecord* record)
{
    if (!record)
        return 0;
    record->stopRequested = true;
    return joinThread(record);
}

int32_t threadExitCodeNow(KCThreadRecord* record)
{
    if (!record)
        return 0;
    if (!record->finished)
        return kThreadStillActive;
    return joinThread(record);
}

void forgetThread(KCThreadRecord* record)
{
    if (!record)
        return;
    auto& list = threadList();
    const uint32_t id = record->id;
    auto it = std::find_if(list.begin(), list.end(), [id](const KCThreadRecord* r) { return r->id == id; });
    if (it != list.end())
        list.erase(it);
    delete record; // joins first when still running
}

void stopAllThreads()
{
    auto& list = threadList();
    for (KCThreadRecord* record : list)
        record->stopRequested = true;
    while (!list.empty())
        forgetThread(list.back());
}

bool threadStopRequested()
{
    return t_currentRecord && t_currentRecord->stopRequested.load();
}
