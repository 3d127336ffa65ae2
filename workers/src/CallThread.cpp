#include "CallThread.h"

#include <condition_variable>
#include <mutex>

#include "DetachedThread.h"

// What the owner and the thread share; each holds a reference, the last one frees it. Mutex and
// condition variable are the C library's: waiting on them costs no wineserver call.
struct CallThreadChannel {
    std::mutex lock;
    std::condition_variable changed;
    bool running = false;   // the thread has started
    bool quit = false;      // the owner let go: end when idle, or after the call under way
    bool busy = false;      // a call is asked for or under way
    unsigned long long finished = 0;   // calls returned so far
    std::function<void()> work;
};

namespace {

// The thread's whole life: one call after another until the owner lets go.
void serve(CallThreadChannel& c)
{
    std::unique_lock<std::mutex> hold(c.lock);
    c.running = true;
    c.changed.notify_all();
    for (;;) {
        c.changed.wait(hold, [&c] { return c.quit || c.work; });
        if (!c.work)
            return;
        std::function<void()> work;
        work.swap(c.work);
        hold.unlock();
        // A call that fails by an exception has returned all the same.
        try {
            work();
        } catch (...) {
        }
        // What the work holds (its outputs' last reference, perhaps) goes before the lock is taken.
        work = nullptr;
        hold.lock();
        c.busy = false;
        ++c.finished;
        c.changed.notify_all();
    }
}

}  // namespace

CallThread::~CallThread()
{
    if (!channel_)
        return;
    {
        std::lock_guard<std::mutex> hold(channel_->lock);
        channel_->quit = true;
    }
    channel_->changed.notify_all();
}

bool CallThread::startThread()
{
    std::shared_ptr<CallThreadChannel> channel = std::make_shared<CallThreadChannel>();
    if (!DetachedThread::start([channel] { serve(*channel); }))
        return false;
    channel_ = channel;
    return true;
}

void CallThread::prepare(const std::function<bool()>& cancelled, int waitMs)
{
    if (!channel_ && !startThread())
        return;
    CallThreadChannel& c = *channel_;
    std::unique_lock<std::mutex> hold(c.lock);
    DetachedThread::waitFor(c.changed, hold, [&c] { return c.running; }, SteadyClock::nowMs(), waitMs < 1 ? 1 : waitMs,
                            cancelled);
}

CallThread::Outcome CallThread::run(const std::function<void()>& work, int limitMs,
                                    const std::function<bool()>& cancelled)
{
    if (cancelled && cancelled())
        return Cancelled;
    const int limit = limitMs < 1 ? 1 : limitMs;
    const long long start = SteadyClock::nowMs();
    if (!channel_ && !startThread()) {
        work();
        return Done;
    }
    CallThreadChannel& c = *channel_;
    std::unique_lock<std::mutex> hold(c.lock);
    // The call given up on before, if it has not returned yet.
    int outcome = DetachedThread::waitFor(c.changed, hold, [&c] { return !c.busy; }, start, limit, cancelled);
    if (outcome <= 0)
        return outcome < 0 ? Cancelled : Busy;
    c.work = work;
    c.busy = true;
    const unsigned long long ticket = c.finished + 1;
    c.changed.notify_all();
    outcome = DetachedThread::waitFor(c.changed, hold, [&c, ticket] { return c.finished >= ticket; }, start, limit,
                                      cancelled);
    if (outcome > 0)
        return Done;
    // Work the thread has not taken yet (its start-up held up) is withdrawn: it must not run
    // later, on handles its caller will have closed and another may have been given by then.
    if (c.work) {
        c.work = nullptr;
        c.busy = false;
    }
    return outcome < 0 ? Cancelled : TimedOut;
}

bool CallThread::waitReturned(int ms)
{
    if (!channel_)
        return true;
    CallThreadChannel& c = *channel_;
    std::unique_lock<std::mutex> hold(c.lock);
    return DetachedThread::waitFor(c.changed, hold, [&c] { return !c.busy; }, SteadyClock::nowMs(), ms < 1 ? 1 : ms,
                                   std::function<bool()>()) > 0;
}
