#include "Pop3Session.h"

#include <windows.h>

#include "NameLookup.h"
#include "SteadyClock.h"

Pop3Session::Pop3Session(const Pop3Options& options)
    : session_(nullptr), options_(options), connectTime_(0), headerTime_(0), bodyTime_(0)
{
}

Pop3Session::~Pop3Session()
{
    close();
}

void Pop3Session::close()
{
    if (!session_)
        return;
    // A failed reset has already closed and freed the session (and cleared the pointer).
    pop3_session_reset(session_);
    pop3_session_close(session_);
}

bool Pop3Session::openMailbox(const std::string& host, const std::string& user,
                              const std::string& password)
{
    close();
    // The thread a host name is looked up on is the program's own business with the wineserver,
    // which may stand still a while: made before the clock starts, so the time is the server's.
    NameLookup lookup;
    lookup.prepare(host, options_.cancelled);
    Pop3Options options = options_;
    options.lookup = &lookup;
    const long long start = SteadyClock::nowMs();
    std::string why;
    Pop3Text error = pop3_session_open(host.c_str(), user.c_str(), password.c_str(), session_, options, &why);
    connectTime_ = static_cast<int>(SteadyClock::sinceMs(start));
    if (error) {
        // What the check records and logs: the server's reply, or a reason a user can read, not
        // the name of the client's step.
        lastError_ = why.empty() ? *error : why;
        return false;
    }
    return true;
}

namespace {

std::string cutText(Pop3Cut cut)
{
    switch (cut) {
    case Pop3CutByTime:
        return "the reply did not end within the time-out";
    case Pop3CutBySize:
        return "the reply is larger than the largest message read";
    default:
        return std::string();
    }
}

}  // namespace

std::string Pop3Session::getLastMessageHeader()
{
    fetchFailure_.clear();
    if (!session_ || session_->count == 0)
        return std::string();
    const long long start = SteadyClock::nowMs();
    Pop3Text text = pop3_session_head(session_, session_->count);
    headerTime_ = static_cast<int>(SteadyClock::sinceMs(start));
    fetchFailure_ = cutText(session_->lastFetch);
    return text ? std::move(*text) : std::string();
}

std::string Pop3Session::getLastMessageBody()
{
    fetchFailure_.clear();
    if (!session_ || session_->count == 0)
        return std::string();
    const long long start = SteadyClock::nowMs();
    Pop3Text text = pop3_session_message(session_, session_->count);
    bodyTime_ = static_cast<int>(SteadyClock::sinceMs(start));
    // (a delete after the fetch may have ended the session)
    if (session_)
        fetchFailure_ = cutText(session_->lastFetch);
    return text ? std::move(*text) : std::string();
}
