// One FTP session through WinINet for the FTP check: open, log in, fetch one file, send one file,
// each step timed.
//
// Every step ends at its limit and on a stop, whatever the network does. The log-in first opens
// a TCP connection to the server the program's own way (NetSocket: bounded and given up on a
// stop, the name lookup included), because WinINet's own connect cannot be given up on: it
// waits for a server that drops the handshake until the system's connect time-out (about two
// minutes), closed handles or not. Only a server that answered is handed over to WinINet, by
// the address it answered on. Each WinINet call then runs on the worker's call thread
// (CallThread), which the provider walks away from at the call's limit or on a stop; it then
// closes its handles, which makes WinINet give up a call waiting on the server's connection at
// once. After that the provider is spent: later calls fail and close() has nothing to close.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CallThread.h"
#include "NameLookup.h"

class FtpProvider {
public:
    // calls: the thread the WinINet calls run on (the worker's, so that a call given up on in one
    // cycle is waited for in the next); without one the provider makes its own.
    explicit FtpProvider(CallThread* calls = nullptr);
    ~FtpProvider();
    FtpProvider(const FtpProvider&) = delete;
    FtpProvider& operator=(const FtpProvider&) = delete;

    // Closes whatever is open and clears the times.
    void reset();
    // Bounds of the log-in and of each transfer, in milliseconds.
    void setLimits(DWORD loginMs, DWORD transferMs);
    // One bound for every later call together, counted from now (0 takes it away): a server that
    // answers each step just in time cannot stretch the session past it.
    void setDeadline(DWORD ms);
    // Asked while a call runs; true gives the call up (a stop of the worker).
    void setCancel(const std::function<bool()>& cancel) { cancel_ = cancel; }
    // Makes the threads a log-in to server needs (its name lookup's and the call thread), so that
    // what they ask of the wineserver is done before the caller's clock starts.
    void prepare(const std::string& server);

    // Opens the WinINet session, through the worker manager's proxy when it says to use one.
    bool open(const std::string& agent);
    // Logs in; active mode unless passive.
    bool connect(const std::string& server, int port, const std::string& user, const std::string& password,
                 bool passive = false);
    // Fetches remote into local (an existing local file is replaced).
    bool download(const std::string& local, const std::string& remote);
    // Sends local under the name remote.
    bool upload(const std::string& local, const std::string& remote);

    // The server's last reply text, or, when it said nothing, what went wrong.
    std::string lastResponse() const { return lastResponse_; }
    // The WinINet error code of the last failed call (0 after a success).
    DWORD lastError() const { return lastError_; }
    // The last call was given up because the cancel test said so.
    bool cancelled() const { return cancelled_; }

    void closeConnection();
    void close();

    int32_t connectTime() const { return connectTime_; }
    int32_t downloadTime() const { return downloadTime_; }
    int32_t uploadTime() const { return uploadTime_; }

private:
    // What a WinINet call left, read on the thread that made it (the last reply text is the
    // thread's own). Shared with the call, which may outlive the provider.
    struct CallResult {
        HINTERNET handle = NULL;
        BOOL ok = FALSE;
        DWORD error = 0;
        std::string response;
    };
    typedef std::function<void(CallResult&)> Call;

    // Opens and closes a TCP connection to server:port within limitMs; the address it answered
    // on, dotted. False with the failure noted.
    bool reachServer(const std::string& server, int port, DWORD limitMs, std::string& address);
    // Runs call on the call thread within limitMs into result; false with the failure noted
    // (a time-out named after stepMs, the step's own limit), and the handles closed when the call
    // was walked away from.
    bool runCall(const Call& call, DWORD limitMs, DWORD stepMs, CallResult& result);
    // Runs one file transfer call on the open connection under the transfer limit, timing it into
    // timeMs (left alone when there is no connection).
    bool transfer(const std::function<BOOL(HINTERNET)>& call, int32_t& timeMs);
    void noteTimedOut(DWORD stepMs);
    void noteCancelled();
    // Closes both handles.
    void abort();
    // The bound of a call that may take stepMs, cut to what the deadline leaves (0: none left).
    DWORD limitOf(DWORD stepMs) const;
    // Notes a call not made because the deadline had passed; false.
    bool outOfTime();
    std::string timedOutText(DWORD limitMs) const;

    HINTERNET session_;
    HINTERNET connection_;
    DWORD_PTR context_;
    int32_t connectTime_;
    int32_t uploadTime_;
    int32_t downloadTime_;

    DWORD loginLimitMs_;
    DWORD transferLimitMs_;
    bool hasDeadline_;
    long long deadlineStart_;   // SteadyClock
    DWORD deadlineMs_;
    std::function<bool()> cancel_;
    std::string lastResponse_;
    DWORD lastError_;
    bool cancelled_;

    std::unique_ptr<CallThread> ownCalls_;
    CallThread* calls_;
    NameLookup lookup_;
};
