// Runs a worker's blocking library calls (the FTP library's log-in and transfers) one at a time on
// a thread of the worker's own, so that the worker can walk away from a call at its limit or on a
// stop, whatever the network does.
//
// WinINet's calls cannot all be ended from outside. Closing their handles ends a call that waits
// on the server's open connection at once, but not a connect that waits for the server's
// handshake (it returns at the system's own connect time-out, about two minutes), nor a transfer
// whose data keeps coming. The caller waits for the call on the Unix side (no wineserver call, so
// a busy server does not hold the wait up) within its limit, asking its cancel test; when either
// ends the wait it walks away, and the call finishes later by itself.
//
// The work must touch only what it owns: its inputs captured by value, its outputs through a
// std::shared_ptr, never the caller's stack or object, which may be gone when a call given up on
// returns.
//
// One thread, never more: a call given up on keeps it until the call returns, and the next call
// waits for that first, within its own limit (Busy when it has not returned by then). So a
// worker leaves at most one call behind however often its server hangs, and neither a stop nor
// the program's exit waits for it.
//
//     CallThread calls;                                  // a member of the worker
//     calls.prepare(cancelled);                          // before the check's clock starts
//     auto out = std::make_shared<Answer>();
//     if (calls.run([host, out] { out->ok = blockingCall(host); }, limitMs, cancelled) == CallThread::Done) ...
#pragma once

#include <functional>
#include <memory>

struct CallThreadChannel;

class CallThread {
public:
    enum Outcome { Done, TimedOut, Cancelled, Busy };

    CallThread() = default;
    // An idle thread ends; a busy one ends by itself once its call has returned.
    ~CallThread();
    CallThread(const CallThread&) = delete;
    CallThread& operator=(const CallThread&) = delete;

    // Makes the thread (a call into the wineserver, which may stand still a while: the program's
    // own work, not the target's) and waits until it runs: at most waitMs, and no longer than
    // cancelled (may be empty; asked every 50 ms) answers false. Nothing when the thread is there.
    void prepare(const std::function<bool()>& cancelled = std::function<bool()>(), int waitMs = kStartMs);

    // Runs work on the thread, made now when prepare did not, and waits at most limitMs (at least
    // 1, on the program's clock) for it, asking cancelled (may be empty) every 50 ms: Done when it
    // returned, TimedOut or Cancelled when the caller walked away from it (work the thread had
    // not begun by then never runs). A call given up on before is waited for first within the
    // same limit: Busy when it has not returned by then (work is not run). When no thread can be
    // made, work runs on the caller's thread (Done).
    Outcome run(const std::function<void()>& work, int limitMs,
                const std::function<bool()>& cancelled = std::function<bool()>());

    // Waits at most ms for a call given up on to return; true when none is under way.
    bool waitReturned(int ms);

    // How long prepare waits for the thread at most, unless told otherwise.
    static const int kStartMs = 15000;

private:
    bool startThread();

    std::shared_ptr<CallThreadChannel> channel_;
};
