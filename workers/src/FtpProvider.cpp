#include "FtpProvider.h"

#include "InternetErrorText.h"
#include "InternetSession.h"
#include "NetSocket.h"
#include "SteadyClock.h"

namespace {

const DWORD kDefaultLoginLimitMs = 30000;
const DWORD kDefaultTransferLimitMs = 300000;
// How long a call whose handles were closed under it is given to return.
const int kGiveUpMs = 100;

}  // namespace

FtpProvider::FtpProvider(CallThread* calls)
    : session_(NULL),
      connection_(NULL),
      context_(0),
      connectTime_(0),
      uploadTime_(0),
      downloadTime_(0),
      loginLimitMs_(kDefaultLoginLimitMs),
      transferLimitMs_(kDefaultTransferLimitMs),
      hasDeadline_(false),
      deadlineStart_(0),
      deadlineMs_(0),
      lastError_(0),
      cancelled_(false),
      ownCalls_(calls ? nullptr : new CallThread),
      calls_(calls ? calls : ownCalls_.get())
{
}

FtpProvider::~FtpProvider()
{
    close();
}

void FtpProvider::reset()
{
    close();
    connectTime_ = uploadTime_ = downloadTime_ = 0;
    lastResponse_.clear();
    lastError_ = 0;
    cancelled_ = false;
}

void FtpProvider::setLimits(DWORD loginMs, DWORD transferMs)
{
    loginLimitMs_ = loginMs;
    transferLimitMs_ = transferMs;
}

void FtpProvider::setDeadline(DWORD ms)
{
    hasDeadline_ = ms > 0;
    deadlineStart_ = SteadyClock::nowMs();
    deadlineMs_ = ms;
}

void FtpProvider::prepare(const std::string& server)
{
    lookup_.prepare(server, cancel_);
    calls_->prepare(cancel_);
}

DWORD FtpProvider::limitOf(DWORD stepMs) const
{
    if (!hasDeadline_)
        return stepMs;
    const DWORD left = static_cast<DWORD>(SteadyClock::remainingMs(deadlineStart_, deadlineMs_));
    return left < stepMs ? left : stepMs;
}

bool FtpProvider::outOfTime()
{
    lastError_ = ERROR_INTERNET_TIMEOUT;
    lastResponse_ = timedOutText(deadlineMs_);
    return false;
}

std::string FtpProvider::timedOutText(DWORD limitMs) const
{
    return "no answer from the server within " + std::to_string(limitMs) + " ms";
}

void FtpProvider::noteTimedOut(DWORD stepMs)
{
    lastError_ = ERROR_INTERNET_TIMEOUT;
    // The limit as it was set, not the bit of it that was left: the deadline where there is
    // one, else the step's own.
    lastResponse_ = timedOutText(hasDeadline_ ? deadlineMs_ : stepMs);
}

void FtpProvider::noteCancelled()
{
    cancelled_ = true;
    lastError_ = ERROR_INTERNET_OPERATION_CANCELLED;
    lastResponse_ = "the check was stopped";
}

bool FtpProvider::open(const std::string& agent)
{
    close();
    session_ = openInternetSession(agent);
    if (!session_) {
        lastError_ = GetLastError();
        lastResponse_ = internetErrorText(lastError_);
        return false;
    }
    // Where WinINet honours them, these end a silent server's wait before the limit has to.
    DWORD limit = loginLimitMs_;
    InternetSetOptionA(session_, INTERNET_OPTION_CONNECT_TIMEOUT, &limit, sizeof limit);
    InternetSetOptionA(session_, INTERNET_OPTION_SEND_TIMEOUT, &limit, sizeof limit);
    InternetSetOptionA(session_, INTERNET_OPTION_RECEIVE_TIMEOUT, &limit, sizeof limit);
    return true;
}

bool FtpProvider::reachServer(const std::string& server, int port, DWORD limitMs, std::string& address)
{
    const long long started = SteadyClock::nowMs();
    in_addr found;
    std::string error;
    int code = 0;
    NetSocket probe;
    probe.setCancel(cancel_);
    if (lookup_.resolve(server, found, error, static_cast<int>(limitMs), cancel_, &code)) {
        address = inet_ntoa(found);
        const long long left = SteadyClock::remainingMs(started, limitMs);
        if (left == 0)
            code = WSAETIMEDOUT;
        else if (probe.connect(address, port, static_cast<int>(left)))
            return true;   // closed as it goes: WinINet makes a connection of its own
        else
            code = probe.lastErrorCode();
    }
    switch (code) {
    case WSAEINTR:
        noteCancelled();
        break;
    case WSAETIMEDOUT:
        noteTimedOut(loginLimitMs_);
        break;
    default:
        lastError_ = code == WSAHOST_NOT_FOUND ? ERROR_INTERNET_NAME_NOT_RESOLVED : ERROR_INTERNET_CANNOT_CONNECT;
        lastResponse_ = internetErrorText(lastError_);
        break;
    }
    return false;
}

bool FtpProvider::runCall(const Call& call, DWORD limitMs, DWORD stepMs, CallResult& result)
{
    // The call and the provider share only the result; the call's inputs are its own copies.
    std::shared_ptr<CallResult> shared = std::make_shared<CallResult>();
    const CallThread::Outcome outcome =
        calls_->run([call, shared] { call(*shared); }, static_cast<int>(limitMs), cancel_);
    switch (outcome) {
    case CallThread::Done:
        result = *shared;
        if (result.ok) {
            lastError_ = 0;
            lastResponse_ = result.response;
            return true;
        }
        lastError_ = result.error ? result.error : ERROR_INTERNET_EXTENDED_ERROR;
        lastResponse_ = result.response.empty() ? internetErrorText(lastError_) : result.response;
        return false;
    case CallThread::Busy:
        // Nothing was asked of the server: the call given up on before still waits for it.
        noteTimedOut(stepMs);
        lastResponse_ += " (an earlier call to it has not returned yet)";
        return false;
    case CallThread::Cancelled:
        noteCancelled();
        break;
    case CallThread::TimedOut:
        noteTimedOut(stepMs);
        break;
    }
    // Walked away from: the handles the call uses are closed under it, which ends a wait for the
    // server's replies within moments. It is given those moments: WinINet left to finish a call
    // while the next session already runs kept a handle of it for good. A call that closing
    // cannot end (a connect under way, a transfer's data) goes on by itself. A handle it may
    // still hand back belongs to a closed parent: it is not used, and not closed either (its
    // number may be someone else's by then).
    abort();
    calls_->waitReturned(kGiveUpMs);
    return false;
}

bool FtpProvider::connect(const std::string& server, int port, const std::string& user,
                          const std::string& password, bool passive)
{
    closeConnection();
    HINTERNET session = session_;
    if (!session) {
        lastError_ = ERROR_INVALID_HANDLE;
        lastResponse_ = "no FTP session is open";
        return false;
    }
    // The call thread is running before the log-in's clock starts (a no-op when the caller
    // prepared it), so that the call begins at once: closing the handles ends WinINet's wait for
    // the server's replies, but not a connect of its own that is still under way.
    calls_->prepare(cancel_);
    const DWORD limit = limitOf(loginLimitMs_);
    if (limit == 0)
        return outOfTime();
    const long long started = SteadyClock::nowMs();
    std::string address;
    bool ok = reachServer(server, port, limit, address);
    const DWORD left = static_cast<DWORD>(SteadyClock::remainingMs(started, limit));
    if (ok && left == 0) {
        noteTimedOut(loginLimitMs_);
        ok = false;
    }
    if (ok) {
        const INTERNET_PORT serverPort = static_cast<INTERNET_PORT>(port);
        const DWORD flags = passive ? INTERNET_FLAG_PASSIVE : 0;
        const DWORD_PTR context = context_;
        CallResult result;
        ok = runCall(
            [session, address, serverPort, user, password, flags, context](CallResult& r) {
                r.handle = InternetConnectA(session, address.c_str(), serverPort, user.c_str(), password.c_str(),
                                            INTERNET_SERVICE_FTP, flags, context);
                r.ok = r.handle != NULL;
                // Read before the reply text: asking for it resets the error.
                r.error = GetLastError();
                r.response = lastInternetResponse();
            },
            left, loginLimitMs_, result);
        if (ok)
            connection_ = result.handle;
    }
    connectTime_ = static_cast<int32_t>(SteadyClock::sinceMs(started));
    return ok;
}

bool FtpProvider::download(const std::string& local, const std::string& remote)
{
    const DWORD_PTR context = context_;
    return transfer(
        [local, remote, context](HINTERNET connection) {
            return FtpGetFileA(connection, remote.c_str(), local.c_str(), FALSE, 0, FTP_TRANSFER_TYPE_BINARY, context);
        },
        downloadTime_);
}

bool FtpProvider::upload(const std::string& local, const std::string& remote)
{
    const DWORD_PTR context = context_;
    return transfer(
        [local, remote, context](HINTERNET connection) {
            return FtpPutFileA(connection, local.c_str(), remote.c_str(), FTP_TRANSFER_TYPE_BINARY, context);
        },
        uploadTime_);
}

bool FtpProvider::transfer(const std::function<BOOL(HINTERNET)>& call, int32_t& timeMs)
{
    HINTERNET connection = connection_;
    if (!connection) {
        lastError_ = ERROR_INVALID_HANDLE;
        lastResponse_ = "not connected";
        return false;
    }
    const DWORD limit = limitOf(transferLimitMs_);
    if (limit == 0)
        return outOfTime();
    const long long started = SteadyClock::nowMs();
    CallResult result;
    const bool done = runCall(
        [call, connection](CallResult& r) {
            r.ok = call(connection);
            r.error = GetLastError();
            r.response = lastInternetResponse();
        },
        limit, transferLimitMs_, result);
    timeMs = static_cast<int32_t>(SteadyClock::sinceMs(started));
    return done;
}

void FtpProvider::abort()
{
    HINTERNET connection = connection_;
    HINTERNET session = session_;
    connection_ = NULL;
    session_ = NULL;
    if (connection)
        InternetCloseHandle(connection);
    if (session)
        InternetCloseHandle(session);
}

void FtpProvider::closeConnection()
{
    if (connection_) {
        InternetCloseHandle(connection_);
        connection_ = NULL;
    }
}

void FtpProvider::close()
{
    closeConnection();
    if (session_) {
        InternetCloseHandle(session_);
        session_ = NULL;
    }
}
