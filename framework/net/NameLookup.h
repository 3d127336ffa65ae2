// Host-name lookups through the system's resolver, on a thread of their own that is made before
// the lookup is timed.
//
// The system's lookup has no time-out and cannot be interrupted, so it runs on a thread the
// caller can walk away from (on its time-out or on a stop). Making that thread is a call into the
// wineserver, and so is the thread's own start-up: work of the program itself, which a
// wineserver that stands still for a moment (busy, or starved of the processor on a loaded
// machine) holds up. A check that timed it counted that wait against its target. prepare() does
// it before the caller's clock starts; resolve() then hands the name over and waits for the
// answer on the Unix side (no wineserver call), so its time is the name server's:
//
//     NameLookup lookup;
//     lookup.prepare(host, cancelled);              // the thread made and running
//     const long long started = SteadyClock::nowMs();
//     in_addr address; std::string error;
//     if (!lookup.resolve(host, address, error, limitMs, cancelled)) ...
//
// One thread serves one lookup after another. A lookup given up on keeps its thread until the
// system answers (the thread then ends by itself); the next lookup makes another, and that one
// is counted in its time.
#pragma once

#include <winsock2.h>

#include <functional>
#include <memory>
#include <string>

struct NameLookupChannel;

class NameLookup {
public:
    NameLookup() = default;
    // An idle thread ends; a busy one ends by itself once its lookup is over.
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    // True when host is a name to look up: not empty and not a dotted address.
    static bool isName(const std::string& host);

    // Makes the thread a lookup of host needs and waits until it runs: at most waitMs, and no
    // longer than cancelled (may be empty; asked every 50 ms) answers false. Nothing when host
    // is not a name or a thread is ready already.
    void prepare(const std::string& host, const std::function<bool()>& cancelled = std::function<bool()>(),
                 int waitMs = kStartMs);
    // The same for names known only later (the exchangers an MX answer will name).
    void prepare(const std::function<bool()>& cancelled = std::function<bool()>(), int waitMs = kStartMs);

    // IPv4 address of host: a dotted address as given, else the first address the system's
    // lookup gives, waited for at most timeoutMs (at least 1) and given up as soon as cancelled
    // answers true. False with an error text otherwise; code tells why: WSAHOST_NOT_FOUND,
    // WSAETIMEDOUT, or WSAEINTR for a stop.
    bool resolve(const std::string& host, in_addr& address, std::string& error, int timeoutMs,
                 const std::function<bool()>& cancelled = std::function<bool()>(), int* code = nullptr);

    // How long prepare waits for the thread at most, unless told otherwise.
    static const int kStartMs = 15000;

private:
    // Makes the thread (it runs once the wineserver has started it); false when none can be made.
    bool startThread();
    // Lets go of the thread: it ends when idle, or after the lookup it is making.
    void letGo();

    std::shared_ptr<NameLookupChannel> channel_;
};
