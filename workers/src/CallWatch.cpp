/*
 * Polls from a second thread for the end of the call, a cancel or the limit; finish() signals that
 * thread's event and joins it.
 */
#include "CallWatch.h"

#include "SteadyClock.h"

CallWatch::CallWatch(DWORD limitMs, const std::function<bool()>& cancelled, const std::function<void()>& abort)
    : limitMs_(limitMs), cancelled_(cancelled), abort_(abort), started_(SteadyClock::nowMs()), outcome_(Running),
      thread_(NULL)
{
    done_ = CreateEventA(NULL, TRUE, FALSE, NULL);
    // Without the watch the call still ends, only later (by the system's own time-outs).
    if (done_)
        thread_ = CreateThread(NULL, 0, watch, this, 0, NULL);
}

CallWatch::~CallWatch()
{
    finish();
    if (done_)
        CloseHandle(done_);
}

void CallWatch::finish()
{
    if (thread_) {
        SetEvent(done_);
        // Waits out an abort under way, so it cannot touch this object or the caller's handles
        // afterwards.
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = NULL;
    }
}

DWORD WINAPI CallWatch::watch(LPVOID self)
{
    CallWatch* w = static_cast<CallWatch*>(self);
    for (;;) {
        // With 50 ms polls, a 120 ms limit is noticed at about 150 ms.
        if (WaitForSingleObject(w->done_, kPollMs) == WAIT_OBJECT_0)
            return 0;
        LONG outcome = Running;
        // Tested first, so a cancel wins over a limit passed in the same poll.
        if (w->cancelled_ && w->cancelled_())
            outcome = Cancelled;
        else if (SteadyClock::sinceMs(w->started_) >= w->limitMs_)
            outcome = TimedOut;
        if (outcome != Running) {
            InterlockedExchange(&w->outcome_, outcome);
            w->abort_();
            return 0;
        }
    }
}
