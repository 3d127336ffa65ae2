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
#pragma once

#include <string>

namespace orvtest {

class StalledServer {
public:
    StalledServer();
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
    int pid_;
    long long heldAt_;
    std::string error_;
};

}  // namespace orvtest
