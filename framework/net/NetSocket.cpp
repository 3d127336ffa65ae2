/*
 * Runs a TCP connection as time-limited calls over a non-blocking UnixSocket. connect resolves the
 * host, starts the connect and waits for its outcome. Sends and reads try the socket first and go
 * through awaitReady only when it would block, with limitFrom giving the time left. Received bytes
 * gather in buffer_, which readLine and readSome both take from, so line reads and raw reads can
 * be mixed on one connection. Failures go through fail, whose text and Winsock code stay until the
 * next success or failure replaces them.
 */
#include "NetSocket.h"

#include <cstring>
#include <memory>

#include "NameLookup.h"

namespace {

std::string numberText(long long value)
{
    return std::to_string(value);
}

}  // namespace

// Being static, it touches no connection's last error: a failure reaches the caller only through
// error and code.
bool NetSocket::resolve(const std::string& host, in_addr& address, std::string& error, int timeoutMs,
                        const std::function<bool()>& cancelled, int* code)
{
    NameLookup lookup;
    lookup.prepare(host, cancelled);
    return lookup.resolve(host, address, error, timeoutMs, cancelled, code);
}

NetSocket::NetSocket()
    : timeoutMs_(10000), hasDeadline_(false), deadlineStart_(0), deadlineMs_(0), peerClosed_(false),
      lastErrorCode_(0)
{
}

NetSocket::~NetSocket()
{
    close();
}

void NetSocket::setTimeout(int ms)
{
    timeoutMs_ = ms < 1 ? 1 : ms;
}

// The deadline bounds sends and reads through limitFrom; connect counts only its own limit. close
// leaves it running, so it carries over to the next connection until it is set again.
void NetSocket::setDeadline(int ms)
{
    hasDeadline_ = ms > 0;
    deadlineStart_ = clockMs();
    deadlineMs_ = ms > 0 ? ms : 0;
}

// With a time-out of 10000 begun 4000 ms ago, 6000 ms are left; if a deadline of 30000 has run for
// 29000 ms, the result is cut to 1000.
int NetSocket::limitFrom(long long start) const
{
    long long limit = UnixSocket::remainingMs(start, timeoutMs_);
    if (hasDeadline_) {
        long long left = UnixSocket::remainingMs(deadlineStart_, deadlineMs_);
        if (left < limit)
            limit = left;
    }
    return static_cast<int>(limit);
}

// Unread bytes go with the connection, so the next one cannot hand out the old one's data. The
// last error is kept, which lets connect record a failure first and close afterwards.
void NetSocket::close()
{
    socket_.close();
    buffer_.clear();
    peerClosed_ = false;
}

void NetSocket::fail(const std::string& text, int code)
{
    lastError_ = text;
    lastErrorCode_ = code;
}

void NetSocket::succeed()
{
    lastError_.clear();
    lastErrorCode_ = 0;
}

bool NetSocket::connect(const std::string& host, int port, int timeoutMs, NameLookup* lookup)
{
    close();
    in_addr address;
    std::string error;
    int code = 0;
    // The lookup counts against the connect's own limit; what it needs of the program itself
    // (its thread, made and started through the wineserver) does not, and is done first.
    NameLookup own;
    NameLookup& names = lookup ? *lookup : own;
    names.prepare(host, cancelled_);
    const int limit = timeoutMs < 1 ? 1 : timeoutMs;
    const long long start = clockMs();
    // The lookup may use the whole limit; the connect below gets what remains. With a limit of
    // 5000 and a lookup of 1200 ms, about 3800 ms are left for the wait.
    if (!names.resolve(host, address, error, limit, cancelled_, &code)) {
        fail(error, code);
        return false;
    }
    if (!socket_.create(false)) {
        code = socket_.winsockError();
        fail("Failed to create socket. Error code: " + numberText(code), code);
        return false;
    }
    int started = socket_.startConnect(address.s_addr, static_cast<uint16_t>(port));
    if (started < 0) {
        code = socket_.winsockError();
        fail("Connection failed with error code: " + numberText(code), code);
        close();
        return false;
    }
    // 0 means the connect is still under way; a result of 1 needs no wait and goes straight to the
    // success at the end.
    if (started == 0) {
        switch (socket_.wait(true, static_cast<int>(UnixSocket::remainingMs(start, limit)), cancelled_)) {
        case UnixSocket::TimedOut:
            fail("Connection timed out after " + numberText(limit) + " ms", WSAETIMEDOUT);
            close();
            return false;
        case UnixSocket::Cancelled:
            fail("Stopped", WSAEINTR);
            close();
            return false;
        case UnixSocket::Failed:
            code = socket_.winsockError();
            fail("Connection failed with error code: " + numberText(code), code);
            close();
            return false;
        case UnixSocket::Ready:
            break;
        }
        // Ready says only that the connect has ended, not how: a refused one wakes the wait too.
        // pendingError fetches the outcome and stores it for winsockError.
        if (socket_.pendingError() != 0) {
            code = socket_.winsockError();
            fail("Connection failed with error code: " + numberText(code), code);
            close();
            return false;
        }
    }
    succeed();
    return true;
}

bool NetSocket::sendAll(const std::string& data)
{
    return sendAll(data.data(), data.size());
}

// start is taken once, so the time-out covers all the data and not each chunk. On failure some
// bytes may already have been sent, and how many is not reported. A size of 0 succeeds on an open
// socket without sending.
bool NetSocket::sendAll(const void* data, size_t size)
{
    if (!isOpen()) {
        fail("Not connected", WSAENOTCONN);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    const long long start = clockMs();
    size_t sent = 0;
    while (sent < size) {
        size_t chunk = size - sent;
        if (chunk > 65536)
            chunk = 65536;
        long n = socket_.send(bytes + sent, chunk);
        if (n > 0) {
            // The system may take less than the chunk; the next round continues after the bytes it
            // accepted.
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && !socket_.wouldBlock()) {
            int code = socket_.winsockError();
            fail("Send failed with error code: " + numberText(code), code);
            return false;
        }
        if (!awaitReady(true, start, "Send"))
            return false;
    }
    succeed();
    return true;
}

// Turns the result of one wait into a recorded failure or true. Callers loop and try the socket
// again after true, since a failed socket also counts as ready and only the next call shows its
// error.
bool NetSocket::awaitReady(bool forWrite, long long start, const char* step)
{
    switch (socket_.wait(forWrite, limitFrom(start), cancelled_)) {
    case UnixSocket::TimedOut:
        fail(std::string(step) + " timed out after " + numberText(timeoutMs_) + " ms", WSAETIMEDOUT);
        return false;
    case UnixSocket::Cancelled:
        fail("Stopped", WSAEINTR);
        return false;
    case UnixSocket::Failed: {
        int code = socket_.winsockError();
        fail(std::string(step) + " failed with error code: " + numberText(code), code);
        return false;
    }
    case UnixSocket::Ready:
        break;
    }
    return true;
}

// Adds whatever the socket has to the buffer, waiting up to the time-out for it. False with the
// failure recorded on error, time-out or cancel; true with peerClosed_ set on an orderly close.
bool NetSocket::fillBuffer(long long start)
{
    char chunk[4096];
    for (;;) {
        // Receiving comes before waiting, so data that has already arrived is taken without a
        // poll, even when no time is left.
        long n = socket_.receive(chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<size_t>(n));
            return true;
        }
        if (n == 0) {
            peerClosed_ = true;
            return true;
        }
        if (!socket_.wouldBlock()) {
            int code = socket_.winsockError();
            fail("Receive failed with error code: " + numberText(code), code);
            return false;
        }
        if (!awaitReady(false, start, "Receive"))
            return false;
    }
}

// Takes one line out of buffer_ and leaves what follows it for the next read. The time-out runs
// from the start of the call, so it covers the whole line however many pieces it arrives in.
bool NetSocket::readLine(std::string& line, size_t maxBytes)
{
    line.clear();
    if (!isOpen()) {
        fail("Not connected", WSAENOTCONN);
        return false;
    }
    const long long start = clockMs();
    size_t scanned = 0;
    for (;;) {
        size_t end = buffer_.find('\n', scanned);
        // The LF must lie within the first maxBytes bytes: with 8192, one at index 8191 is
        // accepted and one at 8192 falls to the length check below.
        if (end != std::string::npos && end < maxBytes) {
            line.assign(buffer_, 0, end);
            buffer_.erase(0, end + 1);
            // "OK\r\n" has its LF at index 3, so line is "OK\r" here and "OK" after the CR is
            // dropped.
            if (!line.empty() && line[line.size() - 1] == '\r')
                line.erase(line.size() - 1);
            succeed();
            return true;
        }
        if (buffer_.size() >= maxBytes) {
            // The line is dropped so that the next read starts on fresh data.
            buffer_.clear();
            fail("Line longer than " + numberText(static_cast<long long>(maxBytes)) + " bytes", 0);
            return false;
        }
        // Reached only when no complete line is left in the buffer. The unterminated rest is
        // returned as a last line; the call after that finds the buffer empty and fails.
        if (peerClosed_) {
            if (buffer_.empty()) {
                fail("Connection closed by the peer", WSAECONNRESET);
                return false;
            }
            line.swap(buffer_);
            buffer_.clear();
            if (!line.empty() && line[line.size() - 1] == '\r')
                line.erase(line.size() - 1);
            succeed();
            return true;
        }
        // What is buffered now holds no LF, so the next search starts at the newly received bytes.
        scanned = buffer_.size();
        if (!fillBuffer(start))
            return false;
    }
}

// Returns what is at hand without waiting for len bytes to gather; it waits only when the buffer
// is empty. A len of 0 or less returns 0 and leaves the last error as it was.
int NetSocket::readSome(char* buf, int len)
{
    if (len <= 0)
        return 0;
    if (!isOpen()) {
        fail("Not connected", WSAENOTCONN);
        return -1;
    }
    if (buffer_.empty() && !peerClosed_) {
        if (!fillBuffer(clockMs()))
            return -1;
    }
    if (buffer_.empty()) {
        succeed();
        return 0;   // closed by the peer
    }
    size_t n = buffer_.size() < static_cast<size_t>(len) ? buffer_.size() : static_cast<size_t>(len);
    std::memcpy(buf, buffer_.data(), n);
    buffer_.erase(0, n);
    succeed();
    return static_cast<int>(n);
}

// The size asked of readSome is at least 1, so a 0 from it can only mean that the peer closed.
// Pieces are capped at 65536 to fit its int length. Bytes read before a failure are already in buf
// and gone from the connection.
bool NetSocket::readExactly(char* buf, size_t len)
{
    size_t got = 0;
    while (got < len) {
        size_t want = len - got;
        int n = readSome(buf + got, want > 65536 ? 65536 : static_cast<int>(want));
        if (n < 0)
            return false;
        if (n == 0) {
            fail("Connection closed by the peer", WSAECONNRESET);
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}
