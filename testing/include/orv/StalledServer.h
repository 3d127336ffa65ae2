// Holds this test's own wineserver still while it lives, as a server that is busy, or starved of
// the processor on a loaded machine, is for a while. Wine's tick count (GetTickCount) is written
// by the server and stands still with it, and so does every call that needs the server: the code
// under test must make none meanwhile (a connection's waits and reads on the Unix side make none),
// nor may the test (its Win32 calls come before or after). A thread started just before must be
// seen running first: a new thread's start-up needs the server.
//
// Only for tests that run on a server of their own (net tests): every program of the server
// waits with it.
//
//     Connection::startWinsock();                 // whatever needs the server, before
//     StalledServer stall;
//     ASSERT_TRUE(stall.held()) << stall.error();
//     ... the call under test ...
//     long long took = stall.elapsedMs();         // on the system's clock, which runs on
//     stall.release();                            // (or at the end of the scope)
//
// StalledServer(ms) lets the server go on by itself after ms, as a busy server does: for code
// that makes calls into the server during the hold and is to go on once it has passed.
#pragma once

#include <string>

namespace orvtest {

class StalledServer {
public:
    StalledServer();
    // Held now, let go after releaseAfterMs (on a thread of the C library's own, which needs no
    // server), or at release(), whichever comes first.
    explicit StalledServer(long long releaseAfterMs);
    ~StalledServer() { release(); }
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;

    // The server stands still (false with error() telling why when it could not be held).
    bool held() const { return pid_ > 0; }
    std::string error() const { return error_; }
    // Milliseconds since the server stood still, on the system's monotonic clock (orvtest::nowMs),
    // which runs on.
    long long elapsedMs() const;
    // Lets the server go on (once).
    void release();

private:
    void hold();

    int pid_;
    long long heldAt_;
    std::string error_;
    bool releaser_;           // a thread lets the server go at the time given
    unsigned long thread_;    // its pthread_t
    int wake_[2];             // a pipe: a byte on it ends the releaser's wait early
};

}  // namespace orvtest
