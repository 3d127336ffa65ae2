#include "NameLookup.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "SteadyClock.h"
#include "UnixSocket.h"

// What the owner and the lookup's thread share; each holds a reference, the last one frees it.
// Mutex and condition variable are the C library's: waiting on them costs no wineserver call.
struct NameLookupChannel {
    std::mutex lock;
    std::condition_variable changed;
    bool running = false;    // the thread has started
    bool quit = false;       // the owner let go: end when idle, or after the lookup under way
    bool asked = false;      // name waits to be looked up
    bool answered = false;   // found and address hold the answer to the last name asked
    std::string name;
    bool found = false;
    uint32_t address = 0;
};

namespace {

const int kPollMs = 50;

// The thread's whole life. Kept out of the thread procedure, which is a Windows-convention
// function: nothing the C++ library does may be inlined into one (see framework/README.md).
__attribute__((noinline)) void serve(NameLookupChannel& c)
{
    std::unique_lock<std::mutex> hold(c.lock);
    c.running = true;
    c.changed.notify_all();
    for (;;) {
        c.changed.wait(hold, [&c] { return c.quit || c.asked; });
        if (c.quit)
            return;
        c.asked = false;
        const std::string name = c.name;
        hold.unlock();
        uint32_t address = 0;
        const bool found = UnixSocket::lookUp(name.c_str(), address);
        hold.lock();
        c.found = found;
        c.address = address;
        c.answered = true;
        c.changed.notify_all();
    }
}

__attribute__((noinline)) void serveAndLetGo(void* parameter)
{
    std::shared_ptr<NameLookupChannel>* held = static_cast<std::shared_ptr<NameLookupChannel>*>(parameter);
    // Nothing may leave a thread procedure by an exception: a lookup that fails so (no memory for
    // the name) is never answered, and its owner's wait ends at its time-out.
    try {
        serve(**held);
    } catch (...) {
    }
    delete held;
}

DWORD WINAPI lookupThread(LPVOID parameter)
{
    serveAndLetGo(parameter);
    return 0;
}

// Waits on c (locked by hold) until done() holds, at most limitMs counted from start, asking
// cancelled (with the lock let go) every kPollMs. 1 done, 0 timed out, -1 cancelled.
template <typename Done>
int waitFor(NameLookupChannel& c, std::unique_lock<std::mutex>& hold, Done done, long long start, int limitMs,
            const std::function<bool()>& cancelled)
{
    for (;;) {
        if (done())
            return 1;
        const long long left = SteadyClock::remainingMs(start, limitMs);
        if (left == 0)
            return 0;
        c.changed.wait_for(hold, std::chrono::milliseconds(left < kPollMs ? left : kPollMs));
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

}  // namespace

NameLookup::~NameLookup()
{
    letGo();
}

bool NameLookup::isName(const std::string& host)
{
    uint32_t numeric = 0;
    return !host.empty() && !UnixSocket::parseAddress(host.c_str(), numeric);
}

void NameLookup::prepare(const std::string& host, const std::function<bool()>& cancelled, int waitMs)
{
    if (isName(host))
        prepare(cancelled, waitMs);
}

void NameLookup::prepare(const std::function<bool()>& cancelled, int waitMs)
{
    if (!channel_ && !startThread())
        return;
    NameLookupChannel& c = *channel_;
    std::unique_lock<std::mutex> hold(c.lock);
    waitFor(c, hold, [&c] { return c.running; }, SteadyClock::nowMs(), waitMs < 1 ? 1 : waitMs, cancelled);
}

bool NameLookup::startThread()
{
    std::shared_ptr<NameLookupChannel> channel = std::make_shared<NameLookupChannel>();
    std::shared_ptr<NameLookupChannel>* forThread = new std::shared_ptr<NameLookupChannel>(channel);
    HANDLE thread = CreateThread(nullptr, 0, lookupThread, forThread, 0, nullptr);
    if (!thread) {
        delete forThread;
        return false;
    }
    CloseHandle(thread);
    channel_ = channel;
    return true;
}

void NameLookup::letGo()
{
    if (!channel_)
        return;
    {
        std::lock_guard<std::mutex> hold(channel_->lock);
        channel_->quit = true;
    }
    channel_->changed.notify_all();
    channel_.reset();
}

bool NameLookup::resolve(const std::string& host, in_addr& address, std::string& error, int timeoutMs,
                         const std::function<bool()>& cancelled, int* code)
{
    int ignored = 0;
    int& why = code ? *code : ignored;
    why = 0;
    error.clear();
    if (host.empty()) {
        error = "Host not found";
        why = WSAHOST_NOT_FOUND;
        return false;
    }
    // A dotted address is the target itself: no lookup, and above all no reverse lookup that
    // would fail for an address without a name.
    uint32_t numeric = 0;
    if (UnixSocket::parseAddress(host.c_str(), numeric)) {
        address.s_addr = numeric;
        return true;
    }
    if (cancelled && cancelled()) {
        error = "Stopped";
        why = WSAEINTR;
        return false;
    }
    const int limit = timeoutMs < 1 ? 1 : timeoutMs;
    const long long start = SteadyClock::nowMs();
    bool found = false;
    uint32_t answer = 0;
    // Not prepared (or its thread was given up on): the thread is made now, on the lookup's time.
    if (channel_ || startThread()) {
        NameLookupChannel& c = *channel_;
        int outcome;
        {
            std::unique_lock<std::mutex> hold(c.lock);
            c.name = host;
            c.asked = true;
            c.answered = false;
            c.changed.notify_all();
            outcome = waitFor(c, hold, [&c] { return c.answered; }, start, limit, cancelled);
            found = c.found;
            answer = c.address;
        }
        if (outcome != 1) {
            // The system's lookup goes on by itself; its thread ends once it is over.
            letGo();
            error = outcome < 0 ? "Stopped" : "Host lookup timed out after " + std::to_string(limit) + " ms";
            why = outcome < 0 ? WSAEINTR : WSAETIMEDOUT;
            return false;
        }
    } else {
        // No thread to be had: looked up here, without a limit.
        found = UnixSocket::lookUp(host.c_str(), answer);
    }
    if (!found) {
        error = "Host not found";
        why = WSAHOST_NOT_FOUND;
        return false;
    }
    address.s_addr = answer;
    return true;
}
