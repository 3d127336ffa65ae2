// The one TCP connection of the program: every socket check (port, POP3, SMTP), the mail
// library's SMTP delivery and DNS over TCP, and the framework's sockets run over it. Every
// operation is bounded: connect by its own time-out, send and read by setTimeout (default 10 s),
// a name lookup by the connect's limit. Nothing here blocks without a limit, and a long wait
// gives up within about 100 ms when the cancel test answers true:
//
//     NetSocket c;
//     c.setCancel([this] { return stopRequested(); });     // optional
//     if (!c.connect(host, port, limitMs)) return fail(c.lastError());
//     c.setTimeout(limitMs);
//     std::string line;
//     if (!c.readLine(line)) return fail(c.lastError());  // greeting, CR LF or LF stripped
//     if (!c.sendAll("QUIT\r\n")) ...
//
// A dotted address is connected to as given (no reverse lookup); a name is resolved to its first
// IPv4 address. The socket itself is a Unix one (UnixSocket): its waits cost no wineserver round
// trip. Errors are reported with Winsock's codes.
#pragma once

#include <winsock2.h>

#include <functional>
#include <string>

#include "NameLookup.h"
#include "UnixSocket.h"

class NetSocket {
public:
    NetSocket();
    ~NetSocket();
    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

    // IPv4 address of host: a dotted address as given, else the first address of a name lookup.
    // False with an error text when the name is unknown or empty. The lookup is waited for at
    // most timeoutMs (its thread is made first, outside that limit: NameLookup) and given up
    // (left to end by itself) as soon as cancelled answers true; code tells why it failed:
    // WSAHOST_NOT_FOUND, WSAETIMEDOUT, or WSAEINTR for a stop.
    static bool resolve(const std::string& host, in_addr& address, std::string& error,
                        int timeoutMs = kLookupTimeoutMs,
                        const std::function<bool()>& cancelled = std::function<bool()>(),
                        int* code = nullptr);
    // A name lookup that is not given a limit of its own waits at most this long.
    static const int kLookupTimeoutMs = 15000;

    // Opens a connection within timeoutMs (at least 1 ms), the name lookup included; what the
    // lookup needs of the program itself (its thread) is done before the limit starts. lookup:
    // one made ready beforehand (NameLookup::prepare, before the caller's own clock started),
    // used in place of one of the connect's own. Closes any earlier connection first. The port is
    // taken as a 16-bit value (65536 is port 0).
    bool connect(const std::string& host, int port, int timeoutMs, NameLookup* lookup = nullptr);
    bool isOpen() const { return socket_.isOpen(); }

    // Sends every byte within the time-out.
    bool sendAll(const std::string& data);
    bool sendAll(const void* data, size_t size);
    // Reads one line ended by LF (a CR before it is dropped too) within the time-out. Fails when
    // maxBytes arrive without a line end, or the peer closes first (a last unterminated line is
    // still returned once).
    bool readLine(std::string& line, size_t maxBytes = 8192);
    // Up to len bytes (buffered ones first) within the time-out: the count, 0 when the peer closed,
    // -1 on an error or time-out.
    int readSome(char* buf, int len);
    // Exactly len bytes within the time-out; false otherwise.
    bool readExactly(char* buf, size_t len);

    // Time-out of sendAll, readLine and readSome, in milliseconds (at least 1).
    void setTimeout(int ms);
    int timeout() const { return timeoutMs_; }
    // One limit for every later send and read together, counted from now: a peer that sends one
    // byte within each time-out cannot stretch an exchange past it. 0 takes the limit away.
    void setDeadline(int ms);
    // What a call begun now may take: the time-out, cut to what is left of the deadline (0 once
    // the deadline has passed).
    int limitNow() const { return limitFrom(clockMs()); }
    // The clock every time-out and deadline here is counted on, in milliseconds: the one the
    // waits themselves run on. A caller that bounds several calls together counts on it too.
    // Wine's tick count (GetTickCount) would not do: the wineserver writes it, and it stands
    // still for as long as the server does not run (busy, or starved of the processor), so a
    // limit counted on it lasts that much longer.
    static long long clockMs() { return UnixSocket::clockMs(); }
    // Asked about every 100 ms during every wait; when it answers true the operation fails with
    // "Stopped" (WSAEINTR).
    void setCancel(std::function<bool()> cancelled) { cancelled_ = cancelled; }

    void close();

    // Text of the last failure ("" after a success) and its Winsock code (WSAETIMEDOUT for a
    // time-out, 0 when the failure has no code).
    std::string lastError() const { return lastError_; }
    int lastErrorCode() const { return lastErrorCode_; }

private:
    // The time-out of one call begun at start (clockMs), cut to what the deadline leaves.
    int limitFrom(long long start) const;
    // Waits, within the time-out counted from start, until the socket can go on sending or
    // receiving. False with the failure recorded, named after the step ("Send", "Receive").
    bool awaitReady(bool forWrite, long long start, const char* step);
    void fail(const std::string& text, int code);
    void succeed();
    bool fillBuffer(long long start);

    UnixSocket socket_;
    int timeoutMs_;
    bool hasDeadline_;
    long long deadlineStart_;   // clockMs
    long long deadlineMs_;
    std::string buffer_;     // received bytes not yet handed out
    bool peerClosed_;
    std::function<bool()> cancelled_;
    std::string lastError_;
    int lastErrorCode_;
};
