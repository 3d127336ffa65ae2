/*
 * Wraps a non-blocking UnixSocket so that its calls seem to block, but for a limited time.
 * Connect(), Send() and Receive() start the operation first and, when it can't finish at once,
 * wait in WaitReady() for what remains of their time-out. m_hSocket marks the socket as open:
 * Create() sets it as its last step, Close() resets it, and the calls that use the connection
 * refuse to run without it. Failures reach the caller through the thread's Winsock error.
 */
#include "CAsyncSocket.h"
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include "NetSocket.h"
#include "SteadyClock.h"

IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData) {
    // A std::mutex rather than call_once: a failed start-up is tried again by the next caller.
    static std::mutex s_lock;
    static bool s_started = false;
    static WSADATA s_data;
    std::lock_guard<std::mutex> guard(s_lock);
    if (!s_started)
        s_started = ::WSAStartup(MAKEWORD(2, 2), &s_data) == 0;
    // A later caller gets the data saved by the successful start-up.
    if (s_started && lpwsaData != NULL)
        *lpwsaData = s_data;
    return s_started ? TRUE : FALSE;
}

// Inside a destructor the virtual call stops at this class, so a derived class's Close() isn't run
// from here.
CAsyncSocket::~CAsyncSocket() { Close(); }

BOOL CAsyncSocket::Fail() {
    ::WSASetLastError(m_socket.winsockError());
    return FALSE;
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, LPCTSTR lpszSocketAddress) {
    if (m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (nSocketType != SOCK_STREAM && nSocketType != SOCK_DGRAM) {
        ::WSASetLastError(WSAESOCKTNOSUPPORT);
        return FALSE;
    }
    // Non-blocking underneath: every wait is a poll with a time-out instead.
    if (!m_socket.create(nSocketType == SOCK_DGRAM))
        return Fail();
    if (nSocketPort != 0 || lpszSocketAddress != NULL) {
        uint32_t local = 0;
        if (lpszSocketAddress != NULL && !UnixSocket::parseAddress(lpszSocketAddress, local)) {
            // Closed before the error is set, so that closing can't replace the code the caller
            // reads.
            m_socket.close();
            ::WSASetLastError(WSAEINVAL);
            return FALSE;
        }
        if (!m_socket.bind(local, (uint16_t)nSocketPort)) {
            // The bind error is fetched before m_socket is closed.
            Fail();
            m_socket.close();
            return FALSE;
        }
    }
    m_hSocket = (SOCKET)m_socket.descriptor();
    return TRUE;
}

BOOL CAsyncSocket::WaitReady(bool forWrite, DWORD dwTimeoutMs) {
    // INFINITE is waited for in the longest slices a wait takes.
    for (;;) {
        // Cut to what an int can hold. INFINITE becomes slices of 0x7FFFFFFF ms, about 24.8 days,
        // renewed as they run out; any other value gets a single wait.
        int ms = dwTimeoutMs >= 0x7FFFFFFF ? 0x7FFFFFFF : (int)dwTimeoutMs;
        switch (m_socket.wait(forWrite, ms, std::function<bool()>())) {
        case UnixSocket::Ready:
            // An error condition still lets the following call report the socket's own error.
            return TRUE;
        case UnixSocket::Failed:
            return Fail();
        case UnixSocket::TimedOut:
        case UnixSocket::Cancelled:
            if (dwTimeoutMs == INFINITE)
                continue;
            ::WSASetLastError(WSAETIMEDOUT);
            return FALSE;
        }
    }
}

DWORD CAsyncSocket::RemainingMs(long long start) const {
    if (m_dwIoTimeout == INFINITE)
        return INFINITE;
    return (DWORD)SteadyClock::remainingMs(start, m_dwIoTimeout);
}

BOOL CAsyncSocket::Connect(LPCTSTR lpszHostAddress, UINT nHostPort) {
    if (m_hSocket == INVALID_SOCKET || lpszHostAddress == NULL) {
        ::WSASetLastError(m_hSocket == INVALID_SOCKET ? WSAENOTSOCK : WSAEINVAL);
        return FALSE;
    }
    // The lookup of a name counts against the connect time-out: a silent name server must not
    // hold the caller without a bound.
    const long long start = SteadyClock::nowMs();
    std::string error;
    int code = 0;
    in_addr address = {};
    // A limit too large for an int, INFINITE included, is replaced by the network layer's own
    // lookup limit.
    int lookupMs = m_dwConnectTimeout >= 0x7FFFFFFF ? NetSocket::kLookupTimeoutMs : (int)m_dwConnectTimeout;
    if (!NetSocket::resolve(lpszHostAddress, address, error, lookupMs, std::function<bool()>(), &code)) {
        ::WSASetLastError(code != 0 ? code : WSAHOST_NOT_FOUND);
        return FALSE;
    }
    DWORD connectMs = m_dwConnectTimeout;
    if (connectMs != INFINITE) {
        // With a limit of 30000 ms, a lookup that took 4000 leaves 26000 for the connection. If
        // nothing is left, 1 ms still lets one attempt start and be checked.
        const DWORD left = (DWORD)SteadyClock::remainingMs(start, connectMs);
        connectMs = left == 0 ? 1 : left;
    }
    // Negative means failed, positive connected at once, 0 still in progress.
    int started = m_socket.startConnect(address.s_addr, (uint16_t)nHostPort);
    if (started < 0)
        return Fail();
    if (started > 0)
        return TRUE;
    // The connection is under way: writable means done, well or not.
    if (!WaitReady(true, connectMs))
        return FALSE;
    if (m_socket.pendingError() != 0)
        return Fail();
    return TRUE;
}

// Returns after the first send that succeeds, so the count can be below nBufLen and the caller has
// to send the rest.
int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
    if (m_hSocket == INVALID_SOCKET || nFlags != 0 || nBufLen < 0) {
        ::WSASetLastError(m_hSocket == INVALID_SOCKET ? WSAENOTSOCK : nFlags != 0 ? WSAEOPNOTSUPP : WSAEINVAL);
        return SOCKET_ERROR;
    }
    // The I/O time-out bounds the whole call, however often the socket turns ready.
    const long long start = SteadyClock::nowMs();
    for (;;) {
        long n = m_socket.send(lpBuf, (size_t)nBufLen);
        if (n >= 0)
            return (int)n;
        if (!m_socket.wouldBlock()) {
            Fail();
            return SOCKET_ERROR;
        }
        // WaitReady() has already set the error. Under a 60000 ms limit, 45000 already used leave
        // 15000 for this wait.
        if (!WaitReady(true, RemainingMs(start)))
            return SOCKET_ERROR;
    }
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
    if (m_hSocket == INVALID_SOCKET || nFlags != 0 || nBufLen < 0) {
        ::WSASetLastError(m_hSocket == INVALID_SOCKET ? WSAENOTSOCK : nFlags != 0 ? WSAEOPNOTSUPP : WSAEINVAL);
        return SOCKET_ERROR;
    }
    // Taken once, before the loop, so that repeated waits can't stretch the time-out.
    const long long start = SteadyClock::nowMs();
    for (;;) {
        long n = m_socket.receive(lpBuf, (size_t)nBufLen);
        if (n >= 0)
            return (int)n;
        if (!m_socket.wouldBlock()) {
            Fail();
            return SOCKET_ERROR;
        }
        if (!WaitReady(false, RemainingMs(start)))
            return SOCKET_ERROR;
    }
}

BOOL CAsyncSocket::ShutDown(int nHow) {
    if (m_hSocket == INVALID_SOCKET) {
        ::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    return m_socket.shutdown(nHow) ? TRUE : Fail();
}

// Resetting m_hSocket lets Create() accept the same object again.
void CAsyncSocket::Close() {
    m_socket.close();
    m_hSocket = INVALID_SOCKET;
}
