/*
 * Runs the work on a new thread and waits for its event in short slices, so the caller can leave
 * early. Both sides share one heap Job whose count starts at two; each lets go once, and the
 * second frees it. If the event or thread cannot be made, the work runs directly, with no time-out
 * or further cancel test.
 */
#include "AbandonableCall.h"
#include "SteadyClock.h"

namespace {

const DWORD kPollMs = 50;

// Shared by the caller and the call's thread; whichever lets go last frees it.
struct Job {
    std::function<void()> work;
    HANDLE done;
    volatile LONG references;
};

void letGo(Job* job)
{
    if (InterlockedDecrement(&job->references) == 0) {
        CloseHandle(job->done);
        delete job;
    }
}

DWORD WINAPI runJob(LPVOID parameter)
{
    Job* job = static_cast<Job*>(parameter);
    job->work();
    // Must come before letGo, which may close the event and free the job.
    SetEvent(job->done);
    letGo(job);
    return 0;
}

}  // namespace

AbandonableCall::Outcome AbandonableCall::run(const std::function<void()>& work, DWORD timeoutMs,
                                              const std::function<bool()>& cancelled)
{
    if (cancelled && cancelled())
        return Cancelled;
    Job* job = new Job{work, CreateEventA(nullptr, TRUE, FALSE, nullptr), 2};
    HANDLE thread = job->done ? CreateThread(nullptr, 0, runJob, job, 0, nullptr) : nullptr;
    if (!thread) {
        if (job->done)
            CloseHandle(job->done);
        delete job;
        work();
        return Done;
    }
    CloseHandle(thread);

    const DWORD limit = timeoutMs < 1 ? 1 : timeoutMs;
    const long long start = SteadyClock::nowMs();
    Outcome outcome = TimedOut;
    for (;;) {
        const DWORD left = (DWORD)SteadyClock::remainingMs(start, limit);
        if (left == 0)
            break;
        // With 120 ms left the waits are about 50, 50 and 20, so the last does not overrun the
        // limit.
        DWORD slice = left < kPollMs ? left : kPollMs;
        if (WaitForSingleObject(job->done, slice) == WAIT_OBJECT_0) {
            outcome = Done;
            break;
        }
        if (cancelled && cancelled()) {
            outcome = Cancelled;
            break;
        }
    }
    letGo(job);
    return outcome;
}
