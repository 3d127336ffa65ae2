// A thread its maker never joins, for blocking calls the caller must be able to walk away from (a
// host-name lookup, a library call that cannot be interrupted): the thread and its owner share a
// channel (a std::shared_ptr, so whichever lets go last frees it), and the owner waits for what
// the thread does on the Unix side, with a mutex and a condition variable of the C library:
// waiting on them costs no wineserver call, so a busy server does not hold the wait up.
//
//     auto channel = std::make_shared<Channel>();
//     DetachedThread::start([channel] { serve(*channel); });   // serve: until the owner lets go
//     std::unique_lock<std::mutex> hold(channel->lock);
//     int done = DetachedThread::waitFor(channel->changed, hold, [&] { return channel->answered; },
//                                        SteadyClock::nowMs(), limitMs, cancelled);
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "SteadyClock.h"

class DetachedThread {
public:
    // Runs body on a thread of its own (made through the wineserver), which then ends; nothing
    // may leave body by an exception. False when no thread can be made (body is not run).
    static bool start(const std::function<void()>& body);

    // How often a wait asks its cancel test.
    static const int kPollMs = 50;

    // Waits on changed (with hold locked) until done() holds, at most limitMs counted from start
    // (SteadyClock), asking cancelled (may be empty; with the lock let go) every kPollMs.
    // 1 done, 0 timed out, -1 cancelled.
    template <typename Done>
    static int waitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& hold, Done done,
                       long long start, long long limitMs, const std::function<bool()>& cancelled)
    {
        for (;;) {
            if (done())
                return 1;
            const long long left = SteadyClock::remainingMs(start, limitMs);
            if (left == 0)
                return 0;
            changed.wait_for(hold, std::chrono::milliseconds(left < kPollMs ? left : kPollMs));
            if (done())
                return 1;
            if (cancelled) {
                hold.unlock();
                const bool stop = cancelled();
                hold.lock();
                if (stop)
                    return -1;
            }
        }
    }
};
