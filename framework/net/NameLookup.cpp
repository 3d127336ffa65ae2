#include "NameLookup.h"

#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "DetachedThread.h"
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

// The thread's whole life: one lookup after another until the owner lets go.
void serve(NameLookupChannel& c)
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
    DetachedThread::waitFor(c.changed, hold, [&c] { return c.running; }, SteadyClock::nowMs(), waitMs < 1 ? 1 : waitMs,
                            cancelled);
}

bool NameLookup::startThread()
{
    std::shared_ptr<NameLookupChannel> channel = std::make_shared<NameLookupChannel>();
    // A lookup that fails by an exception (no memory for the name) is never answered: its
    // owner's wait ends at its time-out.
    if (!DetachedThread::start([channel] { serve(*channel); }))
        return false;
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
            outcome = DetachedThread::waitFor(c.changed, hold, [&c] { return c.answered; }, start, limit, cancelled);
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
